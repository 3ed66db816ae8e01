#include "platform/services/ad_app_key.h"

#include <algorithm>

namespace kvx {

bool valid_ad_app_key(std::string_view key) {
    return key.size() == 8 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string mask_ad_app_key(std::string_view key) {
    if (key.empty()) return "(none)";
    // Short keys show nothing at all: two characters of four would be half the key.
    const size_t shown = key.size() >= 6 ? 2 : 0;
    std::string out(key.size() - shown, '*');
    for (size_t i = key.size() - shown; i < key.size(); ++i)
        out += (key[i] >= 0x20 && key[i] < 0x7F) ? key[i] : '?';
    return out;
}

}  // namespace kvx
