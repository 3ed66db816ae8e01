/*
 * Moves a camera along timed waypoints and passes the view between it and the player's camera.
 * enabled() resets the clock and takes the view, frame() advances and places the camera, and
 * finish() gives the view back once the time is up.
 */
#include "platform/anim/camera_path.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace kvx {

namespace {

// Passes through p1 at t = 0 and p2 at t = 1; the outer points only shape the bend.
Vec3 catmull_rom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

}  // namespace

CameraWaypoint CameraPath::evaluate(float time) const {
    if (waypoints.empty()) return {};
    const size_t n = waypoints.size();
    if (n == 1 || !(duration > 0.0f)) return waypoints.back();
    const float u = clamp01(time / duration) * static_cast<float>(n - 1);
    // Capped so that i + 1 exists: with 5 waypoints, the end time gives u = 4, i = 3 and f = 1.
    const size_t i = std::min(static_cast<size_t>(std::floor(u)), n - 2);
    const float f = u - static_cast<float>(i);
    const CameraWaypoint& a = waypoints[i];
    const CameraWaypoint& b = waypoints[i + 1];
    CameraWaypoint out;
    if (smooth) {
        // The ends are doubled so the curve starts and stops on the first and last waypoint.
        const Vec3& before = waypoints[i == 0 ? 0 : i - 1].position;
        const Vec3& after = waypoints[i + 2 < n ? i + 2 : n - 1].position;
        out.position = catmull_rom(before, a.position, b.position, after, f);
    } else {
        out.position = a.position + (b.position - a.position) * f;
    }
    out.rotation = quat_slerp(a.rotation, b.rotation, f);
    return out;
}

Object& CameraPath::driven() const {
    Object* c = camera.get();
    return c ? *c : object();
}

void CameraPath::place(float time) {
    const CameraWaypoint w = evaluate(time);
    // Without waypoints evaluate() returns a default pose, which must not be applied.
    if (waypoints.empty()) return;
    Object& cam = driven();
    cam.set_position(w.position);
    cam.set_rotation(w.rotation);
}

void CameraPath::enabled() {
    elapsed_ = 0.0f;
    running_ = true;
    Object& cam = driven();
    if (&cam != &object()) cam.set_active(true);
    // Skipped when both are the same object, which was just activated.
    if (Object* player = player_camera.get(); player && player != &cam) player->set_active(false);
    place(0.0f);
}

void CameraPath::frame() {
    if (!running_) return;
    elapsed_ += engine().time().delta_time;
    place(elapsed_);
    if (elapsed_ >= duration || waypoints.empty()) finish();
}

void CameraPath::finish() {
    running_ = false;
    Object& cam = driven();
    if (Object* player = player_camera.get()) player->set_active(true);
    if (&cam != &object() && &cam != player_camera.get()) cam.set_active(false);
    // Runs before this object is deactivated, with both cameras already switched.
    if (on_complete) on_complete();
    object().set_active(false);
}

}  // namespace kvx
