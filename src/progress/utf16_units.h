#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Stored text is UTF-8, but string-list lengths count 16-bit text units: one per character of
// the Basic Multilingual Plane, two for any character above it.
namespace progress {

// Units in the text; nullopt when it is not valid UTF-8 (overlong forms, surrogates, stray or
// missing continuation bytes, values above U+10FFFF).
std::optional<size_t> utf16_length(std::string_view text);

// The byte offset that lies `units` units after byte offset `from`; nullopt when the text runs
// out first, the cut would fall inside a two-unit character, or the bytes are not valid UTF-8.
std::optional<size_t> advance_utf16(std::string_view text, size_t from, size_t units);

}  // namespace progress
