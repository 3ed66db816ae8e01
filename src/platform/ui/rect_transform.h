#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace kvx {

class Canvas;

// Where an interface element sits inside its parent's rectangle (the nearest ancestor with a
// RectTransform, or the canvas). All in canvas units, y up, origin bottom-left:
// - the anchors mark two points of the parent rectangle (0..1 each way); apart, they stretch
//   the element with the parent;
// - size is added to the anchors' span: with both anchors at one point it is the element's size;
// - pivot is the element's own reference point (0..1 of its size), placed at anchored_position
//   from the anchors' point that corresponds to it.
class RectTransform : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position{0.0f, 0.0f};
    Vec2 size{100.0f, 100.0f};
    // Drawn (and touched) scaled about its pivot, with everything inside it: for short
    // animations; the layout above stays as it is.
    Vec2 scale{1.0f, 1.0f};

    // This element inside the given parent rectangle.
    Rect rect_in(const Rect& parent) const;
    // In canvas units, the canvas covering (0, 0) to the screen size divided by its scale.
    Rect canvas_rect() const;
    // In screen pixels, origin bottom-left (the space of touches).
    Rect screen_rect() const;
    bool contains_screen_point(Vec2 point) const { return screen_rect().contains(point); }
    // Its own scale times its ancestors' (what text inside it is drawn at).
    Vec2 total_scale() const;

    // The canvas this element is drawn on (nearest ancestor, or its own object); null if none.
    const Canvas* canvas() const;

private:
    // The canvas rectangle, and the scale it and its ancestors are drawn at.
    Rect placed(Vec2& total) const;
};

}  // namespace kvx
