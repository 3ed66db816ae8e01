/*
 * Settles a stick's value and pressed state once per frame, from an override, an owned finger, or
 * the keys and gamepad, in that order. The public readers go through update() first, so whoever
 * asks first in a frame triggers the work and later callers get the stored result. A finger is
 * claimed by id when it begins on the front-most stick, and is dropped when it finishes, vanishes
 * from the input or the stick goes inactive.
 */
#include "platform/ui/joystick.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/rect_transform.h"

namespace kvx {

namespace {

Vec2 within_unit_circle(Vec2 v) {
    const float len = glm::length(v);
    return len > 1.0f ? v / len : v;
}

}  // namespace

Rect Joystick::zone_rect() const {
    if (const auto* rt = object().get<RectTransform>()) return rt->screen_rect();
    return zone;
}

float Joystick::range() const {
    if (handle_range > 0.0f) return handle_range;
    const Rect z = zone_rect();
    // A 300 by 200 zone gives 100 pixels; the floor of 1 keeps the divisor in update() above zero
    // when the zone is empty.
    return std::max(1.0f, 0.5f * std::min(z.width, z.height));
}

void Joystick::update() {
    if (!attached() || !alive()) return;
    const uint64_t frame = engine().time().frame_count;
    if (updated_once_ && updated_frame_ == frame) return;
    // Marked done before the work, so a binding that reads this stick while it is being fired gets
    // the new value at once instead of running the update again.
    updated_once_ = true;
    updated_frame_ = frame;

    const Input& in = engine().input();
    const bool live = is_active_and_enabled();
    if (!live) touch_.reset();

    bool finger_down = false;
    Vec2 finger(0.0f);
    if (touch_) {
        const Touch* t = in.find_touch(*touch_);
        if (!t || t->finished()) {
            touch_.reset();
        } else {
            finger_down = true;
            finger = (t->position - t->start_position) / range();
        }
    }
    if (!touch_ && live) {
        const Rect z = zone_rect();
        for (const Touch& t : in.touches()) {
            // A finger on a panel or button in front of the stick is theirs.
            if (t.phase == TouchPhase::Began && z.contains(t.position) &&
                touch_target(engine(), t.position).object == &object()) {
                touch_ = t.id;
                // The offset stays (0, 0) on the landing frame, yet the stick already counts as
                // engaged.
                finger_down = true;
                break;
            }
        }
    }

    Vec2 v(0.0f);
    bool engaged = false;
    if (auto forced = in.joystick_override(object().name())) {
        // Taken as given, without the unit circle limit or the dead zone; a (0, 0) override still
        // shuts out the other sources but does not press.
        v = *forced;
        engaged = v != Vec2(0.0f);
    } else if (finger_down) {
        v = within_unit_circle(finger);
        engaged = true;
    } else if (live && !covered()) {
        const Vec2 keys = in.movement_keys();
        v = keys != Vec2(0.0f) ? within_unit_circle(keys) : in.gamepad_stick();
        engaged = v != Vec2(0.0f);
    }
    // Only the value is zeroed: a finger resting inside the dead zone keeps the stick pressed.
    if (!in.joystick_override(object().name()) && glm::length(v) < dead_zone) v = Vec2(0.0f);
    value_ = v;

    if (engaged != pressed_) {
        pressed_ = engaged;
        fire_bindings(*this, "Joystick", engaged ? presses_ : releases_);
    }
}

// A full-screen panel in front: the element in front at the zone's centre is a button that
// spans the whole zone. The keys and the gamepad, which stand in for a finger, then read nothing.
bool Joystick::covered() const {
    const Rect z = zone_rect();
    const TouchTarget hit = touch_target(engine(), z.center());
    if (hit.object == &object() || hit.kind != TouchTarget::Kind::Button) return false;
    const auto* rt = hit.object->get<RectTransform>();
    if (!rt) return false;
    const Rect r = rt->screen_rect();
    // All four edges must enclose the zone: for a zone with x from 0 to 200, a button from 50 to
    // 150 over its centre does not cover it.
    return r.x <= z.x && r.y <= z.y && r.x + r.width >= z.x + z.width &&
           r.y + r.height >= z.y + z.height;
}

Vec2 Joystick::value() {
    update();
    return value_;
}

bool Joystick::pressed() {
    update();
    return pressed_;
}

bool Joystick::owns_touch(int id) {
    update();
    return touch_ == id;
}

std::optional<int> Joystick::touch_id() {
    update();
    return touch_;
}

void Joystick::set_override(float x, float y) {
    engine().input().set_joystick_override(object().name(), Vec2(x, y));
}

void Joystick::clear_override() {
    engine().input().clear_joystick_override(object().name());
}

void Joystick::disabled() {
    touch_.reset();
    value_ = Vec2(0.0f);
    pressed_ = false;
    // Lets a stick switched back on within the same frame be worked out afresh.
    updated_once_ = false;
}

Joystick* find_joystick(const Engine& engine, std::string_view name) {
    Joystick* inactive = nullptr;
    for (const auto& o : engine.objects()) {
        if (!o->alive() || o->name() != name) continue;
        if (Joystick* j = o->get<Joystick>()) {
            if (o->active_in_hierarchy()) return j;
            if (!inactive) inactive = j;
        }
    }
    return inactive;
}

Vec2 joystick_value(const Engine& engine, std::string_view name) {
    Joystick* j = find_joystick(engine, name);
    return j ? j->value() : Vec2(0.0f);
}

}  // namespace kvx
