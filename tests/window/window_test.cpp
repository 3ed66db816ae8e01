// The window under a display (a private Xvfb when none is set), and the event pump feeding the
// engine's input from SDL events as the window would receive them.
#include "platform/window/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/window/event_pump.h"
#include "xvfb.h"

// Sanitizer settings of this test program (unused in other builds).
extern "C" const char* __lsan_default_suppressions() {
    return window_test::kThirdPartyLeaks;
}

namespace {

using kvx::Key;

// Records the application's pause signals.
class PauseRecorder : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(PauseRecorder)
    void application_pause(bool paused) override { heard.push_back(paused); }
    std::vector<bool> heard;
};

class WindowTest : public ::testing::Test {
protected:
    window_test::DriverAllocationsIgnored drivers_;  // first: outlives the window
    void SetUp() override {
        if (!window_test::TestDisplay::xvfb_installed() && !std::getenv("DISPLAY"))
            GTEST_SKIP() << "Xvfb is not installed";
        display_ = std::make_unique<window_test::TestDisplay>();
        ASSERT_TRUE(display_->ok()) << "Xvfb did not start";
        std::string error;
        window_ = kvx::Window::create({}, &error);
        ASSERT_TRUE(window_) << error;
    }
    void TearDown() override {
        window_.reset();
        display_.reset();
    }

    SDL_Event window_event(Uint8 which) const {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window_->id();
        e.window.event = which;
        return e;
    }
    SDL_Event key(SDL_Scancode code, bool down) const {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = window_->id();
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        return e;
    }
    SDL_Event mouse_button(int x, int y, bool down, Uint32 which = 0) const {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window_->id();
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    SDL_Event pad_button(SDL_GameControllerButton b, bool down) const {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(b);
        return e;
    }
    SDL_Event finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) const {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    void feed(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) pump_.handle(e, engine_, *window_);
        engine_.frame(1.0 / 60);
    }

    std::unique_ptr<window_test::TestDisplay> display_;
    std::unique_ptr<kvx::Window> window_;
    kvx::Engine engine_;
    kvx::EventPump pump_;
};

TEST_F(WindowTest, OpensAt1280x720WithItsTitleAndCloses) {
    const kvx::Vec2 size = window_->drawable_size();
    EXPECT_EQ(size.x, 1280);
    EXPECT_EQ(size.y, 720);
    EXPECT_STREQ(SDL_GetWindowTitle(window_->sdl_window()), "KVX3");
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    // The pump answers with no events waiting, and sees the close button.
    EXPECT_TRUE(pump_.pump(engine_, *window_));
    pump_.handle(window_event(SDL_WINDOWEVENT_CLOSE), engine_, *window_);
    EXPECT_TRUE(pump_.close_requested());
    window_.reset();  // and closes without complaint
}

TEST_F(WindowTest, KeysAndPointerReachTheGameWithYFlipped) {
    feed({key(SDL_SCANCODE_W, true), key(SDL_SCANCODE_F1, true), mouse_button(100, 700, true)});
    kvx::Input& in = engine_.input();
    EXPECT_TRUE(in.key_held(Key::W));
    EXPECT_TRUE(in.pointer_down());
    EXPECT_FLOAT_EQ(in.pointer_position().x, 100);
    EXPECT_FLOAT_EQ(in.pointer_position().y, 20);  // 720 - 700: origin bottom-left

    // Escape's release is the back key; a key repeat changes nothing.
    SDL_Event repeat = key(SDL_SCANCODE_W, true);
    repeat.key.repeat = 1;
    feed({key(SDL_SCANCODE_W, false), repeat, key(SDL_SCANCODE_ESCAPE, true),
          mouse_button(100, 700, false)});
    feed({key(SDL_SCANCODE_ESCAPE, false)});
    EXPECT_FALSE(in.key_held(Key::W));
    EXPECT_TRUE(in.back_key_released());
}

TEST_F(WindowTest, GamepadJumpsMovesAndGoesBack) {
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    stick.caxis.value = -32768;  // pushed up
    feed({pad_button(SDL_CONTROLLER_BUTTON_A, true),
          pad_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), stick});
    kvx::Input& in = engine_.input();
    EXPECT_TRUE(in.key_down(Key::Space));
    EXPECT_TRUE(in.key_held(Key::Left));
    EXPECT_FLOAT_EQ(in.gamepad_stick().y, 1.0f);
    feed({pad_button(SDL_CONTROLLER_BUTTON_B, true)});
    EXPECT_FALSE(in.back_key_released());  // the back key is the release
    feed({pad_button(SDL_CONTROLLER_BUTTON_B, false)});
    EXPECT_TRUE(in.back_key_released());
}

TEST_F(WindowTest, FingersAreTouchesAndSyntheticEventsAreNotDoubled) {
    // A real finger: touch 0 at the window's centre-left, y flipped.
    feed({finger(SDL_FINGERDOWN, 7, 0x55AA55AA55, 0.25f, 0.25f),
          // SDL's mouse events made from that finger, and touches made from the mouse: ignored.
          mouse_button(640, 360, true, SDL_TOUCH_MOUSEID),
          finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 1, 0.9f, 0.9f)});
    kvx::Input& in = engine_.input();
    ASSERT_EQ(in.touches().size(), 1u);
    const kvx::Touch* t = in.find_touch(0);
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->position.x, 320);
    EXPECT_FLOAT_EQ(t->position.y, 540);
    feed({finger(SDL_FINGERUP, 7, 0x55AA55AA55, 0.25f, 0.25f)});
    feed({});
    EXPECT_TRUE(in.touches().empty());
}

TEST_F(WindowTest, FocusAndMinimisingPauseTheGameOnce) {
    kvx::Object& o = engine_.create_object("listener");
    auto& rec = o.add<PauseRecorder>();
    engine_.activate_pending();
    for (Uint8 e : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                    SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_GAINED})
        pump_.handle(window_event(e), engine_, *window_);
    EXPECT_EQ(rec.heard, (std::vector<bool>{true, false}));
    // A scripted run is paused by its script only.
    pump_.handle(window_event(SDL_WINDOWEVENT_FOCUS_LOST), engine_, *window_, false);
    EXPECT_EQ(rec.heard.size(), 2u);
}

}  // namespace
