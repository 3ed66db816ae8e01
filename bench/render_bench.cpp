// Frame time of the busiest level at 1280 x 720 on the software renderer, split into the game's
// update (one app frame, which has no renderer plugged in) and drawing the scene.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/render/offscreen_gl.h"
#include "platform/render/scene_renderer.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

kvx3::AppOptions memory_options() {
    kvx3::AppOptions o;
    o.data_dir = ":memory:";
    o.screen_width = kWidth;
    o.screen_height = kHeight;
    return o;
}

// The level scene with the most objects, found by loading each one.
int busiest_level() {
    static const int index = [] {
        int best = -1;
        size_t most = 0;
        for (int i = 1; i <= 32; ++i) {
            kvx3::GameApp app(memory_options());
            app.start();
            if (!app.engine().load_now(i)) continue;
            app.frame();
            const size_t n = app.engine().objects().size();
            if (n > most) {
                most = n;
                best = i;
            }
        }
        return best;
    }();
    return index;
}

struct BusiestLevel {
    std::unique_ptr<kvx::OffscreenGl> gl;
    std::unique_ptr<kvx3::GameApp> app;
    std::unique_ptr<kvx::SceneRenderer> renderer;
    std::string error;

    explicit BusiestLevel(int quality) {
        const int level = busiest_level();
        if (level < 0) {
            error = "no level scene loads";
            return;
        }
        gl = kvx::OffscreenGl::create(kWidth, kHeight, &error);
        if (!gl) return;
        app = std::make_unique<kvx3::GameApp>(memory_options());
        app->start();
        if (!app->engine().load_now(level)) {
            error = "the level did not load";
            return;
        }
        app->engine().quality_level = quality;
        app->seconds(1.0);  // past the spawn
        renderer = std::make_unique<kvx::SceneRenderer>(std::string(KVX3_ASSETS_DIR) + "/textures");
        if (!renderer->init(&error)) renderer.reset();
    }
    ~BusiestLevel() {
        renderer.reset();  // while the context is there
        app.reset();
        gl.reset();
    }
    bool ready() const { return renderer != nullptr; }
    void draw() {
        gl->bind();
        renderer->draw(app->engine(), kWidth, kHeight);
    }
};

void BM_BusiestLevelUpdate(benchmark::State& state) {
    BusiestLevel level(3);
    if (!level.ready()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    for (auto _ : state) level.app->frame();
    state.counters["objects"] = static_cast<double>(level.app->engine().objects().size());
}
BENCHMARK(BM_BusiestLevelUpdate)->Unit(benchmark::kMillisecond);

// Arg: quality level (3 high, 2 low).
void BM_BusiestLevelDraw(benchmark::State& state) {
    BusiestLevel level(static_cast<int>(state.range(0)));
    if (!level.ready()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    level.draw();
    for (auto _ : state) {
        level.draw();
        glFinish();
    }
    const auto& stats = level.renderer->stats();
    state.counters["shapes"] = stats.shapes;
    state.counters["culled"] = stats.culled;
    state.counters["draw_calls"] = stats.draw_calls;
    state.counters["level"] = busiest_level();
}
BENCHMARK(BM_BusiestLevelDraw)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
