// The interface's short animations: a drawn scale that carries the children, and pop, shake,
// flash, appear and brief notices that run while the game is paused and leave their element as
// they found it.
#include <functional>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_motion.h"
#include "ui_fixture.h"

using namespace kvx;

namespace {

// A 400 x 200 panel in the middle of the canvas holds a child in its top-right corner. The child
// carries both a text and an image, so one object can show changes of place, scale and colour.
class MotionTest : public UiTest {
protected:
    MotionTest() {
        Object& root = engine.create_object("Canvas");
        root.add<Canvas>().reference_resolution = {1280, 720};
        panel = &engine.create_object("Panel", &root);
        RectTransform& p = panel->add<RectTransform>();
        p.size = {400, 200};
        Object& inside = engine.create_object("Inside", panel);
        child = &inside.add<RectTransform>();
        child->anchor_min = child->anchor_max = child->pivot = {1, 1};
        child->anchored_position = {-10, -10};
        child->size = {100, 50};
        text = &inside.add<Text>();
        image = &inside.add<Image>();
        text->color = {1, 1, 1, 1};
        image->color = {0.2f, 0.4f, 0.6f, 0.9f};
        engine.activate_pending();
        engine.set_time_scale(0.0f);  // paused: every animation still plays
    }
    RectTransform& rt() { return *panel->get<RectTransform>(); }

    Object* panel = nullptr;
    RectTransform* child = nullptr;
    Text* text = nullptr;
    Image* image = nullptr;
};

}  // namespace

TEST_F(MotionTest, ADrawnScaleGrowsTheElementAboutItsPivotWithWhatIsInside) {
    // The panel's top-right corner is (840, 460); less the margin of 10 and the child's size, that
    // gives (730, 400).
    EXPECT_EQ(child->canvas_rect(), (Rect{730, 400, 100, 50}));
    rt().scale = Vec2(1.5f);
    EXPECT_EQ(rt().canvas_rect(), (Rect{340, 210, 600, 300}));
    // The child keeps its corner of the grown panel, and grows with it.
    EXPECT_EQ(child->canvas_rect(), (Rect{775, 420, 150, 75}));
    EXPECT_EQ(child->total_scale(), Vec2(1.5f));
}

TEST_F(MotionTest, EachAnimationEndsWithinItsTimeAndPutsTheElementBack) {
    // Copies taken before any animation starts; the exact comparisons below need the untouched
    // values.
    const Vec2 rest_position = child->anchored_position;
    const Vec4 rest_text = text->color;
    const Vec4 rest_image = image->color;
    struct Case {
        const char* what;
        std::function<void()> start;
        std::function<bool()> moved;  // the element shows the animation now
        float seconds;                // it is over by then
    };
    Object& inside = child->object();
    UiPop& pop = inside.add<UiPop>();
    UiShake& shake = inside.add<UiShake>();
    UiFlash& flash = inside.add<UiFlash>();
    const Case cases[] = {
        {"pop", [&] { pop.Pop(); }, [&] { return child->scale.x > 1.05f; }, 0.3f},
        {"shake", [&] { shake.Shake(); },
         [&] { return child->anchored_position.x != rest_position.x; }, 0.45f},
        {"flash", [&] { flash.Flash(); },
         [&] { return text->color != rest_text && image->color.w == rest_image.w; }, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.start();
        // Sampled right after the start and then after each of ten frames, because a single sample
        // could fall where a shake crosses its resting place.
        bool seen = c.moved();
        for (int i = 0; i < 10; ++i) {
            frame();
            seen = seen || c.moved();
        }
        EXPECT_TRUE(seen);
        // These frames come on top of the ten above: for the pop 10 + 18 = 28 frames, about 0.47 s
        // after its start.
        frame(static_cast<int>(c.seconds * 60.0f));
        // Compared exactly, since a small remainder would add up over repeated animations. Every
        // field is checked after every case, so one animation cannot leave a trace for the next.
        EXPECT_EQ(child->scale, Vec2(1.0f));
        EXPECT_EQ(child->anchored_position, rest_position);
        EXPECT_EQ(text->color, rest_text);
        EXPECT_EQ(image->color, rest_image);
    }
    EXPECT_FALSE(pop.playing() || shake.playing() || flash.playing());
}

// The child's pivot is its top-right corner; a pop still swells it about its middle.
TEST_F(MotionTest, APopSwellsAboutTheMiddle) {
    UiPop& pop = child->object().add<UiPop>();
    const Vec2 middle = child->canvas_rect().center();
    pop.Pop();
    frame(5);
    EXPECT_GT(child->canvas_rect().width, 100.0f);
    // Scaling about the pivot alone would drag the middle along: at 1.1 times the size, with the
    // right edge fixed at 830, the centre would go from 780 to 775. The pop has to make up for
    // that shift.
    EXPECT_NEAR(child->canvas_rect().center().x, middle.x, 1e-3f);
    EXPECT_NEAR(child->canvas_rect().center().y, middle.y, 1e-3f);
}

TEST_F(MotionTest, HidingMidwayPutsTheElementBackAtOnce) {
    Object& inside = child->object();
    UiShake& shake = inside.add<UiShake>();
    UiFlash& flash = inside.add<UiFlash>();
    const Vec2 rest = child->anchored_position;
    const Vec4 colour = text->color;
    shake.Shake();
    flash.Flash();
    frame(5);
    // No frame follows, so the values must be restored during this very call.
    inside.set_active(false);
    EXPECT_EQ(child->anchored_position, rest);
    EXPECT_EQ(text->color, colour);
}

TEST_F(MotionTest, APanelFadesAndGrowsInUnderAQuarterSecondEachTimeItIsShown) {
    UiAppear& appear = panel->add<UiAppear>();
    engine.activate_pending();
    // The second round shows that the animation plays again on a later showing, not just on the
    // first.
    for (int shown = 0; shown < 2; ++shown) {
        panel->set_active(false);
        panel->set_active(true);
        // The test adds no group itself; `UiAppear` has to supply the one it fades.
        const CanvasGroup* group = panel->get<CanvasGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_LT(group->alpha, 0.05f);
        EXPECT_LT(rt().scale.x, 1.0f);
        frame(6);
        EXPECT_GT(group->alpha, 0.3f);
        EXPECT_LT(group->alpha, 1.0f);
        frame(9);  // 0.25 s in all
        EXPECT_FALSE(appear.playing());
        EXPECT_EQ(group->alpha, 1.0f);
        EXPECT_EQ(rt().scale, Vec2(1.0f));
    }
}

// A stretched backdrop (a panel's dimmed screen) keeps covering the screen while what it holds
// grows in towards its middle.
TEST_F(MotionTest, AStretchedPanelKeepsItsCoverWhileItsContentGrowsIn) {
    // Anchors at opposite corners and a zero size make the panel exactly as large as the canvas,
    // so shrinking it would uncover the screen's edges.
    RectTransform& p = rt();
    p.anchor_min = {0, 0};
    p.anchor_max = {1, 1};
    p.size = {0, 0};
    child->anchor_min = child->anchor_max = child->pivot = {0.5f, 0.5f};
    child->anchored_position = {100, 0};
    panel->add<UiAppear>();
    engine.activate_pending();
    panel->set_active(false);
    panel->set_active(true);
    frame(2);
    EXPECT_EQ(p.canvas_rect(), (Rect{0, 0, 1280, 720}));
    const Rect c = child->canvas_rect();
    EXPECT_LT(c.width, 100.0f);
    // At rest the child's centre is 640 + 100 = 740. While the content is drawn smaller, that
    // offset of 100 shrinks too, which puts the centre between 640 and 740; its height stays at
    // 360.
    EXPECT_LT(c.center().x, 740.0f);
    EXPECT_GT(c.center().x, 640.0f);
    EXPECT_NEAR(c.center().y, 360.0f, 0.01f);
    frame(20);
    // With stretched anchors, a leftover here would leave the panel larger or smaller than the
    // screen.
    EXPECT_EQ(p.size, Vec2(0.0f));
    EXPECT_EQ(child->canvas_rect(), (Rect{690, 335, 100, 50}));
}

TEST_F(MotionTest, ABriefNoticeHidesItselfAndComesBackWhenShownAgain) {
    Object& inside = child->object();
    UiBriefly& notice = inside.add<UiBriefly>();
    // The fade follows the shown time: after 60 frames (1 s) the notice is still active, and after
    // 91 it is past 1.5 s and hidden.
    notice.shown_for = 1.0f;
    notice.fade = 0.5f;
    // Hiding and showing starts the notice's time with the settings above.
    inside.set_active(false);
    inside.set_active(true);
    frame(60);
    EXPECT_TRUE(inside.active_self());
    frame(31);
    EXPECT_FALSE(inside.active_self());
    EXPECT_EQ(child->scale, Vec2(1.0f));
    // Alpha and scale are back at full once it is hidden, so the next showing does not begin
    // faded.
    EXPECT_EQ(inside.get<CanvasGroup>()->alpha, 1.0f);
    inside.set_active(true);
    // Half a second into the second showing. Had the old time carried on, the notice would already
    // be hidden again.
    frame(30);
    EXPECT_TRUE(inside.active_self());
}
