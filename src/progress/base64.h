#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Standard Base64 (A-Z a-z 0-9 + /) with = padding, as the string-list header uses it.
namespace progress {

std::string base64_encode(std::span<const uint8_t> bytes);
// Strict: the length is a multiple of 4, only alphabet characters, at most two = and only at the
// end; no whitespace. Anything else is nullopt.
std::optional<std::vector<uint8_t>> base64_decode(std::string_view text);

}  // namespace progress
