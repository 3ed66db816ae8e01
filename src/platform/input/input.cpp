/*
 * Records input events as they arrive and applies them to the readable state once per frame. The
 * queue functions leave that state alone; begin_frame() moves their events into it. A touch can
 * also queue pointer events, and the left pointer button can queue touch events. These mirrored
 * events go straight to the underlying queues, not through the public functions, so one never sets
 * off the other in a loop.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kvx {

namespace {

// Must stay in the order of the Key enum, because key_from_name() casts the index to a Key.
constexpr std::array<std::string_view, kKeyCount> kKeyNames{
    "left", "right", "up", "down", "w", "a", "s", "d", "space", "escape", "backspace"};

// Infinities and NaN read as 0, so a bad value counts as no deflection.
float clamp_axis(float v) {
    return std::isfinite(v) ? clamp(v, -1.0f, 1.0f) : 0.0f;
}

}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

void Input::begin_frame() {
    // A flag, not a count: several releases between two frames show as one.
    back_released_ = back_queued_;
    back_queued_ = false;

    touches_.begin_frame();

    pointer_delta_ = Vec2(0.0f);
    for (const PointerMove& m : pointer_queue_) {
        // A jump adds no movement but still sets the position that later moves are measured from.
        // From (0, 0), a finger landing at (100, 50) and sliding to (110, 50) gives a delta of
        // (10, 0).
        if (m.counts) pointer_delta_ += m.position - pointer_position_;
        pointer_position_ = m.position;
    }
    pointer_queue_.clear();
    pointer_buttons_.begin_frame();

    keys_.begin_frame();
    // With nothing queued the stick keeps its last value.
    if (stick_queued_) stick_ = *stick_queued_;
    stick_queued_.reset();
}

// --- Touches -------------------------------------------------------------------------------------

bool Input::queue_touch(int id, TouchPhase phase, float x, float y) {
    const Vec2 p(x, y);
    // A refused touch event returns here, before it can affect the pointer.
    if (!touches_.queue(id, phase, p)) return false;
    if (!touch_as_pointer) return true;
    const size_t left = index(PointerButton::Left);
    // Only a landing finger can become primary. While one is, other fingers leave the pointer
    // alone, and when it lifts, those already down do not take over.
    if (phase == TouchPhase::Began && !primary_touch_) {
        primary_touch_ = id;
        push_pointer(p, false);
        pointer_buttons_.queue(left, true);
    } else if (primary_touch_ == id) {
        if (phase == TouchPhase::Began) {  // the same id landing again: a new press
            // The button changes at most once per frame, so this pair reads as up in one frame and
            // down in the next.
            pointer_buttons_.queue(left, false);
            push_pointer(p, false);
            pointer_buttons_.queue(left, true);
        } else {
            push_pointer(p, true);
            if (phase != TouchPhase::Moved) {
                pointer_buttons_.queue(left, false);
                primary_touch_.reset();
            }
        }
    }
    return true;
}

void Input::push_touch(int id, TouchPhase phase, Vec2 position) {
    touches_.queue(id, phase, position);
}

// --- Pointer -------------------------------------------------------------------------------------

void Input::push_pointer(Vec2 position, bool counts) {
    pointer_queue_.push_back({position, counts});
    pointer_queued_position_ = position;
}

void Input::queue_pointer_move(float x, float y) {
    const Vec2 p(x, y);
    // Compared with the queued position, since the applied one lags behind until the next frame.
    if (p == pointer_queued_position_) return;
    push_pointer(p, true);
    if (pointer_as_touch && pointer_buttons_.will_be_held(index(PointerButton::Left)))
        push_touch(kPointerTouchId, TouchPhase::Moved, p);
}

void Input::queue_pointer_button(PointerButton button, bool down) {
    const size_t i = index(button);
    // Read before queueing, or it would equal `down`. A repeated press or release then adds no
    // second touch event.
    const bool was = pointer_buttons_.will_be_held(i);
    pointer_buttons_.queue(i, down);
    if (!pointer_as_touch || button != PointerButton::Left || was == down) return;
    push_touch(kPointerTouchId, down ? TouchPhase::Began : TouchPhase::Ended,
               pointer_queued_position_);
}

// --- Keys, gamepad, axes -------------------------------------------------------------------------

void Input::queue_key(Key key, bool down) {
    keys_.queue(index(key), down);
    if (!down && (key == Key::Escape || key == Key::Backspace)) queue_back_key();
}

Vec2 Input::gamepad_stick() const {
    if (held_) return Vec2(0.0f);
    Vec2 s(clamp_axis(stick_.x), clamp_axis(stick_.y));
    const float len = glm::length(s);
    if (len <= gamepad_dead_zone || len <= 0.0f) return Vec2(0.0f);
    // The cap of 0.99 keeps the divisor below from reaching 0. With a dead zone of 0.2, a length
    // of 0.6 becomes 0.4 / 0.8 = 0.5.
    const float dz = clamp(gamepad_dead_zone, 0.0f, 0.99f);
    const float scaled = std::min(1.0f, (len - dz) / (1.0f - dz));
    return s * (scaled / len);
}

Vec2 Input::movement_keys() const {
    auto held = [this](Key a, Key b) { return key_held(a) || key_held(b); };
    // Opposite keys cancel to 0, and a diagonal reads (1, 1) without being normalised.
    return Vec2((held(Key::Right, Key::D) ? 1.0f : 0.0f) - (held(Key::Left, Key::A) ? 1.0f : 0.0f),
                (held(Key::Up, Key::W) ? 1.0f : 0.0f) - (held(Key::Down, Key::S) ? 1.0f : 0.0f));
}

float Input::axis(std::string_view name) const {
    if (name == "Mouse X") return pointer_delta_.x * kPointerAxisScale;
    if (name == "Mouse Y") return pointer_delta_.y * kPointerAxisScale;
    const bool horizontal = name == "Horizontal";
    if (!horizontal && name != "Vertical") return 0.0f;
    const Vec2 keys = movement_keys();
    const float k = horizontal ? keys.x : keys.y;
    // Decided per axis: a key on one axis leaves the other to the stick.
    if (k != 0.0f) return k;
    const Vec2 stick = gamepad_stick();
    return horizontal ? stick.x : stick.y;
}

// --- Joystick overrides --------------------------------------------------------------------------

void Input::set_joystick_override(const std::string& name, Vec2 value) {
    joystick_overrides_[name] = Vec2(clamp_axis(value.x), clamp_axis(value.y));
}

void Input::clear_joystick_override(std::string_view name) {
    auto it = joystick_overrides_.find(name);
    if (it != joystick_overrides_.end()) joystick_overrides_.erase(it);
}

std::optional<Vec2> Input::joystick_override(std::string_view name) const {
    auto it = joystick_overrides_.find(name);
    if (it == joystick_overrides_.end()) return std::nullopt;
    return it->second;
}

}  // namespace kvx
