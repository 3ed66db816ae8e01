/*
 * Drains SDL's event queue and turns what it finds into input queued on the engine, pause changes
 * and a request to close. Each event goes to the observer first; quit, window and keyboard events
 * are then handled whether or not the game is being fed, while mouse, touch and gamepad events
 * stop there when it is not. Between events the pump remembers the fingers that are down, the
 * focus and minimised state, the last stick position and the open gamepads, since one SDL event
 * often carries only part of what the engine needs.
 */
#include "platform/window/event_pump.h"

#include "platform/core/engine.h"
#include "platform/window/window.h"

namespace kvx {

namespace {

// Gives nothing for other buttons, such as the side buttons of a mouse; handle() then drops the
// whole event, its position included.
std::optional<PointerButton> pointer_button(Uint8 sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT:
            return PointerButton::Left;
        case SDL_BUTTON_RIGHT:
            return PointerButton::Right;
        case SDL_BUTTON_MIDDLE:
            return PointerButton::Middle;
        default:
            return std::nullopt;
    }
}

}  // namespace

EventPump::~EventPump() {
    // Each entry stands for one open reference, so each is closed once. SDL's game controller
    // support must still be running when the pump is destroyed.
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
}

bool EventPump::pump(Engine& engine, Window& window, bool feed_game) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, engine, window, feed_game);
#ifdef __EMSCRIPTEN__
    // Runs after the queue is empty, so gamepads added or removed in this pass are already
    // counted.
    if (feed_game) read_stick(engine.input());
#endif
    // Nothing sets the flag back to false, so after one close request every later call returns
    // false too.
    return !close_requested_;
}

#ifdef __EMSCRIPTEN__
// SDL's browser back end reports an axis only when it changes, and SDL takes the first value
// reported as the stick's resting place: a stick pushed from the centre and held there would send
// no motion at all. The axes' current values are right all the same, so the stick is read from
// them each frame (the most pushed of the open gamepads).
void EventPump::read_stick(Input& input) {
    // Starting from the centre means that when no gamepad is left open, a stick that was pushed is
    // queued back to rest.
    Vec2 s(0.0f);
    for (SDL_GameController* c : controllers_) {
        const Vec2 v(stick_axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX), false),
                     stick_axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY), true));
        // Compares squared lengths, which order the same as lengths: (0.6, 0) gives 0.36 and beats
        // (0.3, 0.4) with 0.25. On a tie the gamepad opened earlier keeps its place.
        if (v.x * v.x + v.y * v.y > s.x * s.x + s.y * s.y) s = v;
    }
    // The axis events in handle() write the same stick_, so a position they have already queued is
    // not sent again here.
    if (s == stick_) return;
    stick_ = s;
    input.queue_gamepad_stick(s.x, s.y);
}
#endif

void EventPump::handle(const SDL_Event& event, Engine& engine, Window& window, bool feed_game) {
    // Asked before any filtering, so the observer also sees events the game is not fed. With no
    // observer nothing is taken.
    const Taken taken = observer ? observer(event) : Taken{};
    Input& input = engine.input();
    switch (event.type) {
        case SDL_QUIT:
            close_requested_ = true;
            return;
        case SDL_WINDOWEVENT:
            if (event.window.windowID == window.id())
                handle_window_event(event.window, engine, window, feed_game);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A release the overlay takes still reaches the game (no key stays held), except the
            // back keys, whose release means something of its own.
            if (taken.keyboard &&
                (event.type == SDL_KEYDOWN || event.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                 event.key.keysym.scancode == SDL_SCANCODE_BACKSPACE))
                return;
            // Reached even when the game is not fed, so that F11 and on_other_key go on working;
            // handle_key() holds back the game's own keys itself.
            handle_key(event.key, engine, window, feed_game);
            return;
        default:
            break;
    }
    if (!feed_game) return;
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // Touch screens also send mouse events of their own; the fingers already count.
            if (event.motion.which == SDL_TOUCH_MOUSEID || taken.pointer) return;
            {
                // SDL gives mouse positions in window units, which can differ from drawable pixels
                // on high-density displays, hence both sizes.
                Vec2 p = window_to_screen(static_cast<float>(event.motion.x),
                                          static_cast<float>(event.motion.y), window.window_size(),
                                          window.drawable_size());
                input.queue_pointer_move(p.x, p.y);
            }
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // A press the overlay takes is its own; a release always reaches the game so that no
            // button stays held.
            if (taken.pointer && down) return;
            auto button = pointer_button(event.button.button);
            if (!button) return;
            Vec2 p = window_to_screen(static_cast<float>(event.button.x),
                                      static_cast<float>(event.button.y), window.window_size(),
                                      window.drawable_size());
            // The move goes in ahead of the button so that the press or release happens where the
            // click was, even if no motion event led there or the overlay took it.
            input.queue_pointer_move(p.x, p.y);
            input.queue_pointer_button(*button, down);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handle_finger(event.tfinger, engine, window);
            return;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device SDL puts a device index in `which`; for a removed one it is an
            // instance id. The two are not interchangeable.
            open_controller(event.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            close_controller(event.cdevice.which);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            handle_gamepad_button(event.cbutton, engine);
            return;
        case SDL_CONTROLLERAXISMOTION:
            // An event carries one axis only, so stick_ supplies the other: X moving while Y is
            // held queues the new X with the remembered Y. Other axes queue nothing.
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stick_.x = stick_axis(event.caxis.value, false);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stick_.y = stick_axis(event.caxis.value, true);
            else
                return;
            input.queue_gamepad_stick(stick_.x, stick_.y);
            return;
        default:
            return;
    }
}

void EventPump::handle_window_event(const SDL_WindowEvent& event, Engine& engine, Window&,
                                    bool feed_game) {
    // Stays empty unless the pause state reports something to pass on.
    std::optional<bool> paused;
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            close_requested_ = true;
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            paused = pause_.set_focused(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            paused = pause_.set_focused(true);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            paused = pause_.set_minimised(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        // A minimised window can come back straight to maximised, so both events end the minimised
        // state.
        case SDL_WINDOWEVENT_MAXIMIZED:
            paused = pause_.set_minimised(false);
            break;
#ifdef __EMSCRIPTEN__
        // The page hidden (another tab, the phone's home button) is the window minimised.
        case SDL_WINDOWEVENT_HIDDEN:
            paused = pause_.set_minimised(true);
            break;
        case SDL_WINDOWEVENT_SHOWN:
            paused = pause_.set_minimised(false);
            break;
#endif
        default:
            return;
    }
    // pause_ has been updated by now whatever these conditions say, so minimised() stays current
    // even when the engine is not told.
    if (paused && feed_game && pause_with_focus) engine.application_pause(*paused);
}

void EventPump::handle_key(const SDL_KeyboardEvent& event, Engine& engine, Window& window,
                           bool feed_game) {
    // A held key counts as one press; the system's auto-repeat never reaches the game or
    // on_other_key.
    if (event.repeat) return;
    const bool down = event.type == SDL_KEYDOWN;
    // Game keys are matched by scancode, the physical key, so the keyboard layout does not move
    // them; the checks further down use the layout's keycode. A game key ends here even when the
    // game is not fed.
    if (auto key = key_for_scancode(event.keysym.scancode)) {
        if (feed_game) engine.input().queue_key(*key, down);
        return;
    }
    if (!down) return;
    if (event.keysym.sym == SDLK_F11) {
        window.toggle_fullscreen();
        return;
    }
    if (on_other_key) on_other_key(event.keysym.sym);
}

void EventPump::handle_gamepad_button(const SDL_ControllerButtonEvent& event, Engine& engine) {
    const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
    GamepadAction action = action_for_button(static_cast<SDL_GameControllerButton>(event.button));
    if (action.key) engine.input().queue_key(*action.key, down);
    // Back is queued once, on release, whereas a mapped key follows both press and release.
    if (action.back && !down) engine.input().queue_back_key();
}

void EventPump::handle_finger(const SDL_TouchFingerEvent& event, Engine& engine, Window& window) {
    // Touches SDL makes up from the mouse: the mouse already counts.
    if (event.touchId == SDL_MOUSE_TOUCHID) return;
    // SDL gives finger positions as fractions of the window, 0.5 being halfway across, so the
    // drawable size alone is enough.
    const Vec2 p = finger_to_screen(event.x, event.y, window.drawable_size());
    Input& input = engine.input();
    if (event.type == SDL_FINGERDOWN) {
        input.queue_touch(fingers_.press(event.fingerId), TouchPhase::Began, p.x, p.y);
    } else if (event.type == SDL_FINGERMOTION) {
        // Motion and lifting use the id given at the press; a finger with no such id is ignored.
        if (auto id = fingers_.find(event.fingerId))
            input.queue_touch(*id, TouchPhase::Moved, p.x, p.y);
    } else if (auto id = fingers_.release(event.fingerId)) {
        input.queue_touch(*id, TouchPhase::Ended, p.x, p.y);
    }
}

void EventPump::open_controller(int device_index) {
    if (!SDL_IsGameController(device_index)) return;
    SDL_GameController* c = SDL_GameControllerOpen(device_index);
    if (!c) return;
    // SDL hands back the same pointer for a device already open. The list must hold it once, as
    // close_controller() removes a single entry.
    for (SDL_GameController* open : controllers_)
        if (open == c) {
            SDL_GameControllerClose(c);  // opened twice: SDL counts, so give the extra one back
            return;
        }
    controllers_.push_back(c);
}

void EventPump::close_controller(SDL_JoystickID instance) {
    for (size_t i = 0; i < controllers_.size(); ++i) {
        SDL_Joystick* j = SDL_GameControllerGetJoystick(controllers_[i]);
        // Matched by instance id, which stays with a device while it is connected; device indexes
        // shift as others come and go.
        if (j && SDL_JoystickInstanceID(j) == instance) {
            SDL_GameControllerClose(controllers_[i]);
            // Erasing shifts the later entries, so the loop ends right after it.
            controllers_.erase(controllers_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

}  // namespace kvx
