/*
 * Decodes UTF-8 one character at a time to relate byte positions to 16-bit unit counts. Both
 * public functions step through the text with char_at, which checks a character fully before its
 * size is used. A byte size of 0 marks invalid input and ends either walk.
 */
#include "progress/utf16_units.h"

#include <cstdint>

namespace progress {

namespace {

struct Char {
    size_t bytes;  // 0: invalid
    size_t units;
};

bool continuation(uint8_t b) {
    return (b & 0xC0) == 0x80;
}

// The UTF-8 character at text[pos] (pos < size).
Char char_at(std::string_view text, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[pos + i]); };
    const size_t left = text.size() - pos;
    const uint8_t b0 = byte(0);
    if (b0 < 0x80) return {1, 1};
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        // The length test comes first and short-circuits, so byte(1) is not read past the end of
        // the text.
        if (left < 2 || !continuation(byte(1))) return {0, 0};
        return {2, 1};
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3 || !continuation(byte(1)) || !continuation(byte(2))) return {0, 0};
        if (b0 == 0xE0 && byte(1) < 0xA0) return {0, 0};   // overlong
        if (b0 == 0xED && byte(1) >= 0xA0) return {0, 0};  // surrogate half
        return {3, 1};
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4 || !continuation(byte(1)) || !continuation(byte(2)) || !continuation(byte(3)))
            return {0, 0};
        if (b0 == 0xF0 && byte(1) < 0x90) return {0, 0};   // overlong
        if (b0 == 0xF4 && byte(1) >= 0x90) return {0, 0};  // above U+10FFFF
        return {4, 2};
    }
    // What is left are stray continuation bytes, 0xC0 and 0xC1, which could only start overlong
    // forms, and 0xF5 upwards.
    return {0, 0};
}

}  // namespace

std::optional<size_t> utf16_length(std::string_view text) {
    size_t units = 0;
    for (size_t pos = 0; pos < text.size();) {
        const Char c = char_at(text, pos);
        if (c.bytes == 0) return std::nullopt;
        pos += c.bytes;
        units += c.units;
    }
    return units;
}

std::optional<size_t> advance_utf16(std::string_view text, size_t from, size_t units) {
    size_t pos = from;
    while (units > 0) {
        if (pos >= text.size()) return std::nullopt;
        const Char c = char_at(text, pos);
        // Returns before the unsigned subtraction could wrap: with 1 unit left, a four-byte
        // character needing 2 is refused.
        if (c.bytes == 0 || c.units > units) return std::nullopt;
        pos += c.bytes;
        units -= c.units;
    }
    return pos;
}

}  // namespace progress
