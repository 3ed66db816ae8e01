// Interface rectangles: anchors, pivot and size inside the parent, canvas scaling to the screen.
#include "platform/ui/rect_transform.h"
#include "platform/ui/canvas.h"
#include "ui_fixture.h"

using namespace kvx;

namespace {

// One element under a canvas whose reference equals the fixture's screen, so canvas units and
// screen pixels agree until a test changes the screen or the canvas.
class RectTest : public UiTest {
protected:
    RectTest() {
        Object& root = engine.create_object("Canvas");
        canvas = &root.add<Canvas>();
        canvas->reference_resolution = {1280, 720};
        element = &engine.create_object("Element", &root).add<RectTransform>();
        engine.activate_pending();
    }
    Canvas* canvas = nullptr;
    RectTransform* element = nullptr;
};

}  // namespace

TEST_F(RectTest, AnchorsPivotAndSize) {
    struct Case {
        const char* what;
        Vec2 anchor_min, anchor_max, pivot, position, size;
        Rect expected;
    };
    // The anchors mark a span of the parent, `size` is added to that span, and the pivot is the
    // point of the element placed at the anchored position. Moved off the centre: x = 640 + 30 -
    // 0.5 * 100 = 620, y = 360 - 5 - 0.5 * 50 = 330. Stretched: the width is 1280 - 20 = 1260,
    // leaving 10 on either side.
    const Case cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {"moved off the centre",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {30, -5},
         {100, 50},
         {620, 330, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {1070, 610, 200, 100}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -20},
         {10, 10, 1260, 700}},
        {"bottom strip", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 80}, {0, 0, 1280, 80}},
        {"pivot at a corner, anchors centred",
         {.5f, .5f},
         {.5f, .5f},
         {0, 1},
         {0, 0},
         {100, 50},
         {640, 310, 100, 50}},
    };
    // The same element serves every case, so all five fields are set each time. No frame runs in
    // between: the rectangle follows the fields at once.
    for (const Case& c : cases) {
        element->anchor_min = c.anchor_min;
        element->anchor_max = c.anchor_max;
        element->pivot = c.pivot;
        element->anchored_position = c.position;
        element->size = c.size;
        EXPECT_EQ(element->screen_rect(), c.expected) << c.what;
    }
}

TEST_F(RectTest, NestedElementsSitInTheirParent) {
    element->anchor_min = element->anchor_max = element->pivot = {0, 0};
    element->anchored_position = {100, 100};
    element->size = {200, 200};
    RectTransform& badge = engine.create_object("Badge", &element->object()).add<RectTransform>();
    // The badge hangs from its parent's top-right corner (300, 300), so its own corner is at (300
    // - 50, 300 - 40) = (250, 260).
    badge.anchor_min = badge.anchor_max = badge.pivot = {1, 1};
    badge.size = {50, 40};
    EXPECT_EQ(badge.screen_rect(), (Rect{250, 260, 50, 40}));
    EXPECT_TRUE(badge.contains_screen_point({250, 260}));
    // The near edges belong to the rectangle and the far ones do not, so x = 250 is inside while x
    // = 300 is outside.
    EXPECT_FALSE(badge.contains_screen_point({300, 270})) << "the far edge is outside";
    EXPECT_FALSE(badge.contains_screen_point({249.9f, 270}));
}

TEST_F(RectTest, CanvasScaleToTheScreen) {
    struct Case {
        Canvas::ScaleMode mode;
        Vec2 reference;
        float match;
        int width, height;
        float scale;
    };
    using M = Canvas::ScaleMode;
    // `match` blends the width and height ratios by multiplying powers, not by averaging: at 0.5,
    // ratios of 2 and 1 give the square root of 2, about 1.414, where an average would give 1.5.
    const Case cases[] = {
        {M::ScaleWithScreenSize, {1280, 720}, 0, 1280, 720, 1},
        {M::ScaleWithScreenSize, {1280, 720}, 0, 2560, 1440, 2},
        {M::ScaleWithScreenSize, {1280, 720}, 0, 1280, 1440, 1},  // follows the width
        {M::ScaleWithScreenSize, {1280, 720}, 1, 1280, 1440, 2},  // follows the height
        {M::ScaleWithScreenSize, {1280, 720}, 0.5f, 2560, 720, 1.41421f},
        {M::ScaleWithScreenSize, {854, 480}, 0, 1708, 960, 2},
        {M::ScaleWithScreenSize, {0, 480}, 0, 1708, 960, 1},  // no reference: unscaled
        {M::ConstantPixelSize, {1280, 720}, 0, 2560, 1440, 1},
    };
    for (const Case& c : cases) {
        canvas->scale_mode = c.mode;
        canvas->reference_resolution = c.reference;
        canvas->match_width_or_height = c.match;
        engine.screen_width = c.width;
        engine.screen_height = c.height;
        EXPECT_NEAR(canvas->scale(), c.scale, 1e-4f) << c.width << "x" << c.height;
    }
}

TEST_F(RectTest, ScaledCanvasKeepsElementsInPlaceOnABiggerScreen) {
    engine.screen_width = 2560;
    engine.screen_height = 1440;
    element->anchor_min = element->anchor_max = element->pivot = {1, 0};
    element->anchored_position = {-20, 20};
    element->size = {100, 50};
    // Canvas units ignore the doubled screen: 1280 - 20 - 100 = 1160. The screen rectangle is the
    // same one times the scale of 2.
    EXPECT_EQ(element->canvas_rect(), (Rect{1160, 20, 100, 50}));
    EXPECT_EQ(element->screen_rect(), (Rect{2320, 40, 200, 100}));

    // At a constant scale of 1 the canvas is 2560 units wide, so the element keeps its pixel size
    // and moves: 2560 - 20 - 100 = 2440.
    canvas->scale_mode = Canvas::ScaleMode::ConstantPixelSize;
    canvas->scale_factor = 1;
    EXPECT_EQ(element->screen_rect(), (Rect{2440, 20, 100, 50}));
}
