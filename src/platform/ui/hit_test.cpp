/*
 * Works out which interface element a screen point reaches by visiting objects from back to front
 * and letting each later hit replace the earlier one. touch_target does that search, touch_reaches
 * compares its answer with a reader and its ancestors, and FreeTouches asks it when a finger
 * begins and afterwards goes by the remembered id. The search keeps nothing between calls, so each
 * call sees the layout as it is at that moment.
 */
#include "platform/ui/hit_test.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"

namespace kvx {

namespace {

bool has_canvas_ancestor(const Object& o) {
    for (const Object* p = o.parent(); p; p = p->parent())
        if (p->get<Canvas>()) return true;
    return false;
}

// The element this object offers a finger at the point, if any.
TouchTarget::Kind kind_at(Object& o, Vec2 point) {
    // The stick is tried before the RectTransform test because its zone may be a plain rectangle
    // on an object without one.
    if (Joystick* j = o.get<Joystick>(); j && j->is_active_and_enabled())
        if (j->zone_rect().contains(point)) return TouchTarget::Kind::Joystick;
    const auto* rt = o.get<RectTransform>();
    if (!rt || !rt->contains_screen_point(point)) return TouchTarget::Kind::None;
    if (const Button* b = o.get<Button>(); b && b->usable()) return TouchTarget::Kind::Button;
    if (const Toggle* t = o.get<Toggle>(); t && t->interactable) return TouchTarget::Kind::Toggle;
    return TouchTarget::Kind::None;
}

// Pre-order over the active part of the subtree, keeping the last element hit.
void walk(Object& o, const Canvas* canvas, Vec2 point, TouchTarget& hit) {
    if (!o.alive() || !o.active_in_hierarchy()) return;
    if (const Canvas* nested = o.get<Canvas>()) {
        if (!nested->is_active_and_enabled()) return;
        canvas = nested;
    }
    if (TouchTarget::Kind k = kind_at(o, point); k != TouchTarget::Kind::None) hit = {k, &o, canvas};
    for (size_t i = 0; i < o.children().size(); ++i) walk(*o.children()[i], canvas, point, hit);
}

}  // namespace

TouchTarget touch_target(const Engine& engine, Vec2 point) {
    std::vector<std::pair<const Canvas*, Object*>> roots;
    std::vector<Object*> loose_sticks;
    for (const auto& o : engine.objects()) {
        // Objects below a canvas are reached by walking from that canvas, so listing them here
        // would visit them twice.
        if (!o->alive() || !o->active_in_hierarchy() || has_canvas_ancestor(*o)) continue;
        if (const Canvas* c = o->get<Canvas>()) {
            if (c->is_active_and_enabled()) roots.emplace_back(c, o.get());
        } else if (o->get<Joystick>()) {
            loose_sticks.push_back(o.get());
        }
    }
    // Stable, so equal sort orders keep the engine's object order: 1, 0, 1 becomes 0, first 1,
    // second 1.
    std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
        return a.first->sort_order < b.first->sort_order;
    });
    TouchTarget hit;
    for (const auto& [canvas, object] : roots) walk(*object, canvas, point, hit);
    for (Object* o : loose_sticks)
        if (kind_at(*o, point) == TouchTarget::Kind::Joystick)
            hit = {TouchTarget::Kind::Joystick, o, nullptr};
    return hit;
}

bool touch_reaches(const Engine& engine, Vec2 point, const Object& reader) {
    const TouchTarget hit = touch_target(engine, point);
    for (const Object* o = &reader; o; o = o->parent())
        if (o == hit.object) return true;
    return hit.object == nullptr;
}

const std::vector<Touch>& FreeTouches::update(const Engine& engine,
                                              const std::vector<Touch>& touches) {
    free_.clear();
    std::vector<int> still;
    for (const Touch& t : touches) {
        const bool known = std::find(ids_.begin(), ids_.end(), t.id) != ids_.end();
        const bool landed_free =
            t.phase == TouchPhase::Began && touch_target(engine, t.position).object == nullptr;
        // A beginning touch is judged by where it lands, even if its id is already known; other
        // phases pass only for a remembered id. The id list is rebuilt from the unfinished touches
        // passed on, so a lifted finger is reported once more and then forgotten.
        if (!(t.phase == TouchPhase::Began ? landed_free : known)) continue;
        free_.push_back(t);
        if (!t.finished()) still.push_back(t.id);
    }
    ids_ = std::move(still);
    return free_;
}

}  // namespace kvx
