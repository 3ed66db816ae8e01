// Cold start to the first interactive menu frame: the launch (GameApp), its first frame, and
// the frames until the main menu's Play button can be pressed. Headless, and in a window with
// both renderers when a display is named.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game_app.h"
#include "hub_view.h"
#include "platform/core/object.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/ui_renderer.h"
#include "platform/window/frame_target.h"
#include "platform/window/window.h"
#include "progress/progress_keys.h"

namespace {

// Ten seconds of frames at most; a menu that never comes up stops the run with an error.
constexpr int kMaxFrames = 600;

kvx3::AppOptions memory_launch(bool headless) {
    kvx3::AppOptions o;
    o.data_dir = ":memory:";
    o.headless = headless;
    return o;
}

bool menu_interactive(kvx3::GameApp& app) {
    if (!kvx3::read_hub().flags[0]) return false;  // inMainMenu
    const kvx::Object* play = app.engine().find_object("Button_Menu_Play");
    return play && play->active_in_hierarchy();
}

// Runs frames (with `draw` after each) until the menu can be used; the frames taken, or -1.
template <class Draw>
int frames_to_menu(kvx3::GameApp& app, Draw draw) {
    // A returning player: consent was given on an earlier run, so the menu comes up after the
    // splash screen.
    app.store().set_string(keys::GDPR_Accept.key, keys::GDPR_Accept.code);
    app.start();
    draw();
    for (int n = 1; n <= kMaxFrames; ++n) {
        if (menu_interactive(app)) return n;
        app.frame();
        draw();
    }
    return -1;
}

void BM_ColdStartHeadless(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        kvx3::GameApp app(memory_launch(true));
        frames = frames_to_menu(app, [] {});
        if (frames < 0) {
            state.SkipWithError("the main menu never became interactive");
            return;
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_ColdStartHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ColdStartWindowed(benchmark::State& state) {
    if (!kvx::display_named()) {
        state.SkipWithError("no display");
        return;
    }
    const std::string assets = KVX3_ASSETS_DIR;
    int frames = 0;
    for (auto _ : state) {
        std::string error;
        kvx::WindowOptions options;
        options.vsync = false;
        auto window = kvx::Window::create(options, &error);
        if (!window) {
            state.SkipWithError(error.c_str());
            return;
        }
        {
            kvx::SceneRenderer scene(assets + "/textures");
            kvx::UiRenderer ui(assets + "/sprites", assets + "/fonts");
            kvx::FrameTarget target;
            if (!scene.init(&error) || !ui.init(&error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            kvx3::GameApp app(memory_launch(false));
            frames = frames_to_menu(app, [&] {
                target.begin(1280, 720, nullptr);
                scene.draw(app.engine(), 1280, 720);
                ui.draw(app.engine(), app.gui(), 1280, 720);
                target.present(0);
                window->swap();
            });
            if (frames < 0) {
                state.SkipWithError("the main menu never became interactive");
                return;
            }
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_ColdStartWindowed)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
