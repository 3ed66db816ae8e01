/*
 * Loads PNG files into GL textures on first use and keeps them by name, with a one-pixel white
 * texture standing in for whatever fails. A file is read and decoded into memory, flipped to GL's
 * row order, then uploaded with repeat and mipmaps. Reloading goes through the same reading step
 * and writes into the existing texture, so ids already handed out stay valid. Everything that
 * touches GL needs the context current, and clear() must run while it still is.
 */
#include "platform/render/textures.h"

#include <GLES3/gl3.h>
#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/file_read.h"
#include "platform/core/log.h"
#include "platform/render/picture_decode.h"

namespace kvx {

namespace {

// Into the texture `id`: a fresh one, or one whose picture is replaced.
void upload(GLuint id, int w, int h, const unsigned char* rgba, bool repeat_and_mip) {
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = repeat_and_mip ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (repeat_and_mip) {
        // Built again on each upload; otherwise a replaced picture would still show its old self
        // at a distance.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

GLuint make_texture(int w, int h, const unsigned char* rgba, bool repeat_and_mip) {
    GLuint id = 0;
    glGenTextures(1, &id);
    upload(id, w, h, rgba, repeat_and_mip);
    return id;
}

// A picture file's pixels, bottom row first as GL's texture coordinates run; `problem` empty
// when it reads.
struct TexturePicture {
    FileFault fault = FileFault::none;
    std::string problem;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// Fills `problem` on every failure and leaves the pixels empty. `fault` is set only when the file
// itself could not be read, so a picture that does not decode keeps FileFault::none.
TexturePicture read_texture_picture(const std::string& path) {
    TexturePicture out;
    const FileBytes file = read_file_bytes(path, max_picture_bytes);
    if (!file.ok()) {
        out.fault = file.fault;
        out.problem = file.reason;
        return out;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = decode_picture(file.bytes, w, h, channels);
    if (!pixels || w <= 0 || h <= 0) {
        out.problem = picture_failure();
        if (pixels) stbi_image_free(pixels);
        return out;
    }
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const size_t row = static_cast<size_t>(w) * 4;
    // Row y lands in row h - 1 - y: of three rows, 0 goes to 2, 1 stays and 2 goes to 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(h - 1 - y) * row],
                    pixels + static_cast<size_t>(y) * row, row);
    stbi_image_free(pixels);
    return out;
}

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

bool plain_asset_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    // A zero byte would cut the path short once it is passed as a C string. ".." is refused
    // anywhere, so "a..b" fails too.
    if (name.find('\0') != std::string::npos || name.find("..") != std::string::npos) return false;
    return true;
}

TextureCache::~TextureCache() = default;  // GL objects die with their context; clear() frees

// Made on first call, and again after clear() has set it to 0.
unsigned TextureCache::white() {
    if (!white_) {
        const unsigned char px[4] = {255, 255, 255, 255};
        white_ = make_texture(1, 1, px, false);
    }
    return white_;
}

// White is never stored in an entry: id 0 stands for it, so clear() deletes the shared texture
// once and a later reload can tell that there is no picture yet.
unsigned TextureCache::get(const std::string& name, Log& log) {
    if (auto it = loaded_.find(name); it != loaded_.end())
        return it->second.id ? it->second.id : white();
    Entry entry;
    if (!plain_asset_name(name)) {
        log.warning("texture name is not a plain file name: " + name);
    } else {
        // "brick" looks for brick.png in the folder; "brick.png" is taken as it is.
        entry.file = WatchedFile(folder_ + "/" + (ends_with(name, ".png") ? name : name + ".png"));
        const TexturePicture picture = read_texture_picture(entry.file.path);
        if (picture.fault != FileFault::none && picture.fault != FileFault::missing)
            log.warning("texture " + entry.file.path + " " + picture.problem);
        else if (!picture.problem.empty())
            log.warning("texture not found: " + name);
        else
            entry.id = make_texture(picture.width, picture.height, picture.rgba.data(), true);
    }
    const unsigned id = entry.id;
    // Failures are stored too, so a bad name is not read and warned about again at every lookup.
    loaded_.emplace(name, std::move(entry));
    return id ? id : white();
}

// Callers that were given white for a missing picture must call get() again to see it once it
// loads, since the entry then receives a new id.
std::vector<std::string> TextureCache::reload_changed() {
    std::vector<std::string> problems;
    for (auto& [name, entry] : loaded_) {
        const std::optional<FileStamp> now = entry.file.changed();
        if (!now) continue;
        const TexturePicture picture = read_texture_picture(entry.file.path);
        if (!picture.problem.empty()) {
            // A picture that was missing and still is has nothing to keep or to say.
            if (entry.id || picture.fault != FileFault::missing)
                problems.push_back(entry.file.path + ": " + picture.problem);
            // Leaves the old stamp in place, so the file still counts as changed at the next call.
            continue;
        }
        if (entry.id)
            upload(entry.id, picture.width, picture.height, picture.rgba.data(), true);
        else
            entry.id = make_texture(picture.width, picture.height, picture.rgba.data(), true);
        // This stamp was taken before the read, so a file written again in the meantime differs
        // from it and is picked up next time.
        entry.file.stamp = *now;
    }
    // The map has no fixed order; sorting makes the list the same from call to call.
    std::sort(problems.begin(), problems.end());
    return problems;
}

void TextureCache::clear() {
    for (auto& [name, entry] : loaded_)
        if (entry.id) glDeleteTextures(1, &entry.id);
    loaded_.clear();
    if (white_) glDeleteTextures(1, &white_);
    // Zeroed so that white() makes a new texture instead of handing out a deleted one.
    white_ = 0;
}

// Acts on whatever texture is bound, so bind first. GL's default minifying filter expects mipmaps,
// and a texture with one level would be incomplete without this change.
void set_linear_clamped_sampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace kvx
