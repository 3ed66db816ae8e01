#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace kvx {

// How SDL's devices reach the game's input. Pure functions, so they are tested without a window.

// Arrows, WASD (by position, so other keyboard layouts move the same), Space, Escape and
// Backspace; nullopt for every other key.
std::optional<Key> key_for_scancode(SDL_Scancode scancode);

// What a gamepad button does: a key held with the button, the back key on release, or nothing.
struct GamepadAction {
    std::optional<Key> key;
    bool back = false;
};
// A jumps (Space), B and Back are the back key, the D-pad is the arrow keys.
GamepadAction action_for_button(SDL_GameControllerButton button);

// A stick axis as SDL gives it (-32768 .. 32767) to -1 .. 1; `flip` for SDL's y, which grows
// downward while the game's grows upward.
float stick_axis(int16_t raw, bool flip);

// A point in window coordinates (origin top-left, window units) to screen pixels of the drawable
// (origin bottom-left). The two sizes differ on high-density displays.
Vec2 window_to_screen(float x, float y, Vec2 window_size, Vec2 drawable_size);
// A finger position as SDL gives it (0 .. 1 across the window, origin top-left) to screen pixels.
Vec2 finger_to_screen(float x, float y, Vec2 drawable_size);

// Small, stable touch ids for SDL's 64-bit finger ids: the lowest id not in use is handed to a new
// finger, and freed when it lifts, as on the devices.
class FingerIds {
public:
    // The id of a finger that went down (a finger already down keeps its id).
    int press(int64_t finger);
    // The id of a finger that is down, or nullopt.
    std::optional<int> find(int64_t finger) const;
    // Frees the finger's id and gives it, or nullopt when the finger was not down.
    std::optional<int> release(int64_t finger);
    size_t down() const { return fingers_.size(); }

private:
    struct Entry {
        int64_t finger;
        int id;
    };
    std::vector<Entry> fingers_;
};

// Whether the game is paused by the window: unfocused or minimised. `update` gives the new state
// only when it changes, so the game hears each pause and resume once.
class PauseState {
public:
    std::optional<bool> set_focused(bool focused) { return update(focused, minimised_); }
    std::optional<bool> set_minimised(bool minimised) { return update(focused_, minimised); }
    bool paused() const { return !focused_ || minimised_; }
    bool minimised() const { return minimised_; }

private:
    std::optional<bool> update(bool focused, bool minimised);
    bool focused_ = true;
    bool minimised_ = false;
};

}  // namespace kvx
