/*
 * Opens an SDL window with a GL ES 3.0 context and wraps its size, swap, vsync and fullscreen
 * calls. create starts the subsystems, then makes the window and the context in that order; the
 * destructor undoes this in reverse and also cleans up a half-built object. The remaining methods
 * hand the stored handles straight to SDL, so they rely on create having succeeded.
 */
#include "platform/window/window.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace kvx {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

// A variable that is set but empty counts as unset.
bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

bool display_named() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    return env_set("DISPLAY") || env_set("WAYLAND_DISPLAY");
}

std::unique_ptr<Window> Window::create(const WindowOptions& options, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::unique_ptr<Window>();
    };
    // GL ES through EGL on X11 too, and real touches never doubled as mouse events.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Failing here returns before a Window exists, so its destructor does not run.
    if (SDL_InitSubSystem(kSubsystems) != 0)
        return fail(std::string("no video: ") + SDL_GetError());

    // From here on a failing return destroys `w`, whose destructor frees what was made so far. The
    // private constructor rules out std::make_unique.
    std::unique_ptr<Window> w(new Window());
    // SDL uses these attributes when it creates the window and the context, so they are set first;
    // the reset drops values left by earlier code.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    // The error text is copied before `w` is destroyed, so cleanup cannot overwrite it.
    if (!w->window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_)
        return fail(std::string("cannot make a GL ES 3.0 context: ") + SDL_GetError());
    w->make_current();
    w->set_vsync(options.vsync);
    // The screen never sleeps while the game runs.
    SDL_DisableScreenSaver();
    return w;
}

Window::~Window() {
    // The context goes before its window, and both before the video subsystem they depend on.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    // SDL counts the users of each subsystem, so the mask must match the one given to
    // SDL_InitSubSystem.
    SDL_QuitSubSystem(kSubsystems);
    // The last user of SDL shuts it down whole, so that its session-bus connection goes too.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

unsigned Window::id() const {
    return SDL_GetWindowID(window_);
}

Vec2 Window::window_size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::drawable_size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::make_current() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

bool Window::set_vsync(bool on) {
    // vsync_ records the outcome, not the request: when interval 1 is refused it stays false and
    // interval 0 is set.
    vsync_ = on && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    return vsync_;
}

void Window::toggle_fullscreen() {
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::fullscreen() const {
    // The desktop flag includes the plain fullscreen bit, so either kind of fullscreen counts.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

}  // namespace kvx
