#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/store.h"

// The string-list format (keys::Destroyed_Goldbars): H, then "|", then C.
//   H: Base64 of the type tag 3 and one length byte per element (0 to 255 16-bit text units);
//   C: the elements, concatenated with nothing between them.
// Two elements "ab" and "c" are stored as "AwIB|abc"; the empty list as "Aw==|".
namespace progress {

// An element may be absent (nullopt): such a list cannot be written.
using StringListElements = std::vector<std::optional<std::string>>;

// The stored text of a list, or nullopt (with a line in the log naming the key) when an element
// is absent, is not valid UTF-8, or is longer than 255 units.
std::optional<std::string> encode_string_list(std::string_view key,
                                              const StringListElements& elements, kvx::Log& log);

// The elements of a stored text. A text that cannot be read gives the empty list and a line in
// the log naming the key. Text left over after the last element is ignored: the header decides
// how many elements there are, and keeping them keeps the player's progress.
std::vector<std::string> decode_string_list(std::string_view key, std::string_view text,
                                            kvx::Log& log);

// Writes the whole list; when it cannot be encoded nothing is written, the old value stays and
// the result is false.
bool write_string_list(kvx::Store& store, std::string_view key, const StringListElements& elements,
                       kvx::Log& log);
bool write_string_list(kvx::Store& store, std::string_view key,
                       const std::vector<std::string>& elements, kvx::Log& log);

// An absent key is the empty list, silently.
std::vector<std::string> read_string_list(const kvx::Store& store, std::string_view key,
                                          kvx::Log& log);

}  // namespace progress
