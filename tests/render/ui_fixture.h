#pragma once

// A small interface frame for the renderer's tests: an engine with a screen of 128 x 72 pixels
// (a 1280 x 720 canvas at scale 0.1), an offscreen GL context of the same size, and a folder of
// test sprites written on the spot.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/offscreen_gl.h"
#include "platform/render/ui_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/immediate_gui.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace kvx::test {

struct Rgba {
    int r, g, b, a;
};

inline std::filesystem::path make_temp_dir(const char* tag) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("kvx3_" + std::string(tag) + "_" + std::to_string(::getpid()) + "_" +
                std::to_string(++counter));
    std::filesystem::create_directories(dir);
    return dir;
}

// A w x h picture whose pixel (x, y), y from the top, is colour_at(x, y).
template <class Fn>
void write_png(const std::filesystem::path& path, int w, int h, Fn colour_at) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = colour_at(x, y);
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
            p[3] = static_cast<uint8_t>(c.a);
        }
    ASSERT_TRUE(stbi_write_png(path.string().c_str(), w, h, 4, px.data(), w * 4));
}

class UiFrame : public ::testing::Test {
protected:
    static constexpr int kW = 128;
    static constexpr int kH = 72;

    void SetUp() override {
        std::string error;
        gl = OffscreenGl::create(kW, kH, &error);
        ASSERT_TRUE(gl) << error;
        sprites = make_temp_dir("sprites");
        engine.screen_width = kW;
        engine.screen_height = kH;
        renderer = std::make_unique<UiRenderer>(sprites.string(), fonts_dir());
        ASSERT_TRUE(renderer->init(&error)) << error;
        canvas_object = &engine.create_object("Canvas");
        canvas = &canvas_object->add<Canvas>();
    }

    void TearDown() override {
        renderer.reset();
        engine.shutdown();
        std::error_code ec;
        std::filesystem::remove_all(sprites, ec);
    }

    static std::string fonts_dir() { return std::string(KVX3_ASSETS_DIR) + "/fonts"; }

    // A rect element under `parent` (the canvas by default), anchored at one point.
    RectTransform& element(const char* name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
                           Object* parent = nullptr) {
        Object& o = engine.create_object(name, parent ? parent : canvas_object);
        RectTransform& rt = o.add<RectTransform>();
        rt.anchor_min = rt.anchor_max = anchor;
        rt.pivot = pivot;
        rt.anchored_position = position;
        rt.size = size;
        return rt;
    }
    Image& image(const char* name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size, Vec4 color,
                 Object* parent = nullptr) {
        Image& img = element(name, anchor, pivot, position, size, parent).object().add<Image>();
        img.color = color;
        return img;
    }

    void sprite(const char* name, int w, int h, Rgba top, Rgba bottom) {
        write_png(sprites / (std::string(name) + ".png"), w, h,
                  [&](int, int y) { return y < h / 2 ? top : bottom; });
    }

    // Clears to black, draws, reads back.
    void render() {
        engine.activate_pending();
        gl->bind();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->draw(engine, gui, kW, kH);
        pixels = gl->read_rgba();
    }

    // Pixel (x, y) with y from the top.
    Rgba at(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * kW + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    bool black(int x, int y) const {
        const Rgba c = at(x, y);
        return c.r < 8 && c.g < 8 && c.b < 8;
    }
    // Pixels that are not black, inside x0..x1 and y0..y1 (inclusive, y from the top).
    int ink(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += black(x, y) ? 0 : 1;
        return n;
    }
    int warnings_with(const std::string& part) {
        int n = 0;
        for (const auto& line : engine.log().lines())
            if (line.level == Log::Level::Warning && line.text.find(part) != std::string::npos) ++n;
        return n;
    }

    std::unique_ptr<OffscreenGl> gl;
    Engine engine;
    ImmediateGui gui{engine};
    std::filesystem::path sprites;
    std::unique_ptr<UiRenderer> renderer;
    Object* canvas_object = nullptr;
    Canvas* canvas = nullptr;
    std::vector<uint8_t> pixels;
};

}  // namespace kvx::test
