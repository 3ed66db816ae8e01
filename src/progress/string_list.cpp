/*
 * Packs a list of strings into one text value and unpacks it again. Writing encodes and checks the
 * whole list before the store is touched; reading takes the stored text through
 * decode_string_list. Lengths are counted in 16-bit units while the text is cut at byte offsets,
 * and the functions of utf16_units.h convert between the two.
 */
#include "progress/string_list.h"

#include <cstdint>

#include "progress/base64.h"
#include "progress/utf16_units.h"

namespace progress {

namespace {

constexpr uint8_t StringListTag = 3;
constexpr size_t MaxElementUnits = 255;
// H is at least one Base64 block.
constexpr size_t MinHeaderUnits = 4;

std::string with_key(std::string_view text, std::string_view key) {
    std::string line(text);
    line += key;
    return line;
}

void log_corrupt(kvx::Log& log, std::string_view key) {
    log.error(with_key("Corrupt preference file for ", key));
}

}  // namespace

std::optional<std::string> encode_string_list(std::string_view key,
                                              const StringListElements& elements, kvx::Log& log) {
    std::vector<uint8_t> header{StringListTag};
    header.reserve(elements.size() + 1);
    size_t body_size = 0;
    for (const auto& element : elements) {
        if (!element) {
            log.error(with_key("Can't save null entries in the string array when setting ", key));
            return std::nullopt;
        }
        const std::optional<size_t> units = utf16_length(*element);
        if (!units) {
            log.error(with_key("Strings must be valid UTF-8 text when setting ", key));
            return std::nullopt;
        }
        if (*units > MaxElementUnits) {
            log.error(with_key("Strings cannot be longer than 255 characters when setting ", key));
            return std::nullopt;
        }
        // The limit checked above keeps this cast lossless. The header counts units but body_size
        // counts bytes: "é" adds a length of 1 to the header and 2 bytes to the body.
        header.push_back(static_cast<uint8_t>(*units));
        body_size += element->size();
    }
    std::string text = base64_encode(header);
    // The Base64 alphabet has no bar, so the first bar in the text ends the header even when an
    // element contains one itself.
    text += '|';
    text.reserve(text.size() + body_size);
    for (const auto& element : elements) text += *element;
    return text;
}

std::vector<std::string> decode_string_list(std::string_view key, std::string_view text,
                                            kvx::Log& log) {
    // The bar byte never occurs inside a multi-byte UTF-8 character.
    const size_t bar = text.find('|');
    const std::optional<size_t> bar_index =
        bar == std::string_view::npos ? std::nullopt : utf16_length(text.substr(0, bar));
    if (!bar_index || *bar_index < MinHeaderUnits) {
        log_corrupt(log, key);
        return {};
    }
    const std::optional<std::vector<uint8_t>> header = base64_decode(text.substr(0, bar));
    if (!header || header->empty()) {
        log_corrupt(log, key);
        return {};
    }
    if ((*header)[0] != StringListTag) {
        log.error(std::string(key) + " is not a string array");
        return {};
    }
    // Text that is not UTF-8 cannot be cut into elements.
    if (!utf16_length(text.substr(bar + 1))) {
        // The check spans the whole body, so a bad byte behind the last element discards the list
        // as well, although valid leftover text is accepted.
        log_corrupt(log, key);
        return {};
    }

    std::vector<std::string> elements;
    // The header holds at least the tag here, so the subtraction cannot wrap below zero.
    elements.reserve(header->size() - 1);
    size_t pos = bar + 1;
    // For "AwIB|abc" the header is 3, 2, 1 and pos starts at 5: the first pass cuts bytes 5 and 6
    // as "ab", the second cuts byte 7 as "c". A length of 0 gives an empty element and leaves pos
    // where it is.
    for (size_t i = 1; i < header->size(); ++i) {
        // Running past the end, or cutting a two-unit character in half, is corruption.
        const std::optional<size_t> end = advance_utf16(text, pos, (*header)[i]);
        if (!end) {
            log_corrupt(log, key);
            return {};
        }
        elements.emplace_back(text.substr(pos, *end - pos));
        pos = *end;
    }
    return elements;
}

bool write_string_list(kvx::Store& store, std::string_view key, const StringListElements& elements,
                       kvx::Log& log) {
    const std::optional<std::string> text = encode_string_list(key, elements, log);
    if (!text) return false;
    store.set_string(key, *text);
    return true;
}

bool write_string_list(kvx::Store& store, std::string_view key,
                       const std::vector<std::string>& elements, kvx::Log& log) {
    // Each string becomes a present optional, so the null-entry failure cannot occur on this path;
    // the other two still can.
    return write_string_list(store, key, StringListElements(elements.begin(), elements.end()), log);
}

std::vector<std::string> read_string_list(const kvx::Store& store, std::string_view key,
                                          kvx::Log& log) {
    if (!store.has_key(key)) return {};
    return decode_string_list(key, store.get_string(key), log);
}

}  // namespace progress
