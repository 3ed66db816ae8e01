/*
 * Converts SDL keys, buttons, stick values and positions into the game's terms. These conversions
 * are free functions without state; the finger list and the pause state live in small classes that
 * change only through their own methods.
 */
#include "platform/window/input_mapping.h"

#include <algorithm>

namespace kvx {

std::optional<Key> key_for_scancode(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_W:
            return Key::W;
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_S:
            return Key::S;
        case SDL_SCANCODE_D:
            return Key::D;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        default:
            return std::nullopt;
    }
}

// A result carries a key or the back flag, never both; an unmapped button gives neither.
GamepadAction action_for_button(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return {Key::Space, false};
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            return {std::nullopt, true};
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return {Key::Left, false};
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return {Key::Right, false};
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return {Key::Up, false};
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return {Key::Down, false};
        default:
            return {};
    }
}

float stick_axis(int16_t raw, bool flip) {
    // -32768 has no positive twin: clamp so both rims read exactly 1.
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    return flip ? -v : v;
}

// Scales to pixels first, then flips y: with an 800 by 600 window and a 1600 by 1200 drawable,
// (100, 50) becomes (200, 1100). A window dimension of zero falls back to scale 1.
Vec2 window_to_screen(float x, float y, Vec2 window_size, Vec2 drawable_size) {
    const float sx = window_size.x > 0.0f ? drawable_size.x / window_size.x : 1.0f;
    const float sy = window_size.y > 0.0f ? drawable_size.y / window_size.y : 1.0f;
    return {x * sx, drawable_size.y - y * sy};
}

// On a 1600 by 1200 drawable, (0.25, 0.25) becomes (400, 900).
Vec2 finger_to_screen(float x, float y, Vec2 drawable_size) {
    return {x * drawable_size.x, (1.0f - y) * drawable_size.y};
}

int FingerIds::press(int64_t finger) {
    if (auto id = find(finger)) return *id;
    // With ids 0 and 2 in use the search stops at 1, so an id need not match its entry's position
    // in fingers_.
    int id = 0;
    while (
        std::any_of(fingers_.begin(), fingers_.end(), [&](const Entry& e) { return e.id == id; }))
        ++id;
    fingers_.push_back({finger, id});
    return id;
}

std::optional<int> FingerIds::find(int64_t finger) const {
    for (const auto& e : fingers_)
        if (e.finger == finger) return e.id;
    return std::nullopt;
}

std::optional<int> FingerIds::release(int64_t finger) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Entry& e) { return e.finger == finger; });
    if (it == fingers_.end()) return std::nullopt;
    // Copied out first, because erase invalidates the iterator.
    int id = it->id;
    fingers_.erase(it);
    return id;
}

// Compares paused() before and after the write. Losing focus gives true; minimising after that
// gives nullopt, and so does regaining focus while still minimised.
std::optional<bool> PauseState::update(bool focused, bool minimised) {
    const bool before = paused();
    focused_ = focused;
    minimised_ = minimised;
    if (paused() == before) return std::nullopt;
    return paused();
}

}  // namespace kvx
