#pragma once

#include "platform/core/math.h"

namespace kvx {

// An axis-aligned rectangle: corner (x, y) and size. Which corner (bottom-left on the screen and
// the canvas, top-left in the immediate-mode interface) depends on the space it lives in.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Vec2 position() const { return {x, y}; }
    Vec2 size() const { return {width, height}; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Min edges inside, max edges outside, so neighbouring rectangles never both claim a point.
    bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool empty() const { return width <= 0.0f || height <= 0.0f; }
    Rect offset(Vec2 d) const { return {x + d.x, y + d.y, width, height}; }
    bool operator==(const Rect&) const = default;
};

}  // namespace kvx
