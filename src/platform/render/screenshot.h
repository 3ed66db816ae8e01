#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kvx {

// Pictures of the screen. Pixels are RGBA rows, top row first; the PNGs are RGB, 8 bits a
// channel (a framebuffer's alpha says nothing about the picture, and a picture viewer would show
// it as holes).

// The PNG file's bytes; empty when the size does not match the pixels or is not positive.
std::vector<uint8_t> encode_png(int width, int height, std::span<const uint8_t> rgba_top_first);

// Writes the PNG to `path`. False with the reason in `error` (bad size, file not writable).
bool write_png(const std::string& path, int width, int height,
               std::span<const uint8_t> rgba_top_first, std::string* error = nullptr);

// The pixels of the framebuffer bound for reading, from (0, 0), top row first. Needs a current
// GL ES context.
std::vector<uint8_t> read_framebuffer_rgba(int width, int height);

}  // namespace kvx
