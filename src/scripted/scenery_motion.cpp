/*
 * Small independent behaviours that turn or move their own object each frame. Some follow the
 * clock or a stored rotation, others the pointer or touches, and those that take input ignore
 * presses that land on the interface.
 */
#include "scripted/scenery_motion.h"

#include <cmath>

#include "level/hazard_support.h"
#include "platform/core/engine.h"
#include "platform/ui/hit_test.h"

// --- FixRotation -------------------------------------------------------------------------------

void FixRotation::created() {
    rotation = object().rotation();
}

void FixRotation::after_frame() {
    // Applied after the frame's updates, so a turn made during them does not last.
    object().set_rotation(rotation);
}

// --- SpinLogic ---------------------------------------------------------------------------------

void SpinLogic::frame() {
    kvx::Input& in = engine().input();
    const float mouse_x = in.axis("Mouse X");
    // A press on a button or under a panel is the interface's, not a drag of the display.
    if (in.pointer_down())
        dragging_ = kvx::touch_target(engine(), in.pointer_position()).kind ==
                    kvx::TouchTarget::Kind::None;
    if (!in.pointer_held() && !in.pointer_down()) dragging_ = false;
    if (dragging_ && in.pointer_down()) {
        // A new press stops the spin until the pointer moves.
        f_difX = 0.0f;
    } else if (dragging_ && in.pointer_held()) {
        // f_lastX holds the previous movement negated, so this difference is the size of the last
        // two movements added together. With 0.3 in both frames it is |-0.3 - 0.3| = 0.6, and the
        // object turns by -0.6 degrees.
        f_difX = std::fabs(f_lastX - mouse_x);
        if (f_lastX < mouse_x) {
            i_direction = -1;
            level::turn_about_world_up(object(), -f_difX);
        } else if (f_lastX > mouse_x) {
            i_direction = 1;
            level::turn_about_world_up(object(), f_difX);
        }
        f_lastX = -mouse_x;
    } else {
        // Lowering above 0.5 and raising below it meet in a band, 0.5 to 0.55, that keeps its
        // speed.
        if (f_difX > 0.5f) f_difX -= 0.05f;
        // Tests the value the line above may just have lowered: 0.52 drops to 0.47 and is raised
        // back to 0.52 in the same frame, while 0.70 only drops to 0.65.
        if (f_difX < 0.5f) f_difX += 0.05f;
        level::turn_about_world_up(object(), f_difX * static_cast<float>(i_direction));
    }
}

// --- rotateWrench ------------------------------------------------------------------------------

void rotateWrench::frame() {
    level::turn_about_world_up(object(), kDegreesPerSecond * engine().time().delta_time);
}

// --- movePlay ----------------------------------------------------------------------------------

void movePlay::frame() {
    const kvx::Vec3 p = object().position();
    // Taken from the engine's clock, not added up, so objects with this behaviour move in step.
    const float height = kvx::ping_pong(static_cast<float>(engine().time().time), 1.0f);
    object().set_position({p.x, height, p.z});
}

// --- moveObjectSwipe ---------------------------------------------------------------------------

void moveObjectSwipe::frame() {
    for (const kvx::Touch& touch : fingers_.update(engine(), engine().input().touches())) {
        if (touch.phase != kvx::TouchPhase::Began) continue;
        const kvx::Vec3 p = object().position();
        // When several fingers land in one frame, the last in the list decides the position.
        object().set_position({touch.position.x, p.y, p.z});
    }
}
