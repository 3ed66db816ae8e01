#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"

struct SDL_Window;

namespace kvx {

struct WindowOptions {
    std::string title = "KVX3";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool vsync = true;  // where the driver offers it
};

// Whether the environment names a display to open a window on (X11 or Wayland).
bool display_named();

// The game's window with a GL ES 3.0 context made through EGL (the game links GL ES directly,
// with no loader). Owns SDL's video, events and game-controller subsystems while it lives.
class Window {
public:
    // Null with the reason in `error` when SDL has no video (no display), or the window or its
    // context cannot be made.
    static std::unique_ptr<Window> create(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl_window() const { return window_; }
    unsigned id() const;
    // In window units (events) and in pixels (drawing); they differ on high-density displays.
    Vec2 window_size() const;
    Vec2 drawable_size() const;

    void make_current();
    void swap();
    // Vsync on where the driver allows it; gives whether swaps now wait for the display.
    bool set_vsync(bool on);
    bool vsync() const { return vsync_; }

    // Desktop fullscreen (the desktop's own resolution, no mode change) and back.
    void toggle_fullscreen();
    bool fullscreen() const;

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
};

}  // namespace kvx
