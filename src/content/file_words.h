#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Words as the game's hand-edited files (levels and the other data files) write them.
namespace content {

// Numbers: the whole word is the number (no blanks, no plus sign, nothing after it), and never
// infinite or not-a-number.

std::optional<long long> parse_whole(std::string_view text);
std::optional<double> parse_number(std::string_view text);
// Read straight as a float, so a written float comes back as the same float.
std::optional<float> parse_float(std::string_view text);
// A number as an error line shows it.
std::string number_text(double value);

// Exactly `n` parts (1 to 4) split at commas, "x,y,z"; nothing when there are more or fewer.
std::optional<std::array<std::string_view, 4>> split_parts(std::string_view text, int n);

// A choice list is written "a|b|c"; shown in an error as "a, b, c".
bool is_choice(std::string_view choices, std::string_view value);
std::string choices_text(std::string_view choices);

}  // namespace content
