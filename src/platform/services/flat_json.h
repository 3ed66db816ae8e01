#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kvx {

// The one JSON shape the local services read and write: a flat object whose values are all
// true or false, e.g. {"rconf_moretime": true}. Anything else is refused.

using FlatBools = std::map<std::string, bool, std::less<>>;

// Strict reading (RFC 8259 grammar, UTF-8 only, no duplicate keys, nothing after the object).
// On failure `out` is left empty and `error` holds a one-line reason with the byte offset.
bool parse_flat_bools(std::string_view text, FlatBools& out, std::string& error);

// Appends `s` as a JSON string: quotes, backslash and control characters escaped; a byte that is
// not part of valid UTF-8 becomes U+FFFD so the text stays valid JSON.
void append_json_string(std::string& out, std::string_view s);
// The UTF-8 form of one code point (a \u escape read back).
void append_utf8(std::string& out, uint32_t cp);

// {"key":true,...} in key order; parse_flat_bools reads it back to the same map.
std::string write_flat_bools(const FlatBools& values);

}  // namespace kvx
