#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/input/touches.h"

namespace kvx {

class Engine;
class Object;
class Canvas;

// What a finger landing at a screen point (pixels, origin bottom-left) reaches: the front-most
// touchable element under it over the whole interface. Canvases are stacked as they are drawn
// (higher sort order in front, equal ones in creation order); inside one, later elements in
// hierarchy order are in front. Touchable are usable buttons (a panel's backdrop is one: it swallows
// what misses the panel's own buttons), interactable toggles and enabled joysticks; joysticks
// under no canvas come in front of every canvas, as they are drawn. Nothing behind the front-most
// element is reached.
struct TouchTarget {
    enum class Kind { None, Button, Toggle, Joystick };
    Kind kind = Kind::None;
    Object* object = nullptr;
    // The canvas that routes it (the nearest one at or above it); null for a loose joystick.
    const Canvas* canvas = nullptr;
};

TouchTarget touch_target(const Engine& engine, Vec2 point);

// Whether a finger landing there is free for a reader of raw touches on `reader` (a swipe area):
// nothing touchable is in front, or only the panel the reader itself sits in (an ancestor).
bool touch_reaches(const Engine& engine, Vec2 point, const Object& reader);

// The raw touches that belong to a reader outside the interface (a map camera, a tap on the
// scene): the fingers that landed where no interface element is, so neither on a button nor
// under a full-screen panel, followed until they lift. A finger that landed on the interface
// stays the interface's while it moves on. Call update() once a frame with the frame's touches.
class FreeTouches {
public:
    const std::vector<Touch>& update(const Engine& engine, const std::vector<Touch>& touches);
    const std::vector<Touch>& touches() const { return free_; }

private:
    std::vector<int> ids_;  // fingers that landed free and are still down
    std::vector<Touch> free_;
};

}  // namespace kvx
