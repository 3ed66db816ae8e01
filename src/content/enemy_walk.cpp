/*
 * Carries a figure along its waypoints by a distance budget each frame, with next_ as the place
 * reached and walked_ driving the bob.
 */
#include "content/enemy_walk.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace content {

void EnemyWalk::frame() {
    kvx::Object& o = object();
    if (arrived()) return;
    float budget = speed * engine().time().delta_time;
    kvx::Vec3 at = o.position();
    at.y = waypoints[next_].y;  // the bob is added below, on top of the floor's height
    while (budget > 0.0f && !arrived()) {
        const kvx::Vec3 to = waypoints[next_];
        kvx::Vec3 d = to - at;
        const float left = glm::length(d);
        if (left > 1e-4f) {
            kvx::Vec3 flat(d.x, 0.0f, d.z);
            // Only the level part of the way turns the figure, so a slope does not tilt it and a
            // purely vertical step keeps the old facing.
            if (glm::length(flat) > 1e-4f) o.set_rotation(kvx::look_rotation(glm::normalize(flat)));
        }
        if (left <= budget) {
            at = to;
            budget -= left;
            walked_ += left;
            ++next_;
        } else {
            at += d * (budget / left);
            walked_ += budget;
            budget = 0.0f;
        }
    }
    // One hump for each step: at 1.4 steps a metre the bob is back at 0 every 0.71 m or so.
    const float bob =
        arrived() ? 0.0f : bobHeight * std::abs(std::sin(3.14159265f * stepsPerMetre * walked_));
    o.set_position(at + kvx::Vec3(0.0f, bob, 0.0f));
}

}  // namespace content
