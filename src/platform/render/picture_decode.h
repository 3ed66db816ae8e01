#pragma once

#include <stb_image.h>

#include <climits>
#include <string>

namespace kvx {

// Far above any picture of the game; a larger file is refused rather than read.
constexpr size_t max_picture_bytes = 64u << 20;

// RGBA pixels of a PNG (or any format stb_image knows) held in memory, or null; free them with
// stbi_image_free.
inline unsigned char* decode_picture(const std::string& bytes, int& w, int& h, int& channels) {
    if (bytes.size() > INT_MAX) return nullptr;
    return stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                 static_cast<int>(bytes.size()), &w, &h, &channels, 4);
}

// Why the last decode_picture() gave nothing, to put after the file's path.
inline std::string picture_failure() {
    const char* why = stbi_failure_reason();
    return std::string("not a picture that can be read") +
           (why ? std::string(" (") + why + ")" : "");
}

}  // namespace kvx
