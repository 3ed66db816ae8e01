// Frame input: touch phases and deltas, the pointer and its axes, keys, gamepad, overrides.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/input.h"

using namespace kvx;

namespace {

// Feeds an Input by hand: events go in through the queue calls, begin_frame publishes them, and
// the getters are read for the frame just begun. What shows in which frame is the point of most
// tests here, so the order of queueing and frame steps matters. The switches touch_as_pointer and
// pointer_as_touch govern the mirroring between finger and mouse, and some tests turn one off to
// watch the other side alone. The later tests cover keys, the axes that mix keys with the stick,
// and joystick overrides, which are set directly without a queue.
const Touch& only_touch(const Input& in) {
    // The count is checked on each call, so a test that reads several properties through this
    // helper also confirms each time that no second touch has appeared. The EXPECT does not
    // return, and front() needs a touch to be present.
    EXPECT_EQ(in.touches().size(), 1u);
    return in.touches().front();
}

}  // namespace

TEST(Touches, PhasesAcrossFrames) {
    Input in;
    in.touch_as_pointer = false;
    ASSERT_TRUE(in.queue_touch(7, TouchPhase::Began, 100, 50));
    EXPECT_TRUE(in.touches().empty()) << "events wait for the next frame";

    in.begin_frame();
    EXPECT_EQ(only_touch(in).phase, TouchPhase::Began);
    EXPECT_EQ(only_touch(in).position, Vec2(100, 50));
    EXPECT_EQ(only_touch(in).delta, Vec2(0, 0));

    // With no new event the touch stays in the list and turns from Began to Stationary.
    in.begin_frame();
    EXPECT_EQ(only_touch(in).phase, TouchPhase::Stationary);

    in.queue_touch(7, TouchPhase::Moved, 110, 45);
    in.queue_touch(7, TouchPhase::Moved, 130, 40);
    in.begin_frame();
    EXPECT_EQ(only_touch(in).phase, TouchPhase::Moved);
    // The delta runs from the last frame's position to the newest one: 130 - 100 = 30 and 40 - 50
    // = -10. Keeping just the last move would give (20, -5).
    EXPECT_EQ(only_touch(in).delta, Vec2(30, -10)) << "moves between two frames add up";
    EXPECT_EQ(only_touch(in).start_position, Vec2(100, 50));

    in.begin_frame();
    EXPECT_EQ(only_touch(in).phase, TouchPhase::Stationary);
    EXPECT_EQ(only_touch(in).delta, Vec2(0, 0));

    // A lift carries its own movement, here 131 - 130 = 1. The touch is still listed in the frame
    // that reports Ended and is gone in the one after.
    in.queue_touch(7, TouchPhase::Ended, 131, 40);
    in.begin_frame();
    EXPECT_EQ(only_touch(in).phase, TouchPhase::Ended);
    EXPECT_EQ(only_touch(in).delta, Vec2(1, 0));

    in.begin_frame();
    EXPECT_TRUE(in.touches().empty());
}

TEST(Touches, TapBetweenTwoFramesShowsBothPhases) {
    Input in;
    in.queue_touch(1, TouchPhase::Began, 10, 10);
    in.queue_touch(1, TouchPhase::Moved, 12, 10);
    in.queue_touch(1, TouchPhase::Ended, 12, 11);
    // The move is folded into the landing frame, hence (12, 10), but the lift is held back a
    // frame. Code that polls once a frame thus sees a quick tap both land and lift.
    in.begin_frame();
    EXPECT_EQ(only_touch(in).phase, TouchPhase::Began);
    EXPECT_EQ(only_touch(in).position, Vec2(12, 10));
    EXPECT_EQ(only_touch(in).delta, Vec2(0, 0)) << "a touch has no movement in its first frame";
    in.begin_frame();
    EXPECT_EQ(only_touch(in).phase, TouchPhase::Ended);
    EXPECT_EQ(only_touch(in).position, Vec2(12, 11));
    in.begin_frame();
    EXPECT_TRUE(in.touches().empty());
}

TEST(Touches, NonsenseEventsAreRefused) {
    Input in;
    EXPECT_FALSE(in.queue_touch(3, TouchPhase::Moved, 1, 1));
    EXPECT_FALSE(in.queue_touch(3, TouchPhase::Ended, 1, 1));
    EXPECT_FALSE(in.queue_touch(3, TouchPhase::Stationary, 1, 1));
    EXPECT_TRUE(in.queue_touch(3, TouchPhase::Began, 1, 1));
    EXPECT_TRUE(in.queue_touch(3, TouchPhase::Cancelled, 1, 1));
    // Acceptance is judged against the events queued so far, not against the last published frame:
    // no begin_frame has run yet, and the Cancelled above already counts.
    EXPECT_FALSE(in.queue_touch(3, TouchPhase::Ended, 1, 1)) << "already lifted";
    // The landing takes the first frame and the cancel the second.
    in.begin_frame();
    in.begin_frame();
    EXPECT_EQ(only_touch(in).phase, TouchPhase::Cancelled);
}

TEST(Touches, SeveralFingersKeepTheirLandingOrderAndIds) {
    Input in;
    // Finger 5 lands a frame before finger 2, so a list sorted by id would fail the index checks
    // below.
    in.queue_touch(5, TouchPhase::Began, 1, 1);
    in.begin_frame();
    in.queue_touch(2, TouchPhase::Began, 2, 2);
    in.queue_touch(5, TouchPhase::Moved, 3, 1);
    in.begin_frame();
    ASSERT_EQ(in.touches().size(), 2u);
    EXPECT_EQ(in.touches()[0].id, 5);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(in.touches()[1].id, 2);
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::Began);
    ASSERT_NE(in.find_touch(2), nullptr);
    // An id without a touch gives a null pointer, so callers must test the result.
    EXPECT_EQ(in.find_touch(9), nullptr);

    in.queue_touch(5, TouchPhase::Ended, 3, 1);
    in.begin_frame();
    in.begin_frame();
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].id, 2);
}

TEST(Touches, SameIdLandingAgainEndsTheOldTouchFirst) {
    Input in;
    in.queue_touch(1, TouchPhase::Began, 10, 10);
    in.begin_frame();
    // The old touch got no lift event, so the Input supplies one. The new landing waits a frame,
    // and readers do not see one touch leap from (10, 10) to (50, 50).
    in.queue_touch(1, TouchPhase::Began, 50, 50);
    in.begin_frame();
    EXPECT_EQ(only_touch(in).phase, TouchPhase::Ended);
    in.begin_frame();
    EXPECT_EQ(only_touch(in).phase, TouchPhase::Began);
    EXPECT_EQ(only_touch(in).start_position, Vec2(50, 50));
}

TEST(Pointer, ButtonsAndMouseAxis) {
    Input in;
    in.pointer_as_touch = false;
    // This position gets a frame of its own to serve as the baseline. The next frame then measures
    // 120 - 100 = 20 and 95 - 100 = -5 pixels.
    in.queue_pointer_move(100, 100);
    in.begin_frame();
    in.queue_pointer_move(120, 95);
    in.queue_pointer_button(PointerButton::Left, true);
    in.begin_frame();
    EXPECT_EQ(in.pointer_position(), Vec2(120, 95));
    EXPECT_TRUE(in.pointer_down());
    EXPECT_TRUE(in.pointer_held());
    EXPECT_FALSE(in.pointer_up());
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 2.0f) << "20 pixels times 0.1";
    EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -0.5f);
    EXPECT_FALSE(in.pointer_held(PointerButton::Right));

    // The press is reported for one frame, while held lasts until the release. The axis measures
    // movement per frame and falls back to 0.
    in.begin_frame();
    EXPECT_FALSE(in.pointer_down());
    EXPECT_TRUE(in.pointer_held());
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.0f);

    // A click between two frames: down in one, up in the next.
    in.queue_pointer_button(PointerButton::Left, false);
    // Each of the three queued changes gets its own frame. Merging them into the last state would
    // show one release and lose the click.
    in.queue_pointer_button(PointerButton::Left, true);
    in.queue_pointer_button(PointerButton::Left, false);
    in.begin_frame();
    EXPECT_TRUE(in.pointer_up());
    in.begin_frame();
    EXPECT_TRUE(in.pointer_down());
    in.begin_frame();
    EXPECT_TRUE(in.pointer_up());
    EXPECT_FALSE(in.pointer_held());
}

TEST(Pointer, TheFirstFingerDrivesThePointerWithoutAJumpOnTheAxis) {
    // Both mirroring switches keep their defaults, which are on, so a finger driving the pointer
    // could come back as a further touch. The last check excludes that.
    Input in;
    in.queue_pointer_move(0, 0);
    in.begin_frame();
    in.queue_touch(4, TouchPhase::Began, 300, 200);
    in.queue_touch(8, TouchPhase::Began, 900, 200);  // a second finger does not take the pointer
    in.begin_frame();
    EXPECT_TRUE(in.pointer_down());
    EXPECT_EQ(in.pointer_position(), Vec2(300, 200));
    // Taken as movement, the step from 0 to 300 would read 30.
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.0f) << "landing is not movement";

    in.queue_touch(4, TouchPhase::Moved, 340, 200);
    in.begin_frame();
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 4.0f);
    in.queue_touch(4, TouchPhase::Ended, 340, 200);
    in.begin_frame();
    EXPECT_TRUE(in.pointer_up());
    // Finger 4 is still listed in its Ended frame, beside finger 8, which is down.
    EXPECT_EQ(in.touches().size(), 2u) << "no extra touch made from the pointer";
}

TEST(Pointer, TheLeftButtonIsATouchOnDesktop) {
    Input in;
    in.touch_as_pointer = false;
    in.queue_pointer_move(50, 60);
    in.queue_pointer_button(PointerButton::Left, true);
    // The right button must not make a touch; only_touch would count two.
    in.queue_pointer_button(PointerButton::Right, true);
    in.begin_frame();
    const Touch& t = only_touch(in);
    EXPECT_EQ(t.id, Input::kPointerTouchId);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vec2(50, 60));

    in.queue_pointer_move(70, 60);
    in.begin_frame();
    EXPECT_EQ(only_touch(in).phase, TouchPhase::Moved);
    EXPECT_EQ(only_touch(in).delta, Vec2(20, 0));

    // Queue order decides here: the release comes before the move to (90, 60), so the touch ends
    // at (70, 60).
    in.queue_pointer_button(PointerButton::Left, false);
    in.queue_pointer_move(90, 60);  // moves with the button up are not a touch
    in.begin_frame();
    EXPECT_EQ(only_touch(in).phase, TouchPhase::Ended);
    EXPECT_EQ(only_touch(in).position, Vec2(70, 60));
    in.begin_frame();
    EXPECT_TRUE(in.touches().empty());
}

TEST(Keys, HeldDownUpAndTheBackKey) {
    Input in;
    in.queue_key(Key::Space, true);
    in.begin_frame();
    EXPECT_TRUE(in.key_down(Key::Space));
    EXPECT_TRUE(in.key_held(Key::Space));
    in.queue_key(Key::Space, false);
    in.begin_frame();
    EXPECT_TRUE(in.key_up(Key::Space));
    EXPECT_FALSE(in.key_held(Key::Space));
    EXPECT_FALSE(in.back_key_released());

    for (Key k : {Key::Escape, Key::Backspace}) {
        in.queue_key(k, true);
        in.begin_frame();
        EXPECT_FALSE(in.back_key_released()) << "the back key acts on release";
        in.queue_key(k, false);
        in.begin_frame();
        EXPECT_TRUE(in.back_key_released());
        in.begin_frame();
        EXPECT_FALSE(in.back_key_released());
    }
    // This call stands for a whole press: it reads as released in the next frame with no key going
    // down first.
    in.queue_back_key();
    in.begin_frame();
    EXPECT_TRUE(in.back_key_released());
}

TEST(Keys, Names) {
    EXPECT_EQ(key_from_name("left"), Key::Left);
    EXPECT_EQ(key_from_name("w"), Key::W);
    EXPECT_EQ(key_from_name("space"), Key::Space);
    EXPECT_EQ(key_from_name("backspace"), Key::Backspace);
    // Names are matched by case, and an unknown one gives no key instead of a default.
    EXPECT_EQ(key_from_name("Space"), std::nullopt);
    EXPECT_EQ(key_from_name(""), std::nullopt);
}

TEST(Axes, KeysWinOverTheStickAndUnknownNamesReadZero) {
    struct Case {
        std::vector<Key> keys;
        Vec2 stick;
        float horizontal, vertical;
    };
    // The stick's dead zone is 0.2. In the last row the stick (1, -1) is cut to length 1, which
    // leaves x at 0.7071, while W sets the vertical axis to 1.
    const Case cases[] = {
        {{}, {0, 0}, 0, 0},
        {{Key::Right}, {0, 0}, 1, 0},
        {{Key::A, Key::Up}, {0, 0}, -1, 1},
        {{Key::Left, Key::D}, {0, 0}, 0, 0},  // opposite keys cancel
        {{Key::S, Key::Down}, {0, 0}, 0, -1},
        {{}, {1, 0}, 1, 0},
        {{}, {0.1f, -0.15f}, 0, 0},       // inside the dead zone
        {{}, {0, -0.6f}, 0, -0.5f},       // rescaled past the dead zone: (0.6 - 0.2) / 0.8
        {{Key::W}, {1, -1}, 0.7071f, 1},  // a held key wins on its axis; the stick fills the other
    };
    for (const Case& c : cases) {
        // A fresh Input for each row keeps held keys from carrying over.
        Input in;
        for (Key k : c.keys) in.queue_key(k, true);
        in.queue_gamepad_stick(c.stick.x, c.stick.y);
        in.begin_frame();
        SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << "," << c.stick.y);
        EXPECT_NEAR(in.axis("Horizontal"), c.horizontal, 1e-4f);
        EXPECT_NEAR(in.axis("Vertical"), c.vertical, 1e-4f);
    }
    Input in;
    EXPECT_EQ(in.axis("Jump"), 0.0f);
}

TEST(JoystickOverrides, HeldPerNameAndLimitedToOneEachAxis) {
    Input in;
    EXPECT_FALSE(in.joystick_override("Movement"));
    in.set_joystick_override("Movement", {2.0f, -0.5f});
    in.begin_frame();
    in.begin_frame();
    ASSERT_TRUE(in.joystick_override("Movement"));
    // Each axis is limited by itself: x goes from 2 to 1 and y keeps -0.5. Scaling the vector by
    // its length would have shrunk y too. The two frames before this show that an override lasts
    // until it is cleared.
    EXPECT_EQ(*in.joystick_override("Movement"), Vec2(1.0f, -0.5f));
    EXPECT_FALSE(in.joystick_override("Aim"));
    in.clear_joystick_override("Movement");
    EXPECT_FALSE(in.joystick_override("Movement"));
}
