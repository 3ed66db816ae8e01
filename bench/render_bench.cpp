// Frame time of the busiest level on the software renderer, split into the game's update (one
// app frame, which has no renderer plugged in) and drawing the scene, against a baseline frame
// that shades every pixel once: one full-screen lit, textured, fogged quad.
//
//     render_bench [--screen=WxH] [benchmark flags]     (default 1280x720)
//
// Run BM_FullScreenQuad before the level draws (the default order) so that their `vs_quad`
// counter is the level frame over the quad frame of the same run.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/offscreen_gl.h"
#include "platform/render/render_environment.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/shape.h"

namespace {

int g_width = 1280;
int g_height = 720;
double g_quad_ms = 0.0;  // the baseline of this run, once measured
double g_quad_cpu_ms = 0.0;

// CPU time of the whole process (every rasteriser thread), in milliseconds.
double process_cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

std::string textures_dir() {
    return std::string(KVX3_ASSETS_DIR) + "/textures";
}

kvx3::AppOptions memory_options() {
    kvx3::AppOptions o;
    o.data_dir = ":memory:";
    o.screen_width = g_width;
    o.screen_height = g_height;
    return o;
}

// Milliseconds per frame of `draw` over the benchmark's iterations, finishing every frame; the
// counter `cpu_ms` is the process's CPU time per frame, every rasteriser thread's included (on
// a busy machine it varies less than the time on the clock). `cpu_out`: that CPU time.
template <class Draw>
double timed_frames(benchmark::State& state, Draw draw, double* cpu_out = nullptr) {
    draw();
    glFinish();
    const double cpu0 = process_cpu_ms();
    double total = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        draw();
        glFinish();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
        ++frames;
    }
    const double cpu = frames ? (process_cpu_ms() - cpu0) / static_cast<double>(frames) : 0.0;
    state.counters["cpu_ms"] = cpu;
    if (cpu_out) *cpu_out = cpu;
    return frames ? total / static_cast<double>(frames) : 0.0;
}

void screen_counters(benchmark::State& state) {
    state.counters["width"] = g_width;
    state.counters["height"] = g_height;
}

void stats_counters(benchmark::State& state, const kvx::SceneRenderer& renderer) {
    const auto& stats = renderer.stats();
    state.counters["shapes"] = stats.shapes;
    state.counters["culled"] = stats.culled;
    state.counters["draw_calls"] = stats.draw_calls;
    state.counters["samples"] = stats.samples;
    state.counters["shadow_casters"] = stats.shadow_casters;
}

// One textured plane filling the view, lit by the sun, in fog: every pixel shaded once.
void BM_FullScreenQuad(benchmark::State& state) {
    std::string error;
    auto gl = kvx::OffscreenGl::create(g_width, g_height, &error);
    if (!gl) {
        state.SkipWithError(error.c_str());
        return;
    }
    kvx::Engine engine;
    engine.quality_level = 2;  // no multisampling, no shadows: each pixel shaded once
    kvx::Object& eye = engine.create_object("Camera");
    eye.set_tag("MainCamera");
    eye.add<kvx::Camera>();
    kvx::RenderEnvironment& env = engine.create_object("Environment").add<kvx::RenderEnvironment>();
    env.fog = true;
    env.fog_start = 1.0f;
    env.fog_end = 40.0f;
    kvx::Object& sun = engine.create_object("Sun");
    sun.set_rotation(kvx::look_rotation(glm::normalize(kvx::Vec3(0.3f, -0.5f, 1.0f))));
    sun.add<kvx::Light>().type = kvx::Light::Type::Directional;
    // A plane facing the camera 5 m ahead, wider and taller than the view.
    kvx::Object& wall = engine.create_object("Quad");
    wall.set_local_position(kvx::Vec3(0.0f, 0.0f, 5.0f));
    wall.set_rotation(glm::angleAxis(glm::radians(-90.0f), kvx::Vec3(1.0f, 0.0f, 0.0f)));
    kvx::Shape& s = wall.add<kvx::Shape>();
    s.shape = kvx::ShapeKind::Plane;
    s.size = kvx::Vec3(40.0f, 1.0f, 40.0f);
    s.texture = "spring_floor";
    s.tiling = kvx::Vec2(20.0f, 20.0f);
    engine.activate_pending();

    kvx::SceneRenderer renderer(textures_dir());
    if (!renderer.init(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    g_quad_ms = timed_frames(
        state,
        [&] {
            gl->bind();
            renderer.draw(engine, g_width, g_height);
        },
        &g_quad_cpu_ms);
    stats_counters(state, renderer);
    screen_counters(state);
}
BENCHMARK(BM_FullScreenQuad)->Unit(benchmark::kMillisecond);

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
        gl = kvx::OffscreenGl::create(g_width, g_height, &error);
        if (!gl) return;
        app = std::make_unique<kvx3::GameApp>(memory_options());
        app->start();
        if (!app->engine().load_now(level)) {
            error = "the level did not load";
            return;
        }
        app->engine().quality_level = quality;
        app->seconds(1.0);  // past the spawn
        renderer = std::make_unique<kvx::SceneRenderer>(textures_dir());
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
        renderer->draw(app->engine(), g_width, g_height);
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

// The level frame over the quad frame of this run: by the clock and by CPU time.
void quad_counters(benchmark::State& state, double ms, double cpu_ms) {
    if (g_quad_ms > 0.0) state.counters["vs_quad"] = ms / g_quad_ms;
    if (g_quad_cpu_ms > 0.0) state.counters["cpu_vs_quad"] = cpu_ms / g_quad_cpu_ms;
}

// Arg: quality level (3 high, 2 low). `vs_quad`: this frame over BM_FullScreenQuad's.
void BM_BusiestLevelDraw(benchmark::State& state) {
    BusiestLevel level(static_cast<int>(state.range(0)));
    if (!level.ready()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    double cpu = 0.0;
    const double ms = timed_frames(state, [&] { level.draw(); }, &cpu);
    stats_counters(state, *level.renderer);
    screen_counters(state);
    state.counters["level"] = busiest_level();
    quad_counters(state, ms, cpu);
}
BENCHMARK(BM_BusiestLevelDraw)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond);

// High quality multisampled even on a rasteriser that runs on the CPU (which the renderer
// leaves out there by itself): what multisampling costs.
void BM_BusiestLevelDrawMultisampled(benchmark::State& state) {
    BusiestLevel level(static_cast<int>(state.range(0)));
    if (!level.ready()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    level.renderer->set_multisampling(kvx::SceneRenderer::Multisampling::Always);
    double cpu = 0.0;
    const double ms = timed_frames(state, [&] { level.draw(); }, &cpu);
    stats_counters(state, *level.renderer);
    screen_counters(state);
    quad_counters(state, ms, cpu);
}
BENCHMARK(BM_BusiestLevelDrawMultisampled)->Arg(3)->Unit(benchmark::kMillisecond);

// Takes --screen=WxH out of the arguments before the benchmark library sees them.
bool take_screen_flag(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strncmp(a, "--screen=", 9) == 0) {
            int w = 0, h = 0;
            if (std::sscanf(a + 9, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 8192 ||
                h > 8192) {
                std::fprintf(stderr, "render_bench: bad --screen value: %s\n", a + 9);
                return false;
            }
            g_width = w;
            g_height = h;
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!take_screen_flag(argc, argv)) return 2;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
