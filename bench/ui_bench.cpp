// The interface drawn at 1280 x 720: a menu-sized canvas of panels, buttons and texts.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/offscreen_gl.h"
#include "platform/render/ui_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/immediate_gui.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

// Times the interface renderer alone. The offscreen context, the engine and a canvas of `range(0)`
// buttons are built once before the loop, and a failure to get the context or start the renderer
// skips the run with its error text. Each iteration then clears and redraws the same unchanged
// objects.
void BM_UiFrame(benchmark::State& state) {
    std::string error;
    auto gl = kvx::OffscreenGl::create(1280, 720, &error);
    if (!gl) {
        state.SkipWithError(error.c_str());
        return;
    }
    kvx::Engine engine;
    kvx::ImmediateGui gui(engine);
    kvx::UiRenderer ui(std::string(KVX3_ASSETS_DIR) + "/sprites",
                       std::string(KVX3_ASSETS_DIR) + "/fonts");
    if (!ui.init(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    kvx::Object& root = engine.create_object("Canvas");
    root.add<kvx::Canvas>();
    const int elements = static_cast<int>(state.range(0));
    for (int i = 0; i < elements; ++i) {
        kvx::Object& o = engine.create_object("Button", &root);
        auto& rt = o.add<kvx::RectTransform>();
        // Ten to a row, with `i / 10` dividing as integers to give the row. Element 23 lands at x
        // = 3 * 120 - 540 = -180 and y = 2 * 60 - 300 = -180.
        rt.anchored_position = {static_cast<float>(i % 10) * 120.0f - 540.0f,
                                static_cast<float>(i / 10) * 60.0f - 300.0f};
        rt.size = {110.0f, 50.0f};
        o.add<kvx::Image>().color = {0.2f, 0.3f, 0.5f, 1.0f};
        o.add<kvx::Button>();
        auto& text = o.add<kvx::Text>();
        text.text = "Poziom " + std::to_string(i + 1);
        text.font_size = 24.0f;
    }
    engine.activate_pending();
    for (auto _ : state) {
        gl->bind();
        glClear(GL_COLOR_BUFFER_BIT);
        ui.draw(engine, gui, 1280, 720);
        // GL calls can return before the drawing is done; waiting here keeps that work inside the
        // iteration that issued it.
        glFinish();
    }
    state.counters["draw_calls"] = ui.last_draw_calls();
    engine.shutdown();
}
BENCHMARK(BM_UiFrame)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
