#include "windowed_game.h"

#include <SDL2/SDL.h>
#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "dev_overlay.h"
#include "game_app.h"
#include "launch_checks.h"
#include "options.h"
#include "platform/render/imgui_gl.h"
#include "platform/render/offscreen_gl.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screenshot.h"
#include "platform/core/system_language.h"
#include "platform/render/ui_renderer.h"
#include "platform/window/event_pump.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/frame_target.h"
#include "platform/window/imgui_input.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "scenario_runner.h"
#include "scene_reload.h"

namespace kvx3 {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The game's two renderers: the scene as its main camera sees it, then the interface over it.
class GameDrawing {
public:
    explicit GameDrawing(const kvx::AssetRoot& assets)
        : scene_(assets.dir("textures")), ui_(assets.dir("sprites"), assets.dir("fonts")) {}

    bool init(std::string* error) { return scene_.init(error) && ui_.init(error); }
    // Into the framebuffer bound now.
    void draw(GameApp& app, int width, int height) {
        scene_.draw(app.engine(), width, height);
        ui_.draw(app.engine(), app.gui(), width, height);
    }
    // Their pictures and fonts for F5 to read again (needs the window's GL context current).
    std::vector<CacheReload> caches() {
        return {[this] { return scene_.reload_changed(); },
                [this] { return ui_.reload_changed(); }};
    }

private:
    kvx::SceneRenderer scene_;
    kvx::UiRenderer ui_;
};

// Releases a Dear ImGui context.
struct ImGuiContextDeleter {
    void operator()(ImGuiContext* c) const { ImGui::DestroyContext(c); }
};

// One windowed run of a GameApp.
class WindowedGame {
public:
    WindowedGame(GameApp& app, kvx::Window& window, bool interactive)
        : app_(app),
          window_(window),
          interactive_(interactive),
          base_render_(app.engine().render),
          drawing_(app.assets()) {}

    ~WindowedGame() {
        // The engine outlives this run: take the drawing back out of its frame.
        app_.engine().render = base_render_;
        app_.device().capture_screen_png = nullptr;
        app_.device().copy_text = nullptr;
        if (imgui_) ImGui::SetCurrentContext(nullptr);
    }

    bool init(std::string& error) {
        if (!drawing_.init(&error)) return false;
        // The frame is drawn at step 8 of the engine's frame, so that every frame is drawn
        // however it is driven (the real-time loop, or a script's frames); the interface
        // renderer draws the immediate-mode calls of the pass before this one.
        app_.engine().render = [this] {
            draw_game_frame();
            if (!interactive_) show_scripted_frame();
            if (base_render_) base_render_();
        };
        // Sharing captures what the player sees.
        app_.device().capture_screen_png = [this] { return capture_png(); };
        app_.device().copy_text = [](const std::string& text) {
            return SDL_SetClipboardText(text.c_str()) == 0;
        };
        if (interactive_) {
            imgui_.reset(ImGui::CreateContext());
            ImGui::SetCurrentContext(imgui_.get());
            ImGui::GetIO().IniFilename = nullptr;  // the overlay keeps no file
            imgui_input_ = std::make_unique<kvx::ImGuiInput>(imgui_.get());
            if (!imgui_gl_.init(imgui_.get(), &error)) return false;
            pump_.observer = [this](const SDL_Event& e) {
                if (typed_into_panel(e)) return kvx::EventPump::Taken{true, false};
                return imgui_input_->process(e);
            };
        }
        pump_.on_other_key = [this](SDL_Keycode key) {
            if (key == SDLK_F1 && imgui_) overlay_.toggle();
#ifndef __EMSCRIPTEN__
            // The page's files cannot change, and F5 is the browser's own key there.
            if (key == SDLK_F5) reload_scene();
#endif
        };
        return true;
    }

#ifdef __EMSCRIPTEN__
    // The page asks for each frame: one game frame per call, then back to the browser, which
    // must not be kept waiting. This object must live as long as the page.
    void start_in_browser() {
        app_.start();
        browser_last_ = Clock::now();
        emscripten_set_main_loop_arg(
            [](void* self) { static_cast<WindowedGame*>(self)->browser_frame(); }, this, 0, false);
    }

    void browser_frame() {
        if (!pump_.pump(app_.engine(), window_) || app_.engine().quit_requested()) {
            emscripten_cancel_main_loop();
            return;
        }
        if (pump_.minimised()) {
            browser_last_ = Clock::now();  // game time stands while the page is hidden
            return;
        }
        show_frame(browser_last_);
    }
#endif

    // One frame of real length: the time since `last`, which becomes now.
    void show_frame(Clock::time_point& last) {
        const Clock::time_point start = Clock::now();
        const double elapsed = std::chrono::duration<double>(start - last).count();
        last = start;
        app_.frame(kvx::FramePacer::step(elapsed));
        draw_overlay(elapsed);
        window_.swap();
    }

    int run_interactive() {
        app_.start();
        Clock::time_point last = Clock::now();
        kvx::FramePacer pacer;
        while (pump_.pump(app_.engine(), window_) && !app_.engine().quit_requested()) {
            if (pump_.minimised()) {
                // Nothing to show: wait for the window to come back, game time standing.
                SDL_WaitEventTimeout(nullptr, 100);
                last = Clock::now();
                continue;
            }
            show_frame(last);
            const double wait =
                pacer.wait_after(seconds_since(epoch_), app_.engine().time().target_frame_rate);
            if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        return 0;
    }

    int run_script(std::istream& in, const std::string& source, std::ostream& out,
                   std::ostream& err) {
        ScenarioRunner runner(app_, out, err);
        runner.set_screenshot_taker([this](const std::string& path, std::string& why) {
            return write_screenshot(path, why);
        });
        return runner.run(in, source);
    }

    // The last drawn frame as the PNG that sharing saves (empty before the first frame).
    std::vector<uint8_t> capture_png() {
        const std::vector<uint8_t> rgba = target_.read_rgba();
        return kvx::encode_png(target_.width(), target_.height(), rgba);
    }

private:
    // F5: the scene again from its files (also between a script's commands); the outcome shows
    // along the bottom of the screen.
    void reload_scene() {
        window_.make_current();
        const SceneReload reload = kvx3::reload_scene(app_, drawing_.caches());
        overlay_.set_reload_line(reload.line, !reload.started);
    }

    // The sign-in dialog's name field takes the typing: letters, Backspace (not the back key
    // then) and Return for its Sign in button.
    bool typed_into_panel(const SDL_Event& e) {
        kvx::ServicePanels& panels = app_.panels();
        if (!panels.wants_text()) return false;
        if (e.type == SDL_TEXTINPUT) {
            panels.type_text(e.text.text);
            return true;
        }
        if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
        const SDL_Scancode key = e.key.keysym.scancode;
        if (key == SDL_SCANCODE_BACKSPACE) {
            if (e.type == SDL_KEYDOWN) panels.erase_last_character();
            return true;
        }
        if (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) {
            if (e.type == SDL_KEYDOWN) panels.activate("SignIn");
            return true;
        }
        return false;
    }

    void draw_game_frame() {
        window_.make_current();
        const kvx::Vec2 size = window_.drawable_size();
        const int w = static_cast<int>(size.x);
        const int h = static_cast<int>(size.y);
        // The game lays itself out for the drawable it is shown on.
        app_.engine().screen_width = w;
        app_.engine().screen_height = h;
        std::string why;
        if (!target_.begin(w, h, &why)) {
            if (!target_warned_) app_.engine().log().error("Cannot draw the frame: " + why);
            target_warned_ = true;
            return;
        }
        drawing_.draw(app_, w, h);
        target_.present(0);
    }

    // Scripted runs show each frame at once and keep the window answering. The window's mouse,
    // touches and keys reach the game as they would in play, so a driver can click between the
    // script's commands; focus and minimising leave a scripted run alone.
    void show_scripted_frame() {
        pump_.pause_with_focus = false;
        pump_.pump(app_.engine(), window_, true);
        window_.swap();
    }

    void draw_overlay(double frame_seconds) {
        // The readout follows the frame time smoothly rather than flickering with each frame.
        frame_ms_ = frame_ms_ <= 0.0 ? frame_seconds * 1000.0
                                     : frame_ms_ * 0.9 + frame_seconds * 1000.0 * 0.1;
        ImGui::SetCurrentContext(imgui_.get());
        imgui_input_->new_frame(window_, frame_seconds);
        ImGui::NewFrame();
        char text[32];
        std::snprintf(text, sizeof(text), "%.1f ms", frame_ms_);
        const ImVec2 size = ImGui::CalcTextSize(text);
        const float right = ImGui::GetIO().DisplaySize.x - 8.0f;
        ImDrawList* fg = ImGui::GetForegroundDrawList();
        fg->AddRectFilled(ImVec2(right - size.x - 4.0f, 4.0f), ImVec2(right + 4.0f, 8.0f + size.y),
                          IM_COL32(0, 0, 0, 120));
        fg->AddText(ImVec2(right - size.x, 6.0f), IM_COL32(255, 255, 255, 230), text);
        overlay_.draw(app_);
        ImGui::Render();
        const kvx::Vec2 pixels = window_.drawable_size();
        imgui_gl_.draw(ImGui::GetDrawData(), static_cast<int>(pixels.x),
                       static_cast<int>(pixels.y));
    }

    bool write_screenshot(const std::string& path, std::string& why) {
        // Before the first frame there is nothing shown yet: draw the current state.
        if (!target_.has_frame()) draw_game_frame();
        const std::vector<uint8_t> rgba = target_.read_rgba();
        if (rgba.empty()) {
            why = "no frame has been drawn";
            return false;
        }
        return kvx::write_png(path, target_.width(), target_.height(), rgba, &why);
    }

    GameApp& app_;
    kvx::Window& window_;
    bool interactive_;
    std::function<void()> base_render_;
    Clock::time_point epoch_ = Clock::now();
    GameDrawing drawing_;
    kvx::FrameTarget target_;
    bool target_warned_ = false;
    kvx::EventPump pump_;
    std::unique_ptr<ImGuiContext, ImGuiContextDeleter> imgui_;
    std::unique_ptr<kvx::ImGuiInput> imgui_input_;
    kvx::ImGuiGl imgui_gl_;
    DevOverlay overlay_;
    double frame_ms_ = 0.0;
#ifdef __EMSCRIPTEN__
    Clock::time_point browser_last_;
#endif
};

}  // namespace

#ifdef __EMSCRIPTEN__
namespace {
GameApp* browser_app = nullptr;
}  // namespace

GameApp* browser_game_app() { return browser_app; }
#endif

int run_windowed_game(const CommandLine& cl, std::ostream& out, std::ostream& err,
                      bool crash_handlers) {
    std::istringstream file;
    const bool scripted = !cl.script.empty();
    if (scripted && cl.script != "-") {
        if (std::string line; !read_script(cl.script, file, line)) {
            err << line << '\n';
            return kUsageStatus;
        }
    }
    if (!kvx::display_named()) {
        err << kNoDisplayLine << '\n';
        return kUsageStatus;
    }
    kvx::DataLock lock;
    if (std::string line; !claim_data_folder(cl.app, lock, line)) {
        err << line << '\n';
        kvx::show_error_box("KVX3", kAlreadyRunningText);
        return kUsageStatus;
    }
    kvx::WindowOptions window_options;
    window_options.width = cl.app.screen_width;
    window_options.height = cl.app.screen_height;
    window_options.vsync = !scripted;  // scripted runs go as fast as they can
    std::string why;
    std::unique_ptr<kvx::Window> window = kvx::Window::create(window_options, &why);
    if (!window) {
        if (why.starts_with("no video"))
            err << kNoDisplayLine << '\n';
        else
            err << "kvx3: " << why << '\n';
        return kUsageStatus;
    }

    AppOptions options = cl.app;
    options.headless = false;
    // GameApp's destructor runs its objects' last hooks: the window and GL context outlive it.
    auto app = std::make_unique<GameApp>(options);
    if (crash_handlers && app->data_dir() != ":memory:")
        app->analytics_platform().install_crash_handlers();
#ifdef __EMSCRIPTEN__
    if (!scripted) {
        app->engine().system_language = kvx::system_language_from_environment();
        // The page runs the frames from now on: the game, its window and its drawing stay.
        auto browser_game = std::make_unique<WindowedGame>(*app, *window, true);
        std::string browser_why;
        if (!browser_game->init(browser_why)) {
            err << "kvx3: cannot draw in the page: " << browser_why << '\n';
            return kUsageStatus;
        }
        browser_app = app.release();
        (void)window.release();
        browser_game.release()->start_in_browser();
        return 0;
    }
#endif
    int status = 0;
    {
        WindowedGame game(*app, *window, !scripted);
        if (!game.init(why)) {
            err << "kvx3: cannot draw in the window: " << why << '\n';
            return kUsageStatus;
        }
        if (scripted) {
            std::istream& in = cl.script == "-" ? std::cin : file;
            status = game.run_script(in, cl.script == "-" ? "stdin" : cl.script, out, err);
        } else {
            // A player sees the game in the device's language until they choose one; scripted
            // runs stay in English so that they read the same on every machine.
            app->engine().system_language = kvx::system_language_from_environment();
            status = game.run_interactive();
        }
    }
    app.reset();
    return status;
}

bool write_offscreen_screenshot(GameApp& app, const std::string& path, std::string& error) {
    const int w = app.engine().screen_width;
    const int h = app.engine().screen_height;
    std::string why;
    std::unique_ptr<kvx::OffscreenGl> gl = kvx::OffscreenGl::create(w, h, &why);
    if (!gl) {
        error = "no GL ES context for the picture: " + why;
        return false;
    }
    gl->bind();
    GameDrawing drawing(app.assets());
    if (!drawing.init(&why)) {
        error = "cannot draw the picture: " + why;
        return false;
    }
    drawing.draw(app, w, h);
    gl->bind();
    const std::vector<uint8_t> rgba = gl->read_rgba();
    return kvx::write_png(path, w, h, rgba, &error);
}

}  // namespace kvx3
