#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/button_states.h"
#include "platform/input/touches.h"

namespace kvx {

enum class PointerButton { Left, Right, Middle };
inline constexpr size_t kPointerButtonCount = 3;

// Desktop keys the game listens to.
enum class Key { Left, Right, Up, Down, W, A, S, D, Space, Escape, Backspace };
inline constexpr size_t kKeyCount = 11;
// "left", "right", "up", "down", "w", "a", "s", "d", "space", "escape", "backspace".
std::optional<Key> key_from_name(std::string_view name);

// Input for the current frame. Events arrive between frames (window event pump or scenario runner)
// and become visible at the start of the next frame. Screen positions are pixels with the origin at
// the bottom-left corner.
//
// The pointer and the touches stand in for each other, as on the devices: the left pointer button
// held down is also a touch (id kPointerTouchId) on desktop, and the first finger down also moves
// the pointer and holds its left button on a touch screen. Readers of touches thus work with a
// mouse, and readers of the pointer with a finger.
class Input {
public:
    static constexpr int kPointerTouchId = -1;
    // "Mouse X" / "Mouse Y" are the pointer's movement this frame in pixels times this factor.
    static constexpr float kPointerAxisScale = 0.1f;

    // --- Back key ------------------------------------------------------------------------------
    // The back key (Escape or Backspace on desktop) released: queued now, seen during the next
    // frame.
    void queue_back_key() { back_queued_ = true; }
    bool back_key_released() const { return !held_ && back_released_; }

    // Frame step 1.
    void begin_frame();

    // --- Touches --------------------------------------------------------------------------------
    // phase is Began, Moved, Ended or Cancelled. False when the event makes no sense (a move or
    // end of a finger that is not down); it is then dropped.
    bool queue_touch(int id, TouchPhase phase, float x, float y);
    const std::vector<Touch>& touches() const { return held_ ? no_touches_ : touches_.touches(); }
    const Touch* find_touch(int id) const { return held_ ? nullptr : touches_.find(id); }

    // --- Pointer --------------------------------------------------------------------------------
    void queue_pointer_move(float x, float y);
    void queue_pointer_button(PointerButton button, bool down);
    Vec2 pointer_position() const { return pointer_position_; }
    bool pointer_down(PointerButton b = PointerButton::Left) const {
        return !held_ && pointer_buttons_.down(index(b));
    }
    bool pointer_held(PointerButton b = PointerButton::Left) const {
        return !held_ && pointer_buttons_.held(index(b));
    }
    bool pointer_up(PointerButton b = PointerButton::Left) const {
        return !held_ && pointer_buttons_.up(index(b));
    }

    // --- Keys and gamepad -----------------------------------------------------------------------
    // A released Escape or Backspace is also the back key.
    void queue_key(Key key, bool down);
    bool key_down(Key key) const { return !held_ && keys_.down(index(key)); }
    bool key_held(Key key) const { return !held_ && keys_.held(index(key)); }
    bool key_up(Key key) const { return !held_ && keys_.up(index(key)); }

    // The left stick, each axis -1 to 1, y up; the latest value counts from the next frame.
    void queue_gamepad_stick(float x, float y) { stick_queued_ = Vec2(x, y); }
    // The stick with its dead zone taken out (rescaled so the rim still reads 1), length <= 1.
    Vec2 gamepad_stick() const;
    float gamepad_dead_zone = 0.2f;

    // Arrows or WASD as (-1..1, -1..1), y up; each axis -1, 0 or 1.
    Vec2 movement_keys() const;

    // "Horizontal" and "Vertical": the movement keys, or the gamepad stick when no key is held
    // (no smoothing); "Mouse X" and "Mouse Y": see kPointerAxisScale. Any other name reads 0.
    float axis(std::string_view name) const;

    // --- Joystick overrides ---------------------------------------------------------------------
    // A deflection forced on the joystick of that name (scenario runner), held until changed or
    // cleared, also across scene loads. Each axis is limited to -1..1.
    void set_joystick_override(const std::string& name, Vec2 value);
    void clear_joystick_override(std::string_view name);
    std::optional<Vec2> joystick_override(std::string_view name) const;

    // --- Held by a service ------------------------------------------------------------------
    // While a service's own panel (an advertisement, a dialog) is in front, the game reads no
    // touch, pointer button or movement, key, gamepad stick or back key, as on a device where
    // that panel has the screen; the panel reads them through the raw accessors. Joystick
    // overrides (the scenario runner's) are not input from the player and still count.
    void set_held_by_service(bool held) { held_ = held; }
    bool held_by_service() const { return held_; }
    const std::vector<Touch>& raw_touches() const { return touches_.touches(); }
    bool raw_back_key_released() const { return back_released_; }

    // Whether the pointer and the touches stand in for each other (see above).
    bool pointer_as_touch = true;
    bool touch_as_pointer = true;

private:
    static size_t index(PointerButton b) { return static_cast<size_t>(b); }
    static size_t index(Key k) { return static_cast<size_t>(k); }

    struct PointerMove {
        Vec2 position;
        bool counts;  // false when the pointer jumps to a new finger: no movement on the axes
    };
    void push_pointer(Vec2 position, bool counts);
    void push_touch(int id, TouchPhase phase, Vec2 position);

    bool held_ = false;
    std::vector<Touch> no_touches_;
    bool back_queued_ = false;
    bool back_released_ = false;

    TouchSet touches_;
    std::optional<int> primary_touch_;  // the finger that drives the pointer (queue time)

    std::vector<PointerMove> pointer_queue_;
    Vec2 pointer_queued_position_{0.0f};  // where the pointer is once the queue is applied
    Vec2 pointer_position_{0.0f};
    Vec2 pointer_delta_{0.0f};
    ButtonStates<kPointerButtonCount> pointer_buttons_;

    ButtonStates<kKeyCount> keys_;
    std::optional<Vec2> stick_queued_;
    Vec2 stick_{0.0f};

    std::map<std::string, Vec2, std::less<>> joystick_overrides_;
};

}  // namespace kvx
