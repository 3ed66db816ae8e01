/*
 * Walks a figure along its waypoints, spending each frame's distance of speed times frame time,
 * and sends a rifle object its fire message on a timer. The walk's progress is held in next_ and
 * walked_; once next_ is past the last waypoint, frame returns at once. The first shot and the
 * timed ones both go through fire, which restarts the timer.
 */
#include "content/enemy_conduct.h"

#include <cmath>

#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "player/UltimateController.h"

namespace content {

void EnemyWalk::play(const char* clip) {
    if (auto* clips = object().get<kvx::ClipPlayer>(); clips && clips->has_clip(clip))
        clips->cross_fade(clip, 0.25f);
}

void EnemyWalk::frame() {
    kvx::Object& o = object();
    if (arrived()) return;
    if (!started_) {
        started_ = true;
        play(kWalkClip);
    }
    float budget = speed * engine().time().delta_time;
    kvx::Vec3 at = o.position();
    // Taking the height afresh each frame drops last frame's bob, which would otherwise count as
    // distance to walk.
    at.y = waypoints[next_].y;  // the bob is added below, on top of the floor's height
    while (budget > 0.0f && !arrived()) {
        const kvx::Vec3 to = waypoints[next_];
        kvx::Vec3 d = to - at;
        const float left = glm::length(d);
        if (left > 1e-4f) {
            kvx::Vec3 flat(d.x, 0.0f, d.z);
            if (glm::length(flat) > 1e-4f) o.set_rotation(kvx::look_rotation(glm::normalize(flat)));
        }
        // Left-over budget carries round a corner: with 0.1 m left and a budget of 0.3, the other
        // 0.2 goes towards the next waypoint. A waypoint already reached has left at 0 and is
        // passed here, so the division below has a left above 0.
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
    // A figure with its own walk does not bob as well.
    const bool clipped = o.get<kvx::ClipPlayer>() != nullptr;
    const float bob = arrived() || clipped
                          ? 0.0f
                          : bobHeight * std::abs(std::sin(3.14159265f * stepsPerMetre * walked_));
    o.set_position(at + kvx::Vec3(0.0f, bob, 0.0f));
    if (arrived()) play(kArrivedClip);
}

// --- EnemyWarningShots -----------------------------------------------------------------------

void EnemyWarningShots::first_frame() {
    fire();
}

void EnemyWarningShots::frame() {
    since_ += engine().time().delta_time;
    // With no player or one out of range, since_ keeps growing, so the shot comes on the first
    // frame he is near enough.
    if (since_ < interval) return;
    const UltimateController* player = UltimateController::Instance.get();
    if (!player) return;
    const kvx::Vec3 d = player->object().position() - object().position();
    if (glm::length(kvx::Vec2(d.x, d.z)) <= range) fire();
}

void EnemyWarningShots::fire() {
    since_ = 0.0f;
    if (kvx::Object* o = rifle.get()) {
        engine().send_message(*o, kFire, {}, kvx::Receiver::Optional);
        ++shots_;
    }
}

}  // namespace content
