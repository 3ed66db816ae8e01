// How SDL's devices map to the game's input, and the real-time frame rhythm: pure logic.
#include "platform/window/input_mapping.h"

#include <gtest/gtest.h>

#include "platform/window/frame_pacer.h"

namespace {

using kvx::Key;

TEST(InputMapping, KeysByPosition) {
    const std::pair<SDL_Scancode, Key> table[] = {
        {SDL_SCANCODE_LEFT, Key::Left},
        {SDL_SCANCODE_RIGHT, Key::Right},
        {SDL_SCANCODE_UP, Key::Up},
        {SDL_SCANCODE_DOWN, Key::Down},
        {SDL_SCANCODE_W, Key::W},
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_S, Key::S},
        {SDL_SCANCODE_D, Key::D},
        {SDL_SCANCODE_SPACE, Key::Space},
        {SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    };
    for (const auto& [code, key] : table) EXPECT_EQ(kvx::key_for_scancode(code), key) << code;
    for (SDL_Scancode other :
         {SDL_SCANCODE_F1, SDL_SCANCODE_F11, SDL_SCANCODE_Q, SDL_SCANCODE_RETURN})
        EXPECT_FALSE(kvx::key_for_scancode(other)) << other;
}

TEST(InputMapping, GamepadButtons) {
    struct Case {
        SDL_GameControllerButton button;
        std::optional<Key> key;
        bool back;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, Key::Space, false},
        {SDL_CONTROLLER_BUTTON_B, std::nullopt, true},
        {SDL_CONTROLLER_BUTTON_BACK, std::nullopt, true},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left, false},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right, false},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up, false},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down, false},
        {SDL_CONTROLLER_BUTTON_X, std::nullopt, false},
        {SDL_CONTROLLER_BUTTON_START, std::nullopt, false},
    };
    for (const auto& c : cases) {
        kvx::GamepadAction a = kvx::action_for_button(c.button);
        EXPECT_EQ(a.key, c.key) << c.button;
        EXPECT_EQ(a.back, c.back) << c.button;
    }
}

TEST(InputMapping, StickAxesReachBothRimsAndYPointsUp) {
    EXPECT_FLOAT_EQ(kvx::stick_axis(32767, false), 1.0f);
    EXPECT_FLOAT_EQ(kvx::stick_axis(-32768, false), -1.0f);  // no overshoot past the rim
    EXPECT_FLOAT_EQ(kvx::stick_axis(0, false), 0.0f);
    // SDL's y grows downward: pushing the stick up gives a negative raw value.
    EXPECT_FLOAT_EQ(kvx::stick_axis(-32768, true), 1.0f);
    EXPECT_FLOAT_EQ(kvx::stick_axis(32767, true), -1.0f);
}

TEST(InputMapping, WindowPointsBecomeBottomLeftDrawablePixels) {
    const kvx::Vec2 window{1280, 720};
    kvx::Vec2 p = kvx::window_to_screen(0, 0, window, window);
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 720);
    p = kvx::window_to_screen(100, 700, window, window);
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.y, 20);
    // A high-density display: twice the pixels of the window's units.
    p = kvx::window_to_screen(100, 700, window, {2560, 1440});
    EXPECT_FLOAT_EQ(p.x, 200);
    EXPECT_FLOAT_EQ(p.y, 40);
    // Fingers come normalised.
    p = kvx::finger_to_screen(0.25f, 0.25f, {2560, 1440});
    EXPECT_FLOAT_EQ(p.x, 640);
    EXPECT_FLOAT_EQ(p.y, 1080);
}

TEST(FingerIds, LowestFreeIdAndReuse) {
    kvx::FingerIds ids;
    const int64_t big_a = 0x7000000000001, big_b = 0x7000000000002, big_c = 9;
    EXPECT_EQ(ids.press(big_a), 0);
    EXPECT_EQ(ids.press(big_b), 1);
    EXPECT_EQ(ids.press(big_a), 0);  // a finger already down keeps its id
    EXPECT_EQ(ids.release(big_a), 0);
    EXPECT_EQ(ids.press(big_c), 0);  // the freed id goes to the next finger
    EXPECT_EQ(ids.find(big_b), 1);
    EXPECT_FALSE(ids.release(12345));  // never down
    EXPECT_EQ(ids.down(), 2u);
}

TEST(PauseState, EachPauseAndResumeHeardOnce) {
    kvx::PauseState s;
    EXPECT_FALSE(s.set_focused(true));  // already focused: nothing to say
    EXPECT_EQ(s.set_focused(false), true);
    EXPECT_FALSE(s.set_minimised(true));  // still paused
    EXPECT_FALSE(s.set_focused(true));    // still minimised
    EXPECT_EQ(s.set_minimised(false), false);
    EXPECT_FALSE(s.paused());
}

TEST(FramePacer, StepIsTheRealTimeCapped) {
    EXPECT_DOUBLE_EQ(kvx::FramePacer::step(0.016), 0.016);
    EXPECT_DOUBLE_EQ(kvx::FramePacer::step(5.0), kvx::FramePacer::kMaxStep);
    EXPECT_DOUBLE_EQ(kvx::FramePacer::step(-1.0), 0.0);  // a clock that went back
}

TEST(FramePacer, SleepsTheRestOfTheIntervalAndNeverCatchesUp) {
    kvx::FramePacer pacer;
    const double interval = 1.0 / 60;
    EXPECT_DOUBLE_EQ(pacer.wait_after(10.0, 60), 0.0);  // the first frame sets the rhythm
    // A frame that took 4 ms waits the rest of its interval.
    EXPECT_NEAR(pacer.wait_after(10.0 + 0.004, 60), interval - 0.004, 1e-9);
    // The next, shown right on time (vsync held it), waits nothing.
    EXPECT_NEAR(pacer.wait_after(10.0 + 2 * interval, 60), 0.0, 1e-9);
    // A stalled frame restarts the rhythm: no burst of unpaced frames after it.
    EXPECT_DOUBLE_EQ(pacer.wait_after(11.0, 60), 0.0);
    EXPECT_NEAR(pacer.wait_after(11.001, 60), interval - 0.001, 1e-9);
    // No target frame rate: never sleeps.
    EXPECT_DOUBLE_EQ(pacer.wait_after(11.002, -1), 0.0);
    EXPECT_DOUBLE_EQ(pacer.wait_after(11.003, 0), 0.0);
}

}  // namespace
