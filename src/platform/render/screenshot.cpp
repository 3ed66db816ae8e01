/*
 * Moves pictures from the bound framebuffer to PNG bytes or a PNG file. Pixels read from GL are
 * turned top row first, the order the encoder expects, and lose their alpha while being encoded.
 * The file writer builds on the encoder and touches the disk only once the whole PNG is in memory.
 */
#include "platform/render/screenshot.h"

#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/render/offscreen_gl.h"

namespace kvx {

namespace {

bool size_matches(int width, int height, size_t bytes) {
    // The sign is tested first because a negative int cast to size_t becomes huge. Casting before
    // multiplying keeps large pictures from overflowing int; 2 by 2 needs exactly 16 bytes.
    return width > 0 && height > 0 &&
           bytes == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

// Callback for stb_image_write; appending keeps the bytes right in however many pieces they come.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> encode_png(int width, int height, std::span<const uint8_t> rgba_top_first) {
    if (!size_matches(width, height, rgba_top_first.size())) return {};
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t p = 0, q = 0; p < rgba_top_first.size(); p += 4, q += 3) {
        rgb[q] = rgba_top_first[p];
        rgb[q + 1] = rgba_top_first[p + 1];
        rgb[q + 2] = rgba_top_first[p + 2];
    }
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3)) return {};
    return png;
}

bool write_png(const std::string& path, int width, int height,
               std::span<const uint8_t> rgba_top_first, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // Checked here as well, because encode_png answers both a bad size and a failed encoding with
    // an empty result.
    if (!size_matches(width, height, rgba_top_first.size()))
        return fail("the picture's size does not match its pixels");
    const std::vector<uint8_t> png = encode_png(width, height, rgba_top_first);
    if (png.empty()) return fail("the picture could not be encoded");
    // Written beside and renamed over, so that a failed write never leaves half a picture in
    // place of an earlier one.
    const std::string temporary = path + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return fail("cannot write " + path + ": " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    // Tested after close(), which flushes: a full disk may show only then.
    if (!out) {
        // Kept before std::remove, which may overwrite errno.
        const int why = errno;
        std::remove(temporary.c_str());
        return fail("cannot write " + path + ": " + std::strerror(why));
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int why = errno;
        std::remove(temporary.c_str());
        return fail("cannot write " + path + ": " + std::strerror(why));
    }
    return true;
}

std::vector<uint8_t> read_framebuffer_rgba(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    GLint alignment = 4;
    // The caller's packing is put back afterwards. Alignment 1 keeps rows tight: 8 would pad a
    // 3-pixel row from 12 to 16 bytes and overrun the buffer.
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // GL delivers the bottom row first.
    flip_rows(rgba, width, height);
    return rgba;
}

}  // namespace kvx
