/*
 * Keeps one entry per picture name, failed names included, so repeated lookups do not go back to
 * the disk. get() and probe() both pass through load(), which reads the file on the first request;
 * after that only reload_changed() replaces the picture. Both routes decode and upload through
 * read_sprite(). The entries own their GL textures, so the context must still be current when the
 * cache is destroyed.
 */
#include "platform/render/ui_sprite_cache.h"

#include <GLES3/gl3.h>
#include <stb_image.h>

#include <algorithm>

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
    // "ui/pill" yields "ui" and "pill". A leading, doubled or trailing slash yields an empty part,
    // which is how absolute paths are refused.
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        const std::string_view part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is signed
    // and count as control characters.
    for (char c : name)
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

namespace {

// The picture at `path` into `texture` (made when 0); false with the reason when it cannot be.
bool read_sprite(const std::string& path, UiSpriteCache::Sprite& sprite, std::string& failure) {
    int w = 0, h = 0, n = 0;
    const FileBytes file = read_file_bytes(path, max_picture_bytes);
    unsigned char* pixels = file.ok() ? decode_picture(file.bytes, w, h, n) : nullptr;
    // The sprite is untouched up to here, so a failed reload leaves the previous picture in place.
    if (!pixels) {
        failure = !file.ok() ? file.reason : picture_failure();
        return false;
    }
    // Reusing the texture id lets Sprite copies handed out earlier show the new picture, though
    // their width and height stay the old ones.
    GLuint tex = sprite.texture;
    if (!tex) glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    set_linear_clamped_sampling();
    stbi_image_free(pixels);
    sprite = {tex, w, h};
    return true;
}

}  // namespace

UiSpriteCache::Entry& UiSpriteCache::load(std::string_view name) {
    auto it = entries_.find(std::string(name));
    if (it != entries_.end()) return it->second;
    // The entry is made before any check, so a refused or unreadable name is found by the next
    // lookup. References into an unordered_map survive later insertions.
    Entry& e = entries_[std::string(name)];
    if (!safe_name(name)) {
        e.failure = "the name leaves the sprite folder";
        return e;
    }
    e.file = WatchedFile(dir_ + "/" + std::string(name) + ".png");
    read_sprite(e.file.path, e.sprite, e.failure);
    return e;
}

std::vector<std::string> UiSpriteCache::reload_changed() {
    std::vector<std::string> problems;
    for (auto& [name, e] : entries_) {
        const std::optional<FileStamp> now = e.file.changed();
        if (!now) continue;
        std::string failure;
        if (!read_sprite(e.file.path, e.sprite, failure)) {
            // A picture that was missing and still is has nothing to keep or to say.
            if (e.sprite || now->exists) problems.push_back(e.file.path + ": " + failure);
            continue;
        }
        // The stamp moves only after a successful read; a failed one keeps the old stamp and is
        // therefore tried again.
        e.file.stamp = *now;
        e.failure.clear();
        // Lets get() warn once more should this entry ever lack a picture again.
        e.warned = false;
    }
    // The map's iteration order is unspecified; sorting gives a repeatable report.
    std::sort(problems.begin(), problems.end());
    return problems;
}

UiSpriteCache::Sprite UiSpriteCache::get(std::string_view name, Log& log) {
    Entry& e = load(name);
    // A failed probe() leaves `warned` unset, so a later get() of the same name still gives its
    // line.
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
