#pragma once

#include <optional>
#include <string_view>

// Numbers as the game's hand-edited files write them: the whole word is the number (no blanks,
// no plus sign, nothing after it), and never infinite or not-a-number.
namespace content {

std::optional<long long> parse_whole(std::string_view text);
std::optional<double> parse_number(std::string_view text);
// Read straight as a float, so a written float comes back as the same float.
std::optional<float> parse_float(std::string_view text);

}  // namespace content
