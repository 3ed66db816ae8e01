#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvx {

// A GL ES 3.0 context with no window, drawing into a framebuffer of its own: for tests and tools
// that render a frame and read it back. Uses Mesa's surfaceless EGL platform where present (no
// display needed), else the default EGL display.
class OffscreenGl {
public:
    // Null with the reason in `error` when no context can be made here.
    static std::unique_ptr<OffscreenGl> create(int width, int height, std::string* error);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Makes the context current and binds its framebuffer.
    void bind();
    // The framebuffer's pixels as RGBA rows, top row first.
    std::vector<uint8_t> read_rgba();
    unsigned framebuffer() const { return fbo_; }

private:
    OffscreenGl() = default;

    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned fbo_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// Pixels read with glReadPixels (bottom row first) turned top row first, in place.
void flip_rows(std::vector<uint8_t>& rgba, int width, int height);

}  // namespace kvx
