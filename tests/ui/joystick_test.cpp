// The "Movement" stick: fingers in its zone, keys, gamepad, the override, press and release.
#include <string>
#include <vector>

#include "platform/ui/joystick.h"
#include "ui_fixture.h"

using namespace kvx;

namespace {

// Builds one stick and logs its press and release callbacks in order, so a test can see a repeated
// or missing notification as well as the final state.
class JoystickTest : public UiTest {
protected:
    JoystickTest() {
        Object& o = engine.create_object("Movement");
        stick = &o.add<Joystick>();
        stick->zone = {0, 0, 400, 300};  // bottom-left corner of the screen
        // The drag length in pixels that gives full deflection: 50 pixels read as 0.5.
        stick->handle_range = 100;
        stick->on_press([this] { events.push_back("press"); });
        stick->on_release([this] { events.push_back("release"); });
        engine.activate_pending();
    }
    // Reads by name through the engine rather than through `stick`, so the lookup is exercised
    // along with the value.
    Vec2 value() { return joystick_value(engine, "Movement"); }

    Joystick* stick = nullptr;
    std::vector<std::string> events;
};

}  // namespace

TEST_F(JoystickTest, FoundByNameAndCentredWhenUntouched) {
    EXPECT_EQ(find_joystick(engine, "Movement"), stick);
    EXPECT_EQ(find_joystick(engine, "Aim"), nullptr);
    // A missing stick reads as centred, so this call needs no null check, unlike `find_joystick`.
    EXPECT_EQ(joystick_value(engine, "Aim"), Vec2(0, 0));
    frame();
    EXPECT_EQ(value(), Vec2(0, 0));
    EXPECT_FALSE(stick->pressed());
}

TEST_F(JoystickTest, DragFromWhereTheFingerLandsClampedToTheUnitCircle) {
    begin(1, 200, 150);
    frame();
    EXPECT_EQ(value(), Vec2(0, 0)) << "landing is no deflection";
    EXPECT_TRUE(stick->pressed());

    struct Case {
        Vec2 at;
        Vec2 expected;
    };
    // Offsets are taken from the landing point (200, 150), with y upwards. (200, 70) is 80 pixels
    // down, hence -0.8. (400, 350) is 200 both ways, cut back to length 1, hence 0.7071 on each
    // axis.
    const Case cases[] = {
        {{250, 150}, {0.5f, 0}},
        {{200, 70}, {0, -0.8f}},
        {{500, 150}, {1, 0}},              // beyond the range: limited
        {{400, 350}, {0.7071f, 0.7071f}},  // out of the zone still counts once owned
    };
    // One unbroken drag runs through the cases, so a stick that measured from the previous
    // position would fail from the second case on.
    for (const Case& c : cases) {
        move(1, c.at.x, c.at.y);
        frame();
        EXPECT_NEAR(value().x, c.expected.x, 1e-3f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(value().y, c.expected.y, 1e-3f) << c.at.x << "," << c.at.y;
    }

    end(1, 400, 350);
    frame();
    EXPECT_EQ(value(), Vec2(0, 0));
    EXPECT_FALSE(stick->pressed());
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));
}

TEST_F(JoystickTest, ATouchThatBeginsOutsideTheZoneIsIgnored) {
    begin(1, 800, 150);
    frame();
    move(1, 200, 150);  // dragged into the zone afterwards
    frame();
    // Had the stick taken the finger when it entered the zone at (200, 150), this further 50
    // pixels would read as 0.5.
    move(1, 250, 150);
    frame();
    EXPECT_EQ(value(), Vec2(0, 0));
    EXPECT_FALSE(stick->pressed());
    EXPECT_TRUE(events.empty());
}

TEST_F(JoystickTest, TheFirstFingerInTheZoneOwnsItUntilItLifts) {
    begin(1, 100, 100);
    frame();
    begin(2, 300, 100);  // a second finger in the zone
    frame();
    // Both moves reach the same frame. Finger 2 travels 80 pixels right, which would show as 0.8
    // in x if it counted; finger 1 travels 50 up, giving y 0.5.
    move(2, 380, 100);
    move(1, 100, 150);
    frame();
    EXPECT_NEAR(value().y, 0.5f, 1e-5f);
    EXPECT_EQ(value().x, 0.0f) << "the second finger does not move it";
    EXPECT_EQ(stick->touch_id(), 1);

    end(1, 100, 150);
    frame();
    EXPECT_EQ(value(), Vec2(0, 0));
    move(2, 390, 100);
    frame();
    EXPECT_EQ(value(), Vec2(0, 0)) << "a finger already down does not take over";
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));
}

TEST_F(JoystickTest, KeysAndGamepadDriveTheSameStick) {
    Input& in = engine.input();
    // One letter key and one arrow key combine into a single direction. Up and right together are
    // (1, 1), shortened to length 1 like a drag.
    in.queue_key(Key::W, true);
    in.queue_key(Key::Right, true);
    frame();
    EXPECT_NEAR(value().x, 0.7071f, 1e-3f);
    EXPECT_NEAR(value().y, 0.7071f, 1e-3f);
    EXPECT_TRUE(stick->pressed());
    in.queue_key(Key::W, false);
    in.queue_key(Key::Right, false);
    frame();
    EXPECT_EQ(value(), Vec2(0, 0));

    in.queue_gamepad_stick(-1, 0);
    frame();
    EXPECT_EQ(value(), Vec2(-1, 0));
    // A deflection this small, about 0.07 long, reads as exactly zero and therefore also releases
    // the stick.
    in.queue_gamepad_stick(0.05f, 0.05f);
    frame();
    EXPECT_EQ(value(), Vec2(0, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release", "press", "release"}));
}

TEST_F(JoystickTest, OverrideWinsAndHoldsUntilCleared) {
    begin(1, 200, 150);
    frame();
    // An override is returned as given: this one is slightly longer than 1 and is not cut back to
    // the circle.
    stick->set_override(0.25f, -1.0f);
    move(1, 300, 150);
    frame();
    EXPECT_EQ(value(), Vec2(0.25f, -1.0f));
    frame(10);
    EXPECT_EQ(value(), Vec2(0.25f, -1.0f));

    // A zero override is still an override. It hides the finger's full deflection and counts as
    // letting go, which is where the "release" in the log comes from.
    engine.input().set_joystick_override("Movement", {0, 0});  // the runner's `joystick 0 0`
    frame();
    EXPECT_EQ(value(), Vec2(0, 0));
    EXPECT_FALSE(stick->pressed());

    // Also clears the override that was set by name through the input. The finger is 100 pixels
    // from where it landed, so the value returns to (1, 0) with a second press.
    stick->clear_override();
    frame();
    EXPECT_EQ(value(), Vec2(1, 0)) << "back to the finger, still down";
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release", "press"}));
}

TEST_F(JoystickTest, ReadFromAPhysicsStepSeesThisFramesInput) {
    // Samples the stick in the physics step; a value left from the previous frame would show up as
    // (0, 0).
    struct Reader : Behaviour {
        KVX_BEHAVIOUR(Reader)
        std::vector<Vec2> seen;
        void physics_step() override { seen.push_back(joystick_value(engine(), "Movement")); }
    };
    Reader& r = engine.create_object("reader").add<Reader>();
    engine.activate_pending();
    engine.input().set_joystick_override("Movement", {0, 1});
    // A 0.02 s frame runs exactly one physics step here, which gives the single sample expected
    // below.
    engine.frame(0.02);
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0], Vec2(0, 1));
}

TEST_F(JoystickTest, HiddenStickDropsItsFinger) {
    begin(1, 200, 150);
    frame();
    move(1, 250, 150);
    frame();
    stick->object().set_active(false);
    frame();
    EXPECT_EQ(value(), Vec2(0, 0));
    stick->object().set_active(true);
    // The finger is now 100 pixels from its landing point and would read as (1, 0) if the stick
    // had kept it while hidden.
    move(1, 300, 150);
    frame();
    EXPECT_EQ(value(), Vec2(0, 0)) << "the finger must land again";
}
