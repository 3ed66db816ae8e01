#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

// The framebuffer the game's frame is drawn into before it goes to the window: it keeps the last
// drawn frame (without the developer overlay) for screenshots and sharing, whatever the window's
// own buffers hold after a swap. Needs the GL ES context current for every call.
class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Binds the target for drawing a frame of that size, remaking it when the size changed.
    // False with the reason when the framebuffer cannot be made.
    bool begin(int width, int height, std::string* error);
    // The frame is drawn: copies it into framebuffer `destination` (0 is the window).
    void present(unsigned destination);
    bool has_frame() const { return drawn_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The last drawn frame, RGBA top row first; empty before the first.
    std::vector<uint8_t> read_rgba();

private:
    void release();

    unsigned fbo_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool drawn_ = false;
};

}  // namespace kvx
