#include "platform/render/ui_sprite_cache.h"

#include <GLES3/gl3.h>
#include <stb_image.h>

#include "platform/core/file_read.h"
#include "platform/core/log.h"
#include "platform/render/picture_decode.h"
#include "platform/render/textures.h"

namespace kvx {

UiSpriteCache::~UiSpriteCache() {
    for (auto& [name, e] : entries_)
        if (e.sprite.texture) glDeleteTextures(1, &e.sprite.texture);
}

bool UiSpriteCache::safe_name(std::string_view name) {
    // Segments separated by '/', none of them empty, "." or "..".
    if (name.empty()) return false;
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        const std::string_view part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    for (char c : name)
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

UiSpriteCache::Entry& UiSpriteCache::load(std::string_view name) {
    auto it = entries_.find(std::string(name));
    if (it != entries_.end()) return it->second;
    Entry& e = entries_[std::string(name)];
    if (!safe_name(name)) {
        e.failure = "the name leaves the sprite folder";
        return e;
    }
    const std::string path = dir_ + "/" + std::string(name) + ".png";
    int w = 0, h = 0, n = 0;
    const FileBytes file = read_file_bytes(path, max_picture_bytes);
    unsigned char* pixels = file.ok() ? decode_picture(file.bytes, w, h, n) : nullptr;
    if (!pixels) {
        const char* why = stbi_failure_reason();
        e.failure = !file.ok() ? file.reason : why ? why : "cannot read";
        return e;
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    set_linear_clamped_sampling();
    stbi_image_free(pixels);
    e.sprite = {tex, w, h};
    return e;
}

UiSpriteCache::Sprite UiSpriteCache::get(std::string_view name, Log& log) {
    Entry& e = load(name);
    if (!e.sprite && !e.warned) {
        e.warned = true;
        log.warning("UiRenderer: missing sprite \"" + std::string(name) + "\" (" + e.failure +
                    "), drawn as a plain rectangle");
    }
    return e.sprite;
}

UiSpriteCache::Sprite UiSpriteCache::probe(std::string_view name) {
    return load(name).sprite;
}

}  // namespace kvx
