#include "platform/render/textures.h"

#include <GLES3/gl3.h>
#include <stb_image.h>

#include <cstring>
#include <vector>

#include "platform/core/file_read.h"
#include "platform/core/log.h"
#include "platform/render/picture_decode.h"

namespace kvx {

namespace {

GLuint make_texture(int w, int h, const unsigned char* rgba, bool repeat_and_mip) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = repeat_and_mip ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (repeat_and_mip) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

bool plain_asset_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.find('\0') != std::string::npos || name.find("..") != std::string::npos) return false;
    return true;
}

TextureCache::~TextureCache() = default;  // GL objects die with their context; clear() frees

unsigned TextureCache::white() {
    if (!white_) {
        const unsigned char px[4] = {255, 255, 255, 255};
        white_ = make_texture(1, 1, px, false);
    }
    return white_;
}

unsigned TextureCache::get(const std::string& name, Log& log) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second ? it->second : white();
    GLuint id = 0;
    if (!plain_asset_name(name)) {
        log.warning("texture name is not a plain file name: " + name);
    } else {
        const std::string path = folder_ + "/" + (ends_with(name, ".png") ? name : name + ".png");
        int w = 0, h = 0, channels = 0;
        const FileBytes file = read_file_bytes(path, max_picture_bytes);
        unsigned char* pixels = file.ok() ? decode_picture(file.bytes, w, h, channels) : nullptr;
        if (!file.ok() && file.fault != FileFault::missing) {
            log.warning("texture " + path + " " + file.reason);
        } else if (!pixels || w <= 0 || h <= 0) {
            log.warning("texture not found: " + name);
        } else {
            // Bottom row first, as GL's texture coordinates run.
            std::vector<unsigned char> flipped(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
            const size_t row = static_cast<size_t>(w) * 4;
            for (int y = 0; y < h; ++y)
                std::memcpy(&flipped[static_cast<size_t>(h - 1 - y) * row],
                            pixels + static_cast<size_t>(y) * row, row);
            id = make_texture(w, h, flipped.data(), true);
        }
        if (pixels) stbi_image_free(pixels);
    }
    loaded_.emplace(name, id);
    return id ? id : white();
}

void TextureCache::clear() {
    for (auto& [name, id] : loaded_)
        if (id) glDeleteTextures(1, &id);
    loaded_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

void set_linear_clamped_sampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace kvx
