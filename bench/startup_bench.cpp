// Cold start. Whole processes: the headless game up to its first frame, beside `kvx3 --version`
// (what starting any process of ours costs). In process: the launch (GameApp), its first frame,
// and the frames until the main menu's Play button can be pressed, headless and in a window with
// both renderers when a display is named.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

extern "C" char** environ;

// Runs the game's executable with these arguments, its output thrown away; the exit status.
int run_game(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = KVX3_EXECUTABLE;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A scenario that starts the game (its first frame) and ends.
const std::string& first_frame_script() {
    static const std::string path = [] {
        std::string p = "/tmp/kvx3_first_frame_" + std::to_string(getpid()) + ".scn";
        std::ofstream(p) << "start\n";
        return p;
    }();
    return path;
}

const std::vector<std::string> kVersion{"--version"};

std::vector<std::string> headless_start() {
    return {"--headless", "--data-dir", ":memory:", "--script", first_frame_script()};
}

void BM_ProcessVersion(benchmark::State& state) {
    for (auto _ : state)
        if (run_game(kVersion) != 0) {
            state.SkipWithError("kvx3 --version failed");
            return;
        }
}
BENCHMARK(BM_ProcessVersion)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The counter `vs_version` is the ratio to as many `kvx3 --version` runs, timed here as well.
void BM_ColdStartHeadless(benchmark::State& state) {
    const auto args = headless_start();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (run_game(args) != 0) {
            state.SkipWithError("the headless start failed");
            return;
        }
    auto t1 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < state.iterations(); ++i) run_game(kVersion);
    auto t2 = std::chrono::steady_clock::now();
    state.counters["vs_version"] = std::chrono::duration<double>(t1 - t0).count() /
                                   std::chrono::duration<double>(t2 - t1).count();
    std::remove(first_frame_script().c_str());
}
BENCHMARK(BM_ColdStartHeadless)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// In process, to the interactive menu.
void BM_ColdStartInProcess(benchmark::State& state) {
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
BENCHMARK(BM_ColdStartInProcess)->Unit(benchmark::kMillisecond)->Iterations(5);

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
