#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/bindings.h"
#include "platform/ui/rect.h"

namespace kvx {

class Engine;

// The on-screen stick, found by its object's name ("Movement"). Each axis runs -1 to 1, y up
// (forward); (0, 0) when nothing holds it.
//
// Sources, first that applies wins:
// 1. an override set for its name in the input (the scenario runner's `joystick X Y`);
// 2. a finger: the first touch that begins inside the zone owns the stick until it lifts. The
//    stick is a floating one: the value is the finger's offset from where it landed divided by
//    handle_range, limited to the unit circle, so landing anywhere in the zone reads (0, 0);
// 3. the arrows / WASD keys (each axis -1, 0 or 1, the diagonal scaled to length 1);
// 4. the gamepad's left stick (with the input's dead zone).
// A finger counts only when the stick is the front-most element where it lands (touch_target),
// and the keys and the gamepad only while no full-screen panel covers the stick's zone.
// It is pressed while any source deflects it (a finger counts from the moment it lands); press and
// release run their bindings once per change. Going inactive drops the finger without a release.
//
// The value is brought up to date once per frame, on first read or in the frame step, so a read
// from a physics step already sees this frame's input.
class Joystick : public Behaviour {
public:
    KVX_BEHAVIOUR(Joystick)

    // Where a finger may land, in screen pixels (origin bottom-left); the object's RectTransform,
    // when it has one, takes its place.
    Rect zone;
    // Finger travel in pixels for a full deflection; 0 or less: half the zone's smaller side.
    float handle_range = 0.0f;
    // Deflections shorter than this (0..1) read (0, 0).
    float dead_zone = 0.0f;

    Vec2 value();
    bool pressed();
    bool owns_touch(int id);
    std::optional<int> touch_id();

    Rect zone_rect() const;

    void on_press(Ref<Object> target, std::string operation, OpArg arg = {}) {
        presses_.push_back({target, std::move(operation), std::move(arg), {}});
    }
    void on_press(std::function<void()> call) { presses_.push_back({{}, {}, {}, std::move(call)}); }
    void on_release(Ref<Object> target, std::string operation, OpArg arg = {}) {
        releases_.push_back({target, std::move(operation), std::move(arg), {}});
    }
    void on_release(std::function<void()> call) {
        releases_.push_back({{}, {}, {}, std::move(call)});
    }

    // Forces a deflection (held until changed or cleared; stored in the input under this
    // object's name, so it outlives a scene load).
    void set_override(float x, float y);
    void clear_override();

    // Brings the value up to date for this frame (does nothing on a second call in one frame).
    void update();

    void frame() override { update(); }
    void disabled() override;

private:
    float range() const;
    bool covered() const;

    Vec2 value_{0.0f};
    bool pressed_ = false;
    std::optional<int> touch_;
    uint64_t updated_frame_ = 0;
    bool updated_once_ = false;
    std::vector<UiBinding> presses_;
    std::vector<UiBinding> releases_;
};

// The joystick on the object of that name (an active one first); null when there is none.
Joystick* find_joystick(const Engine& engine, std::string_view name);
// Its value, or (0, 0) when there is no such joystick.
Vec2 joystick_value(const Engine& engine, std::string_view name);

}  // namespace kvx
