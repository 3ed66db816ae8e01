#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"

namespace kvx {

namespace {

// Pre-order over the active part of the subtree: the order the elements are drawn in.
template <class Fn>
void each_active(Object& object, Fn&& fn) {
    if (!object.alive() || !object.active_in_hierarchy()) return;
    fn(object);
    for (size_t i = 0; i < object.children().size(); ++i) each_active(*object.children()[i], fn);
}

bool over(const Object& object, Vec2 point) {
    const auto* rt = object.get<RectTransform>();
    return rt && rt->contains_screen_point(point);
}

// A key taps a button only where a finger could: nothing in front of its centre.
bool in_front(const Button& b) {
    const auto* rt = b.object().get<RectTransform>();
    if (!rt) return true;
    return touch_target(b.engine(), rt->screen_rect().center()).object == &b.object();
}

}  // namespace

float Canvas::scale_for(Vec2 screen) const {
    if (scale_mode == ScaleMode::ConstantPixelSize)
        return scale_factor > 0.0f && std::isfinite(scale_factor) ? scale_factor : 1.0f;
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference_resolution.x <= 0.0f ||
        reference_resolution.y <= 0.0f)
        return 1.0f;
    const float lw = std::log2(screen.x / reference_resolution.x);
    const float lh = std::log2(screen.y / reference_resolution.y);
    const float m = std::isfinite(match_width_or_height) ? clamp01(match_width_or_height) : 0.0f;
    return std::exp2(lw + (lh - lw) * m);
}

Vec2 Canvas::screen_size() const {
    return {static_cast<float>(engine().screen_width), static_cast<float>(engine().screen_height)};
}

float Canvas::scale() const {
    return scale_for(screen_size());
}

void Canvas::frame() {
    const Input& in = engine().input();
    std::vector<Joystick*> sticks;
    each_active(object(), [&](Object& o) {
        for (Joystick* j : o.get_all<Joystick>()) sticks.push_back(j);
    });
    auto taken = [&](int id) {
        for (Joystick* j : sticks)
            if (j->owns_touch(id)) return true;
        return false;
    };

    // Copies: a handler may load a scene or destroy the widgets.
    const std::vector<Touch> touches = in.touches();
    for (const Touch& t : touches) {
        if (t.finished()) {
            for (size_t i = 0; i < presses_.size(); ++i) {
                if (presses_[i].touch != t.id) continue;
                const Press p = presses_[i];
                presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(i));
                route_finished(p, t.position, t.phase == TouchPhase::Cancelled);
                break;
            }
        } else if (t.phase == TouchPhase::Began && !taken(t.id)) {
            route_began(t.id, t.position);
        }
        if (!alive() || !is_active_and_enabled()) return;
    }
    tap_keys();
}

// Only the front-most element of the whole interface is reached, and only its own canvas routes
// it: a panel in front (of this canvas or of a higher one) takes the finger.
void Canvas::route_began(int touch, Vec2 point) {
    const TouchTarget hit = touch_target(engine(), point);
    if (hit.canvas != this) return;
    if (hit.kind != TouchTarget::Kind::Button && hit.kind != TouchTarget::Kind::Toggle) return;
    const bool hit_toggle = hit.kind == TouchTarget::Kind::Toggle;
    presses_.push_back({touch, hit.object->ref(), hit_toggle});
    if (!hit_toggle) hit.object->get<Button>()->press();
}

void Canvas::route_finished(const Press& press, Vec2 point, bool cancelled) {
    Object* o = press.target.get();
    if (!o) return;
    const bool inside = !cancelled && o->active_in_hierarchy() && over(*o, point);
    if (press.toggle) {
        Toggle* tg = o->get<Toggle>();
        if (tg && inside && tg->interactable) tg->set_is_on(!tg->is_on());
    } else if (Button* b = o->get<Button>()) {
        b->release_and_click(inside);
    }
}

void Canvas::tap_keys() {
    const Input& in = engine().input();
    std::vector<Ref<Button>> tapped;
    each_active(object(), [&](Object& o) {
        for (Button* b : o.get_all<Button>())
            if (b->key && in.key_down(*b->key) && b->usable() && in_front(*b))
                tapped.push_back(engine().ref(*b));
    });
    for (const Ref<Button>& b : tapped)
        if (b) b->click();
}

void Canvas::disabled() {
    // Nothing stays pressed under a hidden canvas.
    std::vector<Press> pending;
    pending.swap(presses_);
    for (const Press& p : pending)
        if (Object* o = p.target.get(); o && !p.toggle)
            if (Button* b = o->get<Button>()) b->release();
}

}  // namespace kvx
