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

std::string number_text(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

bool is_choice(std::string_view choices, std::string_view value) {
    size_t start = 0;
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

}  // namespace content
