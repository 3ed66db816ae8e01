// Lengths written in the level's measures: sums of numbers and units, read once, worked out
// where the figure is placed.
#include "content/figure_length.h"

#include <algorithm>
#include <cctype>

#include "content/file_words.h"

namespace content {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The number at the front of `text` (digits, a point, an exponent), or its length 0.
size_t number_length(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (is_digit(text[i]) || text[i] == '.')) ++i;
    if (i == 0) return 0;
    // An exponent only when digits follow: "2edge" is 2 of the measure "edge".
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && is_digit(text[j])) {
            while (j < text.size() && is_digit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

}  // namespace

// Adds the terms from left to right, each worked out as a plain number or as times its unit's
// value. With units {4, 3}, the terms of "0.5cell-0.15" give 2 - 0.15 = 1.85.
float FigureLength::value(std::span<const float> units) const {
    float sum = 0.0f;
    bool first = true;
    for (const Term& t : terms) {
        const bool known = t.unit >= 0 && static_cast<size_t>(t.unit) < units.size();
        // A unit index past the end of the units counts as 0, so a short span drops that term
        // instead of reading beyond it.
        const float v = t.unit < 0 ? t.times : t.times * (known ? units[t.unit] : 0.0f);
        // The first term is taken as it is, since adding -0 to 0 would lose its sign.
        sum = first ? v : sum + v;
        first = false;
    }
    return sum;
}

// Each pass reads an optional sign, number and unit name. "0.5cell-0.15" becomes {0.5, 0} and
// {-0.15, -1} when "cell" is the first name.
std::optional<FigureLength> parse_figure_length(std::string_view text,
                                                std::span<const std::string> names) {
    FigureLength out;
    size_t i = 0;
    while (i < text.size()) {
        bool negative = false;
        if (text[i] == '+' || text[i] == '-') {
            negative = text[i] == '-';
            ++i;
        } else if (!out.terms.empty()) {
            // Only the first term may go without a sign, so "2cell3" is refused.
            return std::nullopt;
        }
        const size_t digits = number_length(text.substr(i));
        float times = 1.0f;
        if (digits > 0) {
            const std::optional<float> n = parse_float(text.substr(i, digits));
            // number_length takes in any run of digits and points, so "1.2.3" gets this far and is
            // refused here.
            if (!n) return std::nullopt;
            times = *n;
            i += digits;
        }
        size_t letters = 0;
        while (i + letters < text.size() && is_letter(text[i + letters])) ++letters;
        // Stops at a lone sign, a blank or any other stray character; past this point each pass
        // uses up some text, so the loop ends.
        if (digits == 0 && letters == 0) return std::nullopt;
        // A unit without a number counts once: "wall" is 1 and "-wall" is -1.
        FigureLength::Term term{negative ? -times : times, -1};
        if (letters > 0) {
            const std::string_view name = text.substr(i, letters);
            const auto at = std::find(names.begin(), names.end(), name);
            if (at == names.end()) return std::nullopt;
            term.unit = static_cast<int>(at - names.begin());
            i += letters;
        }
        out.terms.push_back(term);
    }
    if (out.terms.empty()) return std::nullopt;
    return out;
}

std::optional<std::array<FigureLength, 3>> parse_figure_lengths(
    std::string_view text, int n, std::span<const std::string> names) {
    const auto parts = split_parts(text, n);
    // split_parts allows four parts, but the result holds three.
    if (!parts || n > 3) return std::nullopt;
    std::array<FigureLength, 3> out;
    for (int i = 0; i < n; ++i) {
        std::optional<FigureLength> part =
            parse_figure_length((*parts)[static_cast<size_t>(i)], names);
        if (!part) return std::nullopt;
        out[static_cast<size_t>(i)] = std::move(*part);
    }
    return out;
}

kvx::Vec3 figure_value(const FigureLengths3& v, std::span<const float> units) {
    return {v[0].value(units), v[1].value(units), v[2].value(units)};
}

// Works in a fixed order: base value, picked step, scale, max, then min. With bits 2, steps 3 and
// per 2, pick 23 gives 23 >> 2 = 5, 5 % 3 = 2, and adds 2 / 2 = 1 step.
float FigureMeasure::value_at(std::span<const float> units, uint32_t pick) const {
    float v = value.terms.empty() ? 0.0f : value.value(units);
    if (steps > 0) {
        // Shifting a 32-bit number by 32 or more is undefined, so such a count gives step 0.
        const uint32_t k = (bits < 32 ? pick >> bits : 0u) % static_cast<uint32_t>(steps);
        const float s = step.terms.empty() ? 1.0f : step.value(units);
        v = v + static_cast<float>(k) / per * s;
    }
    if (scale) v = v * scale->value(units);
    if (max) v = std::min(v, max->value(units));
    // Applied last, so min wins when it is above max.
    if (min) v = std::max(v, min->value(units));
    return v;
}

}  // namespace content
