/*
 * Lays elements out by climbing to the nearest ancestor that has a RectTransform or a Canvas and
 * placing the element's anchors inside that rectangle. placed() recurses up the chain, giving the
 * rectangle in canvas units and the accumulated scale; screen_rect() then multiplies by the canvas
 * scale to reach touch pixels. Nothing is cached, so each query repeats the climb.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

namespace kvx {

namespace {

Rect root_rect(const Engine& engine, const Canvas* canvas) {
    Vec2 screen(static_cast<float>(engine.screen_width), static_cast<float>(engine.screen_height));
    // A 1920 by 1080 screen at scale 1.5 is 1280 by 720 canvas units.
    if (canvas) screen /= canvas->scale_for(screen);
    return {0.0f, 0.0f, screen.x, screen.y};
}

}  // namespace

Rect RectTransform::rect_in(const Rect& parent) const {
    const Vec2 a0 = parent.min() + anchor_min * parent.size();
    const Vec2 a1 = parent.min() + anchor_max * parent.size();
    const Vec2 extent = (a1 - a0) + size;
    // In a 1280 by 720 parent at the origin, the default fields put the pivot at (640, 360) and
    // the corner at (590, 310).
    const Vec2 pivot_at = a0 + (a1 - a0) * pivot + anchored_position;
    const Vec2 corner = pivot_at - pivot * extent;
    return {corner.x, corner.y, extent.x, extent.y};
}

const Canvas* RectTransform::canvas() const {
    for (const Object* o = &object(); o; o = o->parent())
        if (const Canvas* c = o->get<Canvas>()) return c;
    return nullptr;
}

Rect RectTransform::placed(Vec2& total) const {
    total = Vec2(1.0f);
    // The canvas's own object fills the screen whatever its anchors, size or scale say.
    if (const Canvas* c = object().get<Canvas>()) return root_rect(engine(), c);
    Rect parent = root_rect(engine(), nullptr);
    Vec2 inherited(1.0f);
    for (const Object* o = object().parent(); o; o = o->parent()) {
        if (const Canvas* c = o->get<Canvas>()) {
            parent = root_rect(engine(), c);
            break;
        }
        if (const auto* rt = o->get<RectTransform>()) {
            parent = rt->placed(inherited);
            break;
        }
    }
    // As rect_in, with the fixed sizes and offsets drawn at the ancestors' scale, and then the
    // whole scaled about the pivot.
    const Vec2 a0 = parent.min() + anchor_min * parent.size();
    const Vec2 a1 = parent.min() + anchor_max * parent.size();
    // The anchors' span comes from a parent rectangle that is already scaled, so only size takes
    // the inherited scale: with the anchors together, size 100, inherited 0.5 and own scale 2 give
    // 100.
    const Vec2 extent = ((a1 - a0) + size * inherited) * scale;
    const Vec2 pivot_at = a0 + (a1 - a0) * pivot + anchored_position * inherited;
    const Vec2 corner = pivot_at - pivot * extent;
    total = inherited * scale;
    return {corner.x, corner.y, extent.x, extent.y};
}

Rect RectTransform::canvas_rect() const {
    Vec2 total;
    return placed(total);
}

Vec2 RectTransform::total_scale() const {
    Vec2 total;
    placed(total);
    return total;
}

Rect RectTransform::screen_rect() const {
    const Rect r = canvas_rect();
    const Canvas* c = canvas();
    const float s = c ? c->scale() : 1.0f;
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

}  // namespace kvx
