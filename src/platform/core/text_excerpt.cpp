#include "platform/core/text_excerpt.h"

namespace kvx {

std::string text_excerpt(std::string_view text, size_t max_chars) {
    std::string out;
    for (size_t i = 0; i < text.size() && i < max_chars; ++i) {
        const char c = text[i];
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    if (text.size() > max_chars) out += "...";
    return out;
}

}  // namespace kvx
