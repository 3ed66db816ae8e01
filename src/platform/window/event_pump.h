#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <vector>

#include "platform/window/input_mapping.h"

namespace kvx {

class Engine;
class Input;
class Window;

// Turns SDL's events into the engine's input between frames: mouse as pointer, fingers as
// touches, the game's keys, gamepads (left stick, A jump, B and Back the back key, D-pad arrows),
// and focus or minimising as the application's pause. F11 switches fullscreen.
class EventPump {
public:
    // What someone drawing over the game (the developer overlay) takes for itself this event;
    // taken input does not reach the game.
    struct Taken {
        bool keyboard = false;
        bool pointer = false;
    };

    EventPump() = default;
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // Sees every event first (feeding the overlay) and says what it takes.
    std::function<Taken(const SDL_Event&)> observer;
    // A key the game does not use went down (F1 for the overlay, ...).
    std::function<void(SDL_Keycode)> on_other_key;

    // Whether losing the focus or minimising pauses the game (a scripted run is paused by its
    // script only).
    bool pause_with_focus = true;

    // Handles every waiting event. With `feed_game` false only the window's own events count.
    // False once the window was asked to close.
    bool pump(Engine& engine, Window& window, bool feed_game = true);
    // One event, as pump() handles it.
    void handle(const SDL_Event& event, Engine& engine, Window& window, bool feed_game = true);

    bool close_requested() const { return close_requested_; }
    bool minimised() const { return pause_.minimised(); }

private:
    void handle_window_event(const SDL_WindowEvent& event, Engine& engine, Window& window,
                             bool feed_game);
    void handle_key(const SDL_KeyboardEvent& event, Engine& engine, Window& window, bool feed_game);
    void handle_gamepad_button(const SDL_ControllerButtonEvent& event, Engine& engine);
    void handle_finger(const SDL_TouchFingerEvent& event, Engine& engine, Window& window);
    void open_controller(int device_index);
    void close_controller(SDL_JoystickID instance);
#ifdef __EMSCRIPTEN__
    void read_stick(Input& input);
#endif

    FingerIds fingers_;
    PauseState pause_;
    Vec2 stick_{0.0f};
    std::vector<SDL_GameController*> controllers_;
    bool close_requested_ = false;
};

}  // namespace kvx
