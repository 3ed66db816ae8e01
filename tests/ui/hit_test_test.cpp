// A touch reaches the front-most element under it over every canvas, the joystick included; a
// full-screen panel blocks everything behind it, for fingers and for the keys that stand in for
// them.
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "ui_fixture.h"

using namespace kvx;

namespace {

// Two canvases: the level's (sort order 0: a stick in the lower left, a jump button, a pause
// panel over all of it that starts hidden) and one in front (sort order 5: a small hint button
// over the jump button). A third canvas, created first but with the highest order, holds a
// hidden full-screen shade.
class HitTestTest : public UiTest {
protected:
    // The canvases are made with sort orders 5, 9 and 0, in that sequence, so creation order alone
    // would give the wrong front-most element.
    HitTestTest() {
        front = &make_canvas("Front", 5);
        shade_canvas = &make_canvas("ShadeCanvas", 9);
        level = &make_canvas("Level", 0);
        Object& controls = engine.create_object("Controls", level);
        stick = &place(engine.create_object("Movement", &controls), {0, 0, 500, 400})
                     .add<Joystick>();
        // The stick tests drag by 100 units, the same as this range, to bring the value close to
        // its full 1.
        stick->handle_range = 100.0f;
        make_button("Jump", &controls, {1100, 40, 140, 140});
        // Both spans x 400 to 600 and y 300 to 500, the stick ends at (500, 400) and Hint starts
        // at (450, 350). So (450, 320) lies in Both and the stick, while (480, 380) lies in all
        // three.
        make_button("Both", &controls, {400, 300, 200, 200});  // under Hint, partly in the stick
        // The panel is itself a button, so a tap on its bare area is recorded as a click on Pause.
        // Resume is its child: it lies in front of the panel and is hidden along with it.
        pause = &make_button("Pause", level, {0, 0, 1280, 720}).object();  // backdrop button
        make_button("Resume", pause, {540, 300, 200, 100});
        pause->set_active(false);
        make_button("Hint", front, {450, 350, 100, 100});
        Object& toggle = place(engine.create_object("Switch", front), {900, 500, 80, 40});
        toggle.add<Toggle>();
        shade = &make_button("Shade", shade_canvas, {0, 0, 1280, 720}).object();
        shade->set_active(false);
        engine.activate_pending();
    }

    Object& make_canvas(const std::string& name, int order) {
        Object& o = engine.create_object(name);
        o.add<Canvas>().sort_order = order;
        return o;
    }
    // Puts `o` at `r` in canvas coordinates, by zero anchors and pivot, and returns it so that the
    // caller can add the element in the same expression.
    Object& place(Object& o, Rect r) {
        RectTransform& rt = o.add<RectTransform>();
        rt.anchor_min = rt.anchor_max = rt.pivot = {0, 0};
        rt.anchored_position = r.position();
        rt.size = r.size();
        return o;
    }
    Button& make_button(const std::string& name, Object* parent, Rect r) {
        Button& b = place(engine.create_object(name, parent), r).add<Button>();
        b.on_click([this, name] { clicks.push_back(name); });
        return b;
    }
    // Asks the hit test directly, without sending a touch or running a frame.
    std::string target_at(Vec2 p) {
        const TouchTarget t = touch_target(engine, p);
        return t.object ? t.object->name() : "none";
    }
    // The frame between landing and lifting lets the press be handled before the release arrives.
    void tap(float x, float y) {
        begin(3, x, y);
        frame();
        end(3, x, y);
        frame();
    }

    Object* front = nullptr;
    Object* shade_canvas = nullptr;
    Object* level = nullptr;
    Object* pause = nullptr;
    Object* shade = nullptr;
    Joystick* stick = nullptr;
    std::vector<std::string> clicks;
};

}  // namespace

// Each row names a point and the element expected there. The points repeat with the panel or shade
// shown, so the same spot changes hands: (480, 380) goes from Hint to Shade, and (600, 340) from
// Resume to Shade.
TEST_F(HitTestTest, TheFrontMostElementUnderTheTouchGetsIt) {
    struct Case {
        const char* name;
        bool paused;
        bool shaded;
        Vec2 at;
        const char* target;
    };
    const Case cases[] = {
        {"the stick's zone", false, false, {100, 100}, "Movement"},
        {"a button over the stick", false, false, {450, 320}, "Both"},
        {"a higher canvas over a lower one", false, false, {480, 380}, "Hint"},
        {"a toggle", false, false, {920, 510}, "Switch"},
        {"nothing there", false, false, {800, 100}, "none"},
        {"the panel over the stick", true, false, {100, 100}, "Pause"},
        {"the panel over a button", true, false, {1150, 100}, "Pause"},
        {"the panel's own button", true, false, {600, 340}, "Resume"},
        {"a higher canvas still over the panel", true, false, {480, 380}, "Hint"},
        {"a full-screen shade over every canvas", true, true, {480, 380}, "Shade"},
        {"the shade over the panel's button", true, true, {600, 340}, "Shade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are set for every row, so no row depends on what the one before left showing.
        pause->set_active(c.paused);
        shade->set_active(c.shaded);
        EXPECT_EQ(target_at(c.at), c.target);
    }
}

// A click list with exactly one name per tap also proves that the covered button stayed silent,
// not just that the front one answered.
TEST_F(HitTestTest, OnlyTheFrontMostButtonIsPressedAndClicked) {
    tap(480, 380);  // Hint over Both
    EXPECT_EQ(clicks, std::vector<std::string>{"Hint"});
    pause->set_active(true);
    clicks.clear();
    tap(1150, 100);  // Jump, behind the panel: the backdrop swallows it
    tap(600, 340);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Pause", "Resume"}));
}

// First shows that the drag does move the stick, so that the zero values under the panel mean
// something.
TEST_F(HitTestTest, TheStickTakesNoFingerAndNoKeyBehindAFullScreenPanel) {
    begin(1, 100, 100);
    frame();
    move(1, 100, 200);
    frame();
    EXPECT_GT(stick->value().y, 0.9f) << "the finger on the stick";
    end(1, 100, 200);
    frame();

    pause->set_active(true);
    begin(1, 100, 100);
    frame();
    move(1, 100, 200);
    frame();
    EXPECT_EQ(stick->value(), Vec2(0.0f)) << "the panel has the finger";
    EXPECT_FALSE(stick->pressed());
    // The finger is lifted before the key goes down, so only the key could move the stick from
    // here on.
    end(1, 100, 200);
    engine.input().queue_key(Key::Up, true);
    frame(2);
    EXPECT_EQ(stick->value(), Vec2(0.0f)) << "nor do the arrows move it";

    // Up is still held from before and is not pressed again: a covered stick ignores the key but
    // does not use it up.
    pause->set_active(false);
    frame();
    EXPECT_EQ(stick->value(), Vec2(0.0f, 1.0f)) << "the arrows again once the panel is gone";
    engine.input().queue_key(Key::Up, false);
    frame();
}

// Under the panel Space clicks nothing at all: Jump is covered, and the panel in front does not
// inherit Jump's key.
TEST_F(HitTestTest, AButtonKeyTapsOnlyAButtonNothingCovers) {
    engine.find_object("Jump")->get<Button>()->key = Key::Space;
    engine.input().queue_key(Key::Space, true);
    frame();
    engine.input().queue_key(Key::Space, false);
    frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"Jump"});
    pause->set_active(true);
    clicks.clear();
    engine.input().queue_key(Key::Space, true);
    frame();
    engine.input().queue_key(Key::Space, false);
    frame();
    EXPECT_TRUE(clicks.empty()) << "Space under the pause panel";
}

// While a service holds the input, the ordinary queries report nothing and the raw ones still
// report everything. The hold hides state without dropping it, so a key pressed during the hold
// shows as held once it ends.
TEST_F(HitTestTest, AServicePanelHoldsEveryTouchAndKeyFromTheGame) {
    engine.input().set_held_by_service(true);
    begin(1, 100, 100);
    engine.input().queue_key(Key::Up, true);
    engine.input().queue_back_key();
    frame();
    EXPECT_FALSE(engine.input().back_key_released());
    EXPECT_TRUE(engine.input().raw_back_key_released());
    move(1, 100, 200);
    frame();
    EXPECT_EQ(stick->value(), Vec2(0.0f));
    EXPECT_TRUE(engine.input().touches().empty());
    EXPECT_EQ(engine.input().raw_touches().size(), 1u) << "the panel still reads the finger";
    EXPECT_FALSE(engine.input().key_held(Key::Up));
    // The finger is gone before the hold ends, so only the key is left to show up afterwards.
    end(1, 100, 200);
    frame();
    engine.input().set_held_by_service(false);
    frame();
    EXPECT_TRUE(engine.input().key_held(Key::Up)) << "the key is still down once released";
}

// Readers of raw fingers outside the interface (the map drag, a tap on an enemy, scenery that
// follows a finger) take only the fingers that landed on free screen.
TEST_F(HitTestTest, FreeTouchesAreOnlyTheFingersThatLandedOffTheInterface) {
    struct Case {
        const char* name;
        bool paused;
        Vec2 at;
        // True when the finger belongs to the readers outside the interface.
        bool theirs;
    };
    const Case cases[] = {
        {"free screen", false, {800, 100}, true},
        {"a button", false, {1150, 100}, false},
        {"the stick", false, {100, 100}, false},
        {"the open panel's button", true, {600, 340}, false},
        {"free screen behind the full-screen panel", true, {800, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pause->set_active(c.paused);
        // Made anew for each row, since it remembers between updates where a finger landed.
        FreeTouches fingers;
        begin(1, c.at.x, c.at.y);
        frame();
        EXPECT_EQ(fingers.update(engine, engine.input().touches()).size(), c.theirs ? 1u : 0u);
        // (810, 120) is free screen when the panel is hidden, so a finger that began on Jump would
        // now be counted if its present position decided.
        move(1, 810, 120);  // drags on over free screen
        frame();
        EXPECT_EQ(fingers.update(engine, engine.input().touches()).size(), c.theirs ? 1u : 0u)
            << "a finger stays with whoever it landed on";
        end(1, 810, 120);
        frame();
        // A free finger is still handed over in the frame of its lift, so a reader can see it end;
        // one frame later the list is empty.
        EXPECT_EQ(fingers.update(engine, engine.input().touches()).size(), c.theirs ? 1u : 0u);
        frame();
        EXPECT_TRUE(fingers.update(engine, engine.input().touches()).empty());
    }
}
