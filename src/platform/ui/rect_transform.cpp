#include "platform/ui/rect_transform.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

namespace kvx {

namespace {

Rect root_rect(const Engine& engine, const Canvas* canvas) {
    Vec2 screen(static_cast<float>(engine.screen_width), static_cast<float>(engine.screen_height));
    if (canvas) screen /= canvas->scale_for(screen);
    return {0.0f, 0.0f, screen.x, screen.y};
}

}  // namespace

Rect RectTransform::rect_in(const Rect& parent) const {
    const Vec2 a0 = parent.min() + anchor_min * parent.size();
    const Vec2 a1 = parent.min() + anchor_max * parent.size();
    const Vec2 extent = (a1 - a0) + size;
    const Vec2 pivot_at = a0 + (a1 - a0) * pivot + anchored_position;
    const Vec2 corner = pivot_at - pivot * extent;
    return {corner.x, corner.y, extent.x, extent.y};
}

const Canvas* RectTransform::canvas() const {
    for (const Object* o = &object(); o; o = o->parent())
        if (const Canvas* c = o->get<Canvas>()) return c;
    return nullptr;
}

Rect RectTransform::canvas_rect() const {
    if (const Canvas* c = object().get<Canvas>()) return root_rect(engine(), c);
    for (const Object* o = object().parent(); o; o = o->parent()) {
        if (const Canvas* c = o->get<Canvas>()) return rect_in(root_rect(engine(), c));
        if (const auto* rt = o->get<RectTransform>()) return rect_in(rt->canvas_rect());
    }
    return rect_in(root_rect(engine(), nullptr));
}

Rect RectTransform::screen_rect() const {
    const Rect r = canvas_rect();
    const Canvas* c = canvas();
    const float s = c ? c->scale() : 1.0f;
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

}  // namespace kvx
