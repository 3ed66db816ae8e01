#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace kvx {

class Object;

// Turns drags into a continuous page position, with inertia and snapping to whole pages, for a
// paged display drawn with the immediate-mode interface.
//
// The configuration keeps the field and operation names the paged displays set and read. Areas and
// distances live in the units of `matrix` (the transform the display draws with): a touch is taken
// from the screen into interface pixels (origin top-left, y down) and then through the inverse of
// the matrix. Content follows the finger: dragging up (or left) by pxDistBetweenValues moves one
// page forward, as the next page sits below (or to the right of) the current one.
//
// While a finger drags, smoothValue follows it within 0..maxValue. On release the page is chosen
// where the release speed would carry the position in inertia_time seconds, rounded to the nearest
// whole page (halves to even) and kept within 0..maxValue; smoothValue then eases onto it and ends
// exactly on it. A tap (a finger that lands and lifts within tap_slop pixels) on an edge zone steps
// one page toward that side. Motion uses unscaled time, so a paused game still swipes.
class SwipeInput : public Behaviour {
public:
    KVX_BEHAVIOUR(SwipeInput)

    Vec2 pxDistBetweenValues{100.0f, 100.0f};  // drag per page step, each axis
    Vec2 maxValue{0.0f, 0.0f};                 // last page on each axis (0: that axis is fixed)
    Rect activeArea;                           // where a drag may begin
    Mat4 matrix{1.0f};
    Vec2 smoothValue{0.0f, 0.0f};   // the continuous position, in pages
    glm::ivec2 currentValue{0, 0};  // the page it is on, or heading for after a release
    glm::ivec2 startValue{0, 0};    // where Setup() puts it

    // Edge zones beside `rect`, one page step away on each axis that has pages: the place of the
    // previous page (above / left) and of the next (below / right).
    void CalculateEdgeRectsFromActiveArea(const Rect& rect);
    void CalculateEdgeRectsFromActiveArea() { CalculateEdgeRectsFromActiveArea(activeArea); }
    // Puts the component at rest on startValue (within bounds), dropping any drag or motion. Call
    // it once the fields are configured. Reports a page step of zero on an axis that has pages.
    void Setup();

    float inertia_time = 0.15f;  // seconds of release speed carried into the page choice
    float snap_time = 0.08f;     // smoothing time of the ease onto the page
    float tap_slop = 12.0f;      // screen pixels a tap may wander
    bool edge_taps = true;

    // Page along the paging axis (y when it has pages, else x).
    int current_page() const;
    // Puts it on page n of the paging axis (or on a page per axis) as a completed swipe ends:
    // settled, with the value-changed (when the page changes) and settled notifications. A page
    // out of 0..maxValue changes nothing and gives false.
    bool set_page(int n);
    bool set_value(glm::ivec2 page);

    bool dragging() const { return touch_.has_value() && dragging_; }
    bool moving() const { return animating_; }
    const Rect& previous_edge(int axis) const { return previous_edge_[axis & 1]; }
    const Rect& next_edge(int axis) const { return next_edge_[axis & 1]; }

    using Handler = std::function<void(glm::ivec2)>;
    // currentValue changed (at the release of a swipe, a tap on an edge, or set_page).
    void on_value_changed(Handler h) { changed_handlers_.push_back(std::move(h)); }
    // The position came to rest on a page.
    void on_settled(Handler h) { settled_handlers_.push_back(std::move(h)); }

    void frame() override;
    void disabled() override;

private:
    struct Sample {
        double time;
        Vec2 value;
    };
    int last_page(int axis) const;
    bool paged(int axis) const { return last_page(axis) > 0; }
    glm::ivec2 clamp_page(glm::ivec2 page) const;
    Vec2 to_local(Vec2 screen) const;
    glm::ivec2 edge_step(Vec2 local) const;
    void grab(int touch, Vec2 local, bool drag, glm::ivec2 step);
    void follow(Vec2 local);
    void release(bool cancelled);
    Vec2 release_speed() const;
    void head_for(glm::ivec2 page);
    void animate(float dt);
    void notify(const std::vector<Handler>& handlers);

    std::optional<int> touch_;
    bool dragging_ = false;
    bool tap_ = false;
    glm::ivec2 tap_step_{0, 0};
    Vec2 drag_start_local_{0.0f};
    Vec2 drag_start_value_{0.0f};
    std::vector<Sample> samples_;
    bool animating_ = false;
    Vec2 speed_{0.0f};  // pages per second while easing
    Rect previous_edge_[2];
    Rect next_edge_[2];
    std::vector<Handler> changed_handlers_;
    std::vector<Handler> settled_handlers_;
};

// The swipe input on the object, or the first one below it; null when there is none.
SwipeInput* find_swipe_input(Object& object);

}  // namespace kvx
