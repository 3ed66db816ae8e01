// Canvas drawing read back from an offscreen frame: where elements land, what hides them, how
// groups, buttons, toggles, sprites, canvases and joysticks look.
#include <cmath>

#include "platform/render/ui_sprite_cache.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_motion.h"
#include "render/ui_fixture.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Builds small interface scenes on the fixture's canvas, draws them offscreen and checks pixels,
// pixel counts, warnings and draw calls. A drawing test creates its elements and calls render(),
// which activates them, clears to black, draws and reads back; at(), black() and ink() then look
// at that copy. The copy stays the same until the next render(), so a changed field shows only
// after another one. Sizes and positions are in canvas units, ten to a pixel at the fixture's
// screen size. Rects count y from the bottom, pixel rows from the top.
const Vec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
const Vec4 kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const Vec4 kWhite(1.0f);

using UiCanvas = UiFrame;

// Every pixel whose centre RectTransform::screen_rect() covers is coloured, and no other.
TEST_F(UiCanvas, ImageCoversExactlyItsScreenRect) {
    struct Case {
        const char* name;
        Vec2 anchor, pivot, position, size;
    };
    // In pixels the second case is 30 x 5, in columns 98 to 127 and rows 67 to 71. The last one is
    // centred on the bottom-left corner of the screen, so only 8 x 8 of its 16 x 16 pixels show.
    const Case cases[] = {
        {"top-left corner", {0, 1}, {0, 1}, {0, 0}, {200, 100}},
        {"bottom-right corner", {1, 0}, {1, 0}, {0, 0}, {300, 50}},
        {"centre, offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, 150}, {400, 200}},
        {"partly off screen", {0, 0}, {0.5f, 0.5f}, {0, 0}, {160, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& rt = element(c.name, c.anchor, c.pivot, c.position, c.size);
        rt.object().add<Image>().color = kRed;
        render();
        const Rect r = rt.screen_rect();
        int inside = 0;
        for (int row = 0; row < kH; ++row)
            for (int x = 0; x < kW; ++x) {
                // Row 0 is the top of the read-back, so its centre is at y = 72 - 0 - 0.5 = 71.5
                // in the rect's space.
                const Vec2 centre(x + 0.5f, kH - row - 0.5f);  // bottom-left origin
                const Rgba px = at(x, row);
                if (r.contains(centre)) {
                    ++inside;
                    // A fatal check stops at the first wrong pixel, where a misplaced rect could
                    // otherwise report hundreds.
                    ASSERT_TRUE(px.r > 250 && px.g < 5 && px.b < 5) << x << "," << row;
                } else {
                    ASSERT_TRUE(black(x, row)) << x << "," << row;
                }
            }
        // An empty rect over a black frame would pass the loop above.
        EXPECT_GT(inside, 0);
        // The next case expects black everywhere outside its own rect, so this element has to be
        // gone by then.
        engine.destroy(rt.object());
        engine.frame(0.0);
    }
}

TEST_F(UiCanvas, TopLeftImageIsAtTheTopOfTheReadBack) {
    image("corner", {0, 1}, {0, 1}, {0, 0}, {100, 100}, kGreen);
    render();
    // 100 units are 10 pixels: 9 is the last green column and row, 10 the first black one.
    EXPECT_EQ(at(0, 0).g, 255);
    EXPECT_EQ(at(9, 9).g, 255);
    EXPECT_TRUE(black(10, 0));
    EXPECT_TRUE(black(0, 10));
    // A read-back with its rows upside down would show the square here.
    EXPECT_TRUE(black(0, kH - 1));
}

TEST_F(UiCanvas, InactiveObjectsHideTheirSubtree) {
    RectTransform& panel = element("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    image("Child", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}, kRed, &panel.object());
    panel.object().set_active(false);
    render();
    EXPECT_EQ(ink(0, 0, kW - 1, kH - 1), 0);

    panel.object().set_active(true);
    canvas->set_enabled(false);
    render();
    EXPECT_EQ(ink(0, 0, kW - 1, kH - 1), 0) << "a disabled canvas draws nothing";

    // Ink after switching back on shows that the zeros came from the switches and not from a scene
    // that never draws.
    canvas->set_enabled(true);
    render();
    EXPECT_GT(ink(0, 0, kW - 1, kH - 1), 0);
}

TEST_F(UiCanvas, CanvasGroupAlphaMultipliesDownTheTree) {
    RectTransform& outer = element("Outer", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    outer.object().add<CanvasGroup>().alpha = 0.5f;
    image("Half", {0, 0.5f}, {0, 0.5f}, {0, 0}, {400, 400}, kWhite, &outer.object());
    // The inner square spans columns 88 to 127 and "Half" columns 0 to 39, both in rows 16 to 55.
    // The middle column lies between them, where the outer group, having no image, leaves the
    // frame black.
    RectTransform& inner =
        element("Inner", {1, 0.5f}, {1, 0.5f}, {0, 0}, {400, 400}, &outer.object());
    inner.object().add<CanvasGroup>().alpha = 0.5f;
    inner.object().add<Image>().color = kWhite;
    render();
    EXPECT_NEAR(at(5, 36).r, 128, 2);      // 0.5 over black
    EXPECT_NEAR(at(kW - 5, 36).r, 64, 2);  // 0.5 x 0.5
    EXPECT_TRUE(black(kW / 2, 36));
}

TEST_F(UiCanvas, ButtonsDrawPressedDarkerAndDisabledFainter) {
    Image& img = image("Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}, kWhite);
    Button& b = img.object().add<Button>();
    render();
    const int released = at(64, 36).r;
    b.pressed = true;
    render();
    const int pressed = at(64, 36).r;
    // Cleared so that the next sample shows the disabled look alone.
    b.pressed = false;
    b.interactable = false;
    render();
    const int disabled = at(64, 36).r;
    EXPECT_EQ(released, 255);
    // Of a white 255, pressed leaves three quarters (191) and disabled half (128). Over a black
    // frame, half opacity and half brightness read the same.
    EXPECT_NEAR(pressed, 191, 2);
    EXPECT_NEAR(disabled, 128, 2);
}

TEST_F(UiCanvas, SpritesAreDrawnUprightAndTinted) {
    sprite("halves", 8, 8, {255, 0, 0, 255}, {0, 0, 255, 255});
    Image& img = image("Pic", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}, kWhite);
    img.sprite = "halves";
    render();
    // The picture covers rows 16 to 55 with its seam at row 36; both samples keep eleven rows away
    // from it.
    EXPECT_GT(at(64, 25).r, 250);  // upper half red
    EXPECT_LT(at(64, 25).b, 5);
    EXPECT_GT(at(64, 47).b, 250);  // lower half blue
    img.color = Vec4(0.5f, 1.0f, 1.0f, 1.0f);
    render();
    EXPECT_NEAR(at(64, 25).r, 128, 2);
    EXPECT_EQ(warnings_with("halves"), 0);
}

TEST_F(UiCanvas, PreserveAspectFitsTheSpriteInItsRect) {
    sprite("wide", 8, 4, {255, 255, 255, 255}, {255, 255, 255, 255});
    Image& img = image("Pic", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}, kWhite);
    img.sprite = "wide";
    img.preserve_aspect = true;
    render();
    // 40 x 40 px rect from (44, 16); the 2:1 picture fills its middle 40 x 20.
    EXPECT_FALSE(black(64, 36));
    // The rect covers rows 16 to 55 and the fitted picture rows 26 to 45, so 18 and 54 fall in the
    // empty bars. Column 45, just inside the left edge, shows that the full width is used.
    EXPECT_TRUE(black(64, 18));
    EXPECT_TRUE(black(64, 54));
    EXPECT_FALSE(black(45, 36));
}

TEST_F(UiCanvas, MissingOrUnsafeSpriteWarnsOnceAndDrawsPlain) {
    Image& a = image("A", {0, 0.5f}, {0, 0.5f}, {0, 0}, {400, 400}, kRed);
    a.sprite = "no_such_picture";
    Image& b = image("B", {1, 0.5f}, {1, 0.5f}, {0, 0}, {400, 400}, kGreen);
    // This name climbs out of the sprite folder and ends like a missing picture: one warning, then
    // the image's plain colour.
    b.sprite = "../fonts/LICENSE";
    render();
    // Without a memory of the failure, this second draw would bring each count to 2.
    render();
    EXPECT_EQ(warnings_with("no_such_picture"), 1);
    EXPECT_EQ(warnings_with("../fonts/LICENSE"), 1);
    EXPECT_GT(at(5, 36).r, 250);
    EXPECT_GT(at(kW - 5, 36).g, 250);
}

TEST(UiSpriteNames, StayInsideTheSpriteFolder) {
    for (const char* ok : {"pill", "ui/pill", "characters/hero_1", "bg.season"})
        EXPECT_TRUE(UiSpriteCache::safe_name(ok)) << ok;
    // The ".." in "ui/../../x" follows a good first part, so a check of the start of the name
    // alone is not enough. A dot inside a part, as in "bg.season" above, is allowed.
    for (const char* bad : {"", "..", "../x", "ui/../../x", "/etc/passwd", "ui//x", "ui/", "./x",
                            "c:x", "a\\b", "a\nb"})
        EXPECT_FALSE(UiSpriteCache::safe_name(bad)) << bad;
}

TEST_F(UiCanvas, SpritesInSubfoldersLoad) {
    // write_png() creates no folders, and the fixture makes only the top one.
    std::filesystem::create_directories(sprites / "ui");
    write_png(sprites / "ui" / "pill.png", 2, 2, [](int, int) { return Rgba{0, 0, 255, 255}; });
    image("Pill", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}, kWhite).sprite = "ui/pill";
    render();
    EXPECT_GT(at(64, 36).b, 250);
    EXPECT_EQ(warnings_with("ui/pill"), 0);
}

TEST_F(UiCanvas, CanvasesDrawBySortOrderThenCreation) {
    image("Low", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1280, 720}, kRed);
    // The second canvas is created later and would win a tie, so red on top can only come from the
    // sort order.
    canvas->sort_order = 1;
    Object& second = engine.create_object("Second");
    Canvas& c2 = second.add<Canvas>();
    image("High", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1280, 720}, kGreen, &second);
    render();
    EXPECT_GT(at(64, 36).r, 250) << "sort order 1 covers sort order 0";
    c2.sort_order = 1;
    render();
    EXPECT_GT(at(64, 36).g, 250) << "equal orders: the later canvas covers";
}

TEST_F(UiCanvas, ToggleShowsACheckMarkOrItsOnSprite) {
    // The box has no red, so counting pixels with red above 100 counts the mark alone. Both loops
    // scan columns 0 to 39 and rows 16 to 55, which is the whole box.
    Image& box = image("Box", {0, 0.5f}, {0, 0.5f}, {0, 0}, {400, 400}, Vec4(0, 0, 0.5f, 1));
    Toggle& t = box.object().add<Toggle>();
    render();
    int marked_off = 0;
    for (int y = 16; y < 56; ++y)
        for (int x = 0; x < 40; ++x) marked_off += at(x, y).r > 100 ? 1 : 0;
    t.set_without_notify(true);
    render();
    int marked_on = 0;
    for (int y = 16; y < 56; ++y)
        for (int x = 0; x < 40; ++x) marked_on += at(x, y).r > 100 ? 1 : 0;
    EXPECT_EQ(marked_off, 0);
    EXPECT_GT(marked_on, 20) << "a light mark over the dark box";
    EXPECT_EQ(ink(41, 0, kW - 1, kH - 1), 0) << "the mark stays inside the toggle";

    sprite("switch", 4, 4, {0, 0, 255, 255}, {0, 0, 255, 255});
    // The image names only "switch"; while the toggle is on, the picture with "_on" added to that
    // name is drawn instead.
    sprite("switch_on", 4, 4, {0, 255, 0, 255}, {0, 255, 0, 255});
    box.sprite = "switch";
    // The dark blue tint has no green and would turn the green on-sprite black.
    box.color = kWhite;
    render();
    EXPECT_GT(at(20, 36).g, 250);
    EXPECT_EQ(at(20, 20).r, 0) << "no check mark over an on-sprite";
    t.set_without_notify(false);
    render();
    EXPECT_GT(at(20, 36).b, 250);
}

TEST_F(UiCanvas, JoystickKnobFollowsTheDeflection) {
    RectTransform& zone = element("Movement", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600});
    zone.object().add<Joystick>();
    // Gives the mean column of the pixels with red above 110, or -1 if there are none, which the
    // idle check below rejects.
    auto knob_x = [&] {
        // Centre of the brightest pixels (the knob is drawn over the base).
        double sx = 0, n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (at(x, y).r > 110) {
                    sx += x;
                    ++n;
                }
        return n > 0 ? sx / n : -1.0;
    };
    render();
    const double idle = knob_x();
    // The zone spans columns 34 to 93, whose mean is 63.5.
    EXPECT_NEAR(idle, 63.5, 1.5);
    EXPECT_GT(ink(34, 6, 93, 65), 0);
    // The override is addressed by the object's name. render() runs no engine frame, so one is run
    // between the override and the draw.
    engine.input().set_joystick_override("Movement", Vec2(1.0f, 0.0f));
    engine.frame(0.016);
    render();
    EXPECT_GT(knob_x(), idle + 20.0);
}

TEST_F(UiCanvas, BatchesBreakOnlyOnTextureChange) {
    for (int i = 0; i < 5; ++i) image("Tile", {0, 0}, {0, 0}, {i * 200.0f, 0}, {100, 100}, kRed);
    render();
    EXPECT_EQ(renderer->last_draw_calls(), 1);

    // Panels with labels: the panels use the font atlas's white texel, so one batch after the
    // first panel.
    for (int i = 0; i < 5; ++i) {
        Image& panel = image("Panel", {0, 1}, {0, 1}, {i * 200.0f, 0}, {180, 100}, kGreen);
        panel.object().add<Text>().text = "Level";
    }
    render();
    // The tiles and the first panel share one batch; the first label switches to the atlas, and
    // all later panels and labels stay with it.
    EXPECT_EQ(renderer->last_draw_calls(), 2);
    // Column 21 belongs to the second panel (columns 20 to 37), the first one drawn from the
    // atlas.
    EXPECT_GT(at(21, 1).g, 250) << "a panel drawn from the atlas is still plain green";

    sprite("pic", 2, 2, {255, 255, 255, 255}, {255, 255, 255, 255});
    image("Pic", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, kWhite).sprite = "pic";
    render();
    EXPECT_EQ(renderer->last_draw_calls(), 3);
}

TEST_F(UiCanvas, FrameOfAnotherSizeStretchesTheInterface) {
    image("corner", {0, 1}, {0, 1}, {0, 0}, {640, 360}, kRed);  // the top-left quarter
    // Only the engine's screen grows, to 256 x 144; render() still draws into 128 x 72. The image
    // must shrink with the screen and end at column 64. Unstretched, it would reach column 66 as
    // well.
    engine.screen_width = kW * 2;
    engine.screen_height = kH * 2;
    render();
    EXPECT_GT(at(kW / 4, kH / 4).r, 250);
    EXPECT_TRUE(black(kW / 2 + 2, kH / 4));
}

}  // namespace

// A panel that came in with a transition and is hidden is inactive at once (a touch there
// reaches the button behind it), while the frames of the next fifth of a second still show it
// fading and shrinking where it was, on unscaled time. Hidden before it was ever on screen, it
// leaves nothing behind.
TEST_F(UiCanvas, AHiddenPanelLeavesFadingAndShrinkingAndTakesNoTouch) {
    // Opaque black adds nothing to ink(), yet its button can take the touch.
    Image& behind = image("Behind", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1280, 720},
                          Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    behind.object().add<Button>();
    Image& panel = image("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 400}, kWhite);
    panel.object().add<Button>();
    panel.object().add<UiAppear>();
    engine.activate_pending();
    for (int i = 0; i < 4; ++i) engine.frame(0.1);  // in, and on screen
    engine.set_time_scale(0.0f);                    // paused: the leave still plays

    panel.object().set_active(false);
    EXPECT_EQ(touch_target(engine, Vec2(64, 36)).object, &behind.object());
    render();
    EXPECT_EQ(at(64, 36).r, 255);
    // The panel covers columns 24 to 103, so column 24 is the first to turn black when it shrinks
    // towards its centre.
    EXPECT_EQ(at(24, 36).r, 255) << "full size at first";

    engine.frame(0.1);
    EXPECT_EQ(touch_target(engine, Vec2(64, 36)).object, &behind.object());
    render();
    // The wide range leaves the exact curve of the fade open.
    EXPECT_GT(at(64, 36).r, 60) << "still there after 0.1 s";
    EXPECT_LT(at(64, 36).r, 245) << "partly faded";
    EXPECT_TRUE(black(24, 36)) << "a little smaller";

    engine.frame(0.2);
    render();
    EXPECT_EQ(ink(0, 0, kW - 1, kH - 1), 0) << "gone after 0.3 s";

    Image& early = image("Early", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 400}, kWhite);
    early.object().add<UiAppear>();
    // Activated, but given neither a frame nor a draw before it is hidden, unlike the panel above.
    engine.activate_pending();
    early.object().set_active(false);
    render();
    EXPECT_EQ(ink(0, 0, kW - 1, kH - 1), 0) << "never on screen, so no leave";
}
