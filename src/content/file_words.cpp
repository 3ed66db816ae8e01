/*
 * Turns words of text into numbers, choices and comma-separated parts, and numbers back into text.
 * The number readers share one template and differ in their type alone; they and the splitter
 * report bad input as an empty optional. The parts are views into the caller's text, which must
 * outlive them.
 */
#include "content/file_words.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <type_traits>
#include <system_error>

namespace content {

namespace {

template <typename T>
std::optional<T> parse_all(std::string_view text) {
    T value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use, so without the end check "12x" would
    // pass as 12.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    // from_chars also reads "inf" and "nan" for floating types.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<long long> parse_whole(std::string_view text) {
    return parse_all<long long>(text);
}

std::optional<double> parse_number(std::string_view text) {
    return parse_all<double>(text);
}

std::optional<float> parse_float(std::string_view text) {
    return parse_all<float>(text);
}

std::string number_text(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

bool is_choice(std::string_view choices, std::string_view value) {
    size_t start = 0;
    // Reaching the end itself lets an empty last choice count, as in "a|".
    while (start <= choices.size()) {
        size_t end = choices.find('|', start);
        if (end == std::string_view::npos) end = choices.size();
        if (choices.substr(start, end - start) == value) return true;
        start = end + 1;
    }
    return false;
}

std::string choices_text(std::string_view choices) {
    std::string out;
    for (char c : choices) out += c == '|' ? std::string(", ") : std::string(1, c);
    return out;
}

std::optional<std::array<std::string_view, 4>> split_parts(std::string_view text, int n) {
    if (n < 1 || n > 4) return std::nullopt;
    std::array<std::string_view, 4> out;
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const size_t comma = text.find(',', start);
        const bool last = i == n - 1;
        // A comma must follow each part but the last: "1,2" with n = 3 fails at the second part,
        // "1,2,3,4" at the third.
        if (last != (comma == std::string_view::npos)) return std::nullopt;
        const size_t end = last ? text.size() : comma;
        out[static_cast<size_t>(i)] = text.substr(start, end - start);
        start = end + 1;
    }
    return out;
}

}  // namespace content
