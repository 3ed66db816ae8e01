// The immediate-mode calls drawn after the canvases: through their matrix, tinted, in order.
#include <glm/gtc/matrix_transform.hpp>

#include "render/ui_fixture.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Queues immediate-mode calls on the fixture's gui, draws them with render() and checks where they
// land and in what colour. Rects here are in screen pixels with y from the top, so they compare
// directly with at() and bounds(). Queued calls stay for further renders until begin_pass() starts
// an empty list, so a test calls it before each new picture. The colour set last applies to the
// calls after it.
class UiImmediate : public UiFrame {
protected:
    // The base goes first: it makes the folder that the sprites are written into.
    void SetUp() override {
        UiFrame::SetUp();
        sprite("solid", 4, 4, {255, 255, 255, 255}, {255, 255, 255, 255});
        // Three upright stripes: blue, red, green.
        write_png(sprites / "stripes.png", 12, 4, [](int x, int) {
            return x < 4   ? Rgba{0, 0, 255, 255}
                   : x < 8 ? Rgba{255, 0, 0, 255}
                           : Rgba{0, 255, 0, 255};
        });
        gui.begin_pass();
    }
    // The coloured pixels' bounds (x0, y0, x1, y1), y from the top.
    std::array<int, 4> bounds() const {
        // Starts inside out, so a black frame gives {128, 72, -1, -1}. The bounds are inclusive.
        std::array<int, 4> b{kW, kH, -1, -1};
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (!black(x, y)) {
                    b[0] = std::min(b[0], x);
                    b[1] = std::min(b[1], y);
                    b[2] = std::max(b[2], x);
                    b[3] = std::max(b[3], y);
                }
        return b;
    }
};

TEST_F(UiImmediate, TextureLandsAtTheRectThroughTheMatrix) {
    gui.draw_texture({5, 5, 10, 10}, "solid");
    render();
    EXPECT_EQ(bounds(), (std::array<int, 4>{5, 5, 14, 14}));

    gui.begin_pass();
    // The matrix scales position and size alike: 5 to 15 becomes 10 to 30, and 29 is the last
    // pixel.
    gui.set_matrix(glm::scale(Mat4(1.0f), Vec3(2.0f, 2.0f, 1.0f)));
    gui.draw_texture({5, 5, 10, 10}, "solid");
    render();
    EXPECT_EQ(bounds(), (std::array<int, 4>{10, 10, 29, 29}));

    gui.begin_pass();
    // The right-hand factor applies first: 20 is halved to 10, then moved to 70. The other order
    // would halve the offset too and start at (30, 15).
    gui.set_matrix(glm::translate(Mat4(1.0f), Vec3(60.0f, 30.0f, 0.0f)) *
                   glm::scale(Mat4(1.0f), Vec3(0.5f, 0.5f, 1.0f)));
    gui.draw_texture({0, 0, 20, 20}, "solid");
    render();
    EXPECT_EQ(bounds(), (std::array<int, 4>{60, 30, 69, 39}));
}

TEST_F(UiImmediate, TintMultipliesTheColourAndOpacity) {
    gui.set_color(Vec4(0.5f, 1.0f, 0.0f, 1.0f));
    gui.draw_texture({0, 0, 10, 10}, "solid");
    // The first rect keeps its own tint, as the checks at (5, 5) show.
    gui.set_color(Vec4(1.0f, 1.0f, 1.0f, 0.5f));
    gui.draw_texture({20, 0, 10, 10}, "solid");
    render();
    EXPECT_NEAR(at(5, 5).r, 128, 2);
    EXPECT_EQ(at(5, 5).g, 255);
    EXPECT_EQ(at(5, 5).b, 0);
    EXPECT_NEAR(at(25, 5).b, 128, 2);
}

TEST_F(UiImmediate, ScaleModesStretchFitOrCrop) {
    const Rect square{40, 16, 40, 40};
    gui.draw_texture(square, "stripes", ImmediateGui::ScaleMode::StretchToFill);
    render();
    EXPECT_GT(at(41, 36).b, 250);
    EXPECT_GT(at(78, 36).g, 250);
    EXPECT_FALSE(black(60, 17));

    gui.begin_pass();
    gui.draw_texture(square, "stripes", ImmediateGui::ScaleMode::ScaleToFit);
    render();
    // 3:1 fitted into 40 x 40: 40 x 13 across the middle, black bars above and below.
    EXPECT_TRUE(black(60, 20));
    EXPECT_TRUE(black(60, 52));
    EXPECT_GT(at(41, 36).b, 250);
    EXPECT_GT(at(78, 36).g, 250);

    gui.begin_pass();
    // Filling the height makes the picture 120 x 40, so the 40 columns in the middle are just the
    // red stripe.
    gui.draw_texture(square, "stripes", ImmediateGui::ScaleMode::ScaleAndCrop);
    render();
    // Only the middle third shows, over the whole square.
    EXPECT_EQ(bounds(), (std::array<int, 4>{40, 16, 79, 55}));
    for (int x : {46, 60, 74}) EXPECT_GT(at(x, 36).r, 250) << x;
}

TEST_F(UiImmediate, MissingPictureIsPlainWhiteAndWarnsOnce) {
    gui.set_color(Vec4(0.0f, 1.0f, 0.0f, 1.0f));
    gui.draw_texture({0, 0, 10, 10}, "not_there");
    render();
    // The calls are still queued, so the missing picture is asked for again and must not warn
    // again.
    render();
    EXPECT_EQ(at(5, 5).g, 255);
    EXPECT_EQ(warnings_with("not_there"), 1);
}

TEST_F(UiImmediate, BoxIsARoundedPanelAndLabelsReadFromTheTopLeft) {
    gui.box({10, 10, 60, 40}, "");
    render();
    EXPECT_FALSE(black(40, 30));
    EXPECT_LT(at(40, 30).r, 60) << "a dark panel";
    // The panel covers columns 10 to 69 and rows 10 to 49. Its corner pixel is cut away while the
    // middle of its top edge is filled.
    EXPECT_TRUE(black(10, 10)) << "rounded corner";
    EXPECT_FALSE(black(40, 10));

    gui.begin_pass();
    gui.label({0, 0, 128, 72}, "Hi");
    render();
    const auto b = bounds();
    // If no text were drawn, bounds() would start at 128 and fail here.
    EXPECT_LT(b[0], 4);
    EXPECT_LT(b[1], 6);
    EXPECT_LT(b[2], 30);
    EXPECT_LT(b[3], 20);
}

TEST_F(UiImmediate, DrawnInCallOrderOverTheCanvases) {
    image("Backdrop", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1280, 720}, Vec4(0, 0, 1, 1));
    gui.set_color(Vec4(1, 0, 0, 1));
    gui.draw_texture({0, 0, 20, 20}, "solid");
    gui.set_color(Vec4(0, 1, 0, 1));
    gui.draw_texture({10, 10, 20, 20}, "solid");
    render();
    EXPECT_GT(at(5, 5).r, 250);
    EXPECT_GT(at(15, 15).g, 250);
    // (15, 15) lies in both rects, and the later opaque one hides the red.
    EXPECT_EQ(at(15, 15).r, 0);
    EXPECT_GT(at(100, 60).b, 250);
}

}  // namespace
