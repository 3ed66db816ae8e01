/*
 * Turns text into a number only when the whole text is one; empty text, blanks, trailing
 * characters and out-of-range values all give nullopt.
 */
#include "content/number_words.h"

#include <charconv>
#include <cmath>
#include <type_traits>
#include <system_error>

namespace content {

namespace {

template <typename T>
std::optional<T> parse_all(std::string_view text) {
    T value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use: "1.2.3" reads as 1.2, with ptr short
    // of end.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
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

}  // namespace content
