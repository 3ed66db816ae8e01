/*
 * Turns drags and edge taps into page changes on up to two axes. frame() follows one finger at a
 * time: grab() takes it, follow() moves smoothValue with it, release() picks the target page, and
 * animate() eases there on later frames. currentValue is the chosen page and changes as soon as
 * the target is picked, while smoothValue is the displayed position that catches up; change
 * handlers run at the first moment, settled handlers at the second.
 */
#include "platform/ui/swipe_input.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/immediate_gui.h"

namespace kvx {

namespace {

constexpr double kSpeedWindow = 0.1;  // seconds of drag the release speed is measured over
constexpr float kRestDistance = 1e-3f;

}  // namespace

int SwipeInput::last_page(int axis) const {
    // An infinite, NaN, zero or negative maximum leaves page 0 as the only one on that axis.
    const float m = maxValue[axis];
    return std::isfinite(m) && m > 0.0f ? round_to_int_half_even(m) : 0;
}

glm::ivec2 SwipeInput::clamp_page(glm::ivec2 page) const {
    return {clamp(page.x, 0, last_page(0)), clamp(page.y, 0, last_page(1))};
}

Vec2 SwipeInput::to_local(Vec2 screen) const {
    const Vec2 gui(screen.x, static_cast<float>(engine().screen_height) - screen.y);
    return transform_point(glm::inverse(matrix), gui);
}

void SwipeInput::CalculateEdgeRectsFromActiveArea(const Rect& rect) {
    for (int a = 0; a < 2; ++a) {
        previous_edge_[a] = next_edge_[a] = Rect{};
        if (!paged(a)) continue;
        float step = pxDistBetweenValues[a];
        // Without a usable distance the neighbours sit one area width or height away: an area at x
        // 100, 300 wide, gets them at -200 and 400.
        if (step == 0.0f || !std::isfinite(step)) step = a == 0 ? rect.width : rect.height;
        Vec2 d(0.0f);
        d[a] = step;
        previous_edge_[a] = rect.offset(-d);
        next_edge_[a] = rect.offset(d);
    }
}

void SwipeInput::Setup() {
    for (int a = 0; a < 2; ++a)
        if (paged(a) && (pxDistBetweenValues[a] == 0.0f || !std::isfinite(pxDistBetweenValues[a])))
            log().error("SwipeInput \"" + object().name() +
                        "\": pxDistBetweenValues is zero on an axis with pages; drags along it "
                        "are ignored");
    touch_.reset();
    dragging_ = false;
    animating_ = false;
    speed_ = Vec2(0.0f);
    samples_.clear();
    currentValue = clamp_page(startValue);
    smoothValue = Vec2(currentValue);
}

int SwipeInput::current_page() const {
    // y wins when both axes or neither have pages; set_page() uses the same rule, so the two agree
    // on which axis is meant.
    return paged(1) || !paged(0) ? currentValue.y : currentValue.x;
}

bool SwipeInput::set_page(int n) {
    glm::ivec2 page = currentValue;
    (paged(1) || !paged(0) ? page.y : page.x) = n;
    return set_value(page);
}

bool SwipeInput::set_value(glm::ivec2 page) {
    if (clamp_page(page) != page) return false;
    touch_.reset();
    dragging_ = false;
    animating_ = false;
    speed_ = Vec2(0.0f);
    smoothValue = Vec2(page);
    const bool changed = page != currentValue;
    currentValue = page;
    // The state is complete before handlers run, and settled handlers are told even when the page
    // stays the same.
    if (changed) notify(changed_handlers_);
    notify(settled_handlers_);
    return true;
}

glm::ivec2 SwipeInput::edge_step(Vec2 local) const {
    glm::ivec2 step(0);
    for (int a = 0; a < 2; ++a) {
        if (previous_edge_[a].contains(local)) step[a] = -1;
        if (next_edge_[a].contains(local)) step[a] = 1;
    }
    return step;
}

void SwipeInput::frame() {
    const Input& in = engine().input();
    if (touch_) {
        const Touch* t = in.find_touch(*touch_);
        if (!t) {
            // The touch vanished without a finish, so it counts as cancelled; the code then goes
            // on, and a new finger may be grabbed in this same frame.
            release(true);
        } else {
            if (dragging_) follow(to_local(t->position));
            // Once past the slop it is no longer a tap, even if the finger returns to its start.
            if (glm::length(t->position - t->start_position) > tap_slop) tap_ = false;
            if (t->finished()) release(t->phase == TouchPhase::Cancelled);
            return;
        }
    }
    for (const Touch& t : in.touches()) {
        // A finger on a button in front of the area (or on a panel over it) is not a swipe.
        if (t.phase != TouchPhase::Began || !touch_reaches(engine(), t.position, object()))
            continue;
        const Vec2 local = to_local(t.position);
        const glm::ivec2 step = edge_taps ? edge_step(local) : glm::ivec2(0);
        const bool inside = activeArea.contains(local);
        if (inside || step != glm::ivec2(0)) {
            grab(t.id, local, inside, step);
            return;
        }
    }
    if (animating_) animate(engine().time().unscaled_delta_time);
}

void SwipeInput::grab(int touch, Vec2 local, bool drag, glm::ivec2 step) {
    touch_ = touch;
    dragging_ = drag;
    tap_ = true;
    tap_step_ = step;
    drag_start_local_ = local;
    // Starting from the displayed position, not the page, avoids a jump when a finger catches a
    // moving display.
    drag_start_value_ = smoothValue;
    animating_ = false;  // a finger landing catches the motion
    speed_ = Vec2(0.0f);
    samples_.clear();
    samples_.push_back({engine().time().unscaled_time, smoothValue});
}

void SwipeInput::follow(Vec2 local) {
    for (int a = 0; a < 2; ++a) {
        const float step = pxDistBetweenValues[a];
        if (!paged(a) || step == 0.0f || !std::isfinite(step)) continue;
        // With 300 between pages, starting at 2.0 and moving by -150 gives 2.5.
        const float v = drag_start_value_[a] - (local[a] - drag_start_local_[a]) / step;
        smoothValue[a] =
            std::isfinite(v) ? clamp(v, 0.0f, static_cast<float>(last_page(a))) : smoothValue[a];
    }
    const double now = engine().time().unscaled_time;
    samples_.push_back({now, smoothValue});
    // Keep the window, plus the newest sample older than it as its start.
    size_t first = 0;
    while (first + 1 < samples_.size() && samples_[first + 1].time <= now - kSpeedWindow) ++first;
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(first));
}

Vec2 SwipeInput::release_speed() const {
    if (samples_.size() < 2) return Vec2(0.0f);
    const Sample& last = samples_.back();
    for (const Sample& s : samples_) {
        const double span = last.time - s.time;
        // The oldest sample in reach sets the speed in pages per second: 0.2 pages over 0.05 s is
        // 4. The lower limit skips the last sample itself and keeps the divisor above zero.
        if (span <= kSpeedWindow + 1e-9 && span > 1e-6)
            return (last.value - s.value) / static_cast<float>(span);
    }
    return Vec2(0.0f);
}

void SwipeInput::release(bool cancelled) {
    const bool was_drag = dragging_;
    const bool tap = tap_ && !cancelled;
    touch_.reset();
    dragging_ = false;
    glm::ivec2 target;
    Vec2 speed(0.0f);
    if (tap && tap_step_ != glm::ivec2(0)) {
        // Steps from the chosen page, not the displayed position, so a second tap during the ease
        // moves one page further.
        target = clamp_page(currentValue + tap_step_);
    } else {
        if (was_drag && !cancelled) speed = release_speed();
        // Letting go at 1.2 with speed 2 and an inertia_time of 0.2 aims at 1.6, which rounds to
        // page 2.
        const Vec2 aim = smoothValue + speed * inertia_time;
        target = clamp_page({round_to_int_half_even(aim.x), round_to_int_half_even(aim.y)});
    }
    // Keep only speed toward the chosen page: the ease must not run past a bound first.
    for (int a = 0; a < 2; ++a)
        if ((static_cast<float>(target[a]) - smoothValue[a]) * speed[a] <= 0.0f) speed[a] = 0.0f;
    samples_.clear();
    head_for(target);
    speed_ = speed;
}

void SwipeInput::head_for(glm::ivec2 page) {
    // Set even when the page is unchanged, so a half-dragged display eases back.
    animating_ = true;
    if (page == currentValue) return;
    currentValue = page;
    notify(changed_handlers_);
}

void SwipeInput::animate(float dt) {
    const Vec2 target(currentValue);
    bool rest = true;
    for (int a = 0; a < 2; ++a) {
        smoothValue[a] = smooth_damp(smoothValue[a], target[a], speed_[a], snap_time, dt);
        if (std::fabs(smoothValue[a] - target[a]) >= kRestDistance) rest = false;
    }
    if (!rest) return;
    smoothValue = target;
    speed_ = Vec2(0.0f);
    animating_ = false;
    notify(settled_handlers_);
}

void SwipeInput::notify(const std::vector<Handler>& handlers) {
    // Copied so a handler may add or remove handlers during the loop; the page is fixed so each is
    // told the same one even if an earlier handler changes it.
    const std::vector<Handler> copy = handlers;
    const glm::ivec2 page = currentValue;
    for (const Handler& h : copy) h(page);
}

void SwipeInput::disabled() {
    // A hidden display does not keep a finger or a half-done motion.
    touch_.reset();
    dragging_ = false;
    samples_.clear();
    if (animating_) {
        animating_ = false;
        speed_ = Vec2(0.0f);
        smoothValue = Vec2(currentValue);
    }
}

// Searches depth first, the object before its children, whether or not the component found is
// enabled.
SwipeInput* find_swipe_input(Object& object) {
    if (SwipeInput* s = object.get<SwipeInput>()) return s;
    for (Object* child : object.children())
        if (SwipeInput* s = find_swipe_input(*child)) return s;
    return nullptr;
}

}  // namespace kvx
