// A canvas routes touches to its buttons and toggles; keys tap buttons.
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "ui_fixture.h"

using namespace kvx;

namespace {

// One canvas with the button Play, covering x 100 to 300 and y 100 to 180. Its callbacks append to
// `events`, so a test checks both which callbacks ran and in what order.
class ButtonTouchTest : public UiTest {
protected:
    ButtonTouchTest() {
        root = &engine.create_object("Canvas");
        root->add<Canvas>();
        play = &make_button("Play", {100, 100, 200, 80});
        engine.activate_pending();
    }
    Button& make_button(const std::string& name, Rect r) {
        Object& o = engine.create_object(name, root);
        RectTransform& rt = o.add<RectTransform>();
        // With anchors and pivot all at zero, anchored_position is the rectangle's own corner, so
        // `r` reads directly as canvas coordinates.
        rt.anchor_min = rt.anchor_max = rt.pivot = {0, 0};
        rt.anchored_position = r.position();
        rt.size = r.size();
        Button& b = o.add<Button>();
        // The name is captured by value because the callbacks run long after this call's argument
        // is gone.
        b.on_press([this, name] { events.push_back(name + " press"); });
        b.on_release([this, name] { events.push_back(name + " release"); });
        b.on_click([this, name] { events.push_back(name + " click"); });
        return b;
    }
    using Events = std::vector<std::string>;

    Object* root = nullptr;
    Button* play = nullptr;
    Events events;
};

}  // namespace

// The finger moves but stays inside Play, so the lift counts as a click; the release is reported
// before it.
TEST_F(ButtonTouchTest, PressOnLandingClickOnLiftingInside) {
    begin(1, 150, 120);
    frame();
    EXPECT_TRUE(play->pressed);
    EXPECT_EQ(events, Events{"Play press"});
    move(1, 160, 130);
    frame();
    end(1, 160, 130);
    frame();
    EXPECT_FALSE(play->pressed);
    EXPECT_EQ(events, (Events{"Play press", "Play release", "Play click"}));
}

// The first finger lifts outside Play. The second is cancelled while still inside it, which shows
// that a cancelled touch never clicks, wherever it is.
TEST_F(ButtonTouchTest, LiftingElsewhereOrCancellingOnlyReleases) {
    begin(1, 150, 120);
    frame();
    move(1, 500, 500);
    frame();
    end(1, 500, 500);
    frame();
    begin(2, 150, 120);
    frame();
    touch(2, TouchPhase::Cancelled, 150, 120);
    frame();
    EXPECT_EQ(events, (Events{"Play press", "Play release", "Play press", "Play release"}));
}

// Over starts at x 150, so (200, 120) lies in both buttons and only the drawing order decides.
TEST_F(ButtonTouchTest, TheTopmostUsableButtonTakesTheTouch) {
    Button& over = make_button("Over", {150, 100, 200, 80});  // later: drawn on top
    engine.activate_pending();
    begin(1, 200, 120);
    frame();
    end(1, 200, 120);
    frame();
    EXPECT_EQ(events, (Events{"Over press", "Over release", "Over click"}));

    events.clear();
    // A button that is not interactable does not block either: the same touch now falls through to
    // Play behind it.
    over.interactable = false;
    begin(1, 200, 120);
    frame();
    end(1, 200, 120);
    frame();
    EXPECT_EQ(events, (Events{"Play press", "Play release", "Play click"}));

    events.clear();
    play->object().set_active(false);
    // x 120 is left of Over, so Play is the only button that could have answered here.
    begin(1, 120, 120);
    frame();
    end(1, 120, 120);
    frame();
    EXPECT_TRUE(events.empty()) << "a hidden button takes nothing";
}

TEST_F(ButtonTouchTest, APointerClickWorksAsATouch) {
    engine.input().queue_pointer_move(150, 120);
    // Press and release are both queued before a frame runs, and neither may be lost.
    engine.input().queue_pointer_button(PointerButton::Left, true);
    engine.input().queue_pointer_button(PointerButton::Left, false);
    frame(2);
    EXPECT_EQ(events, (Events{"Play press", "Play release", "Play click"}));
}

TEST_F(ButtonTouchTest, AFingerOnTheJoystickIsLeftToIt) {
    Object& stick_object = engine.create_object("Movement", root);
    Joystick& stick = stick_object.add<Joystick>();
    // The stick is created after Play and so lies in front; Play must not even report a press.
    stick.zone = {0, 0, 400, 400};  // over the button
    engine.activate_pending();
    begin(1, 150, 120);
    frame();
    end(1, 150, 120);
    frame();
    EXPECT_TRUE(events.empty());
}

// The key going down makes the whole tap within one frame. Letting it go adds nothing, so the
// count stays at three.
TEST_F(ButtonTouchTest, AKeyTapsItsButton) {
    play->key = Key::Space;
    engine.input().queue_key(Key::Space, true);
    frame();
    EXPECT_EQ(events, (Events{"Play press", "Play release", "Play click"}));
    engine.input().queue_key(Key::Space, false);
    frame();
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ButtonTouchTest, ATapFlipsAToggle) {
    Object& o = engine.create_object("Sound", root);
    RectTransform& rt = o.add<RectTransform>();
    rt.anchor_min = rt.anchor_max = rt.pivot = {0, 0};
    // The size is left at its default, which has to reach the tap at (650, 150), 50 units in from
    // this corner on both axes.
    rt.anchored_position = {600, 100};
    Toggle& toggle = o.add<Toggle>();
    std::vector<bool> seen;
    toggle.add_handler([&](bool on) { seen.push_back(on); });
    engine.activate_pending();
    for (int i = 0; i < 2; ++i) {
        begin(1, 650, 150);
        frame();
        end(1, 650, 150);
        frame();
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// Hiding the canvas releases the button at once, with no frame in between. The finger is still
// down when the canvas returns, but its press is over, so lifting inside Play does not click.
TEST_F(ButtonTouchTest, HidingTheCanvasReleasesAHeldButton) {
    begin(1, 150, 120);
    frame();
    root->set_active(false);
    EXPECT_FALSE(play->pressed);
    root->set_active(true);
    end(1, 150, 120);
    frame();
    EXPECT_EQ(events, (Events{"Play press", "Play release"}));
}
