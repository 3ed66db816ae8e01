#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace kvx {

class Object;

struct CameraWaypoint {
    Vec3 position{0.0f};  // world
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    static CameraWaypoint at(const Vec3& position, const Vec3& euler_degrees) {
        return {position, quat_from_euler(euler_degrees)};
    }
};

// A camera fly-through: while its object is active and it is enabled, it carries a camera along
// the waypoints over `duration` seconds of game time (the waypoints evenly spaced in time; a
// Catmull-Rom curve through the positions, or straight lines; rotations turned the short way).
//
// The view is whichever camera object is active: when the path starts (on being enabled) it
// activates the camera it drives and deactivates the player camera; at its end it leaves the
// camera on the last waypoint, activates the player camera, deactivates the camera it drove,
// calls on_complete, and deactivates its own object. With no camera set it drives its own
// object, which is then not deactivated separately. With no waypoints it ends on its first
// frame. Both cameras carry the main-camera tag, so the main camera is the one that is active.
//
// Stopped early (its object deactivated by someone else) it hands nothing back: whoever stopped it
// owns the view. Enabled again, it starts over.
class CameraPath : public Behaviour {
public:
    KVX_BEHAVIOUR(CameraPath)

    std::vector<CameraWaypoint> waypoints;
    float duration = 5.0f;
    bool smooth = true;         // Catmull-Rom positions; false: straight lines
    Ref<Object> camera;         // the camera object driven; empty: this object
    Ref<Object> player_camera;  // gets the view back at the end; may be empty
    std::function<void()> on_complete;

    float elapsed() const { return elapsed_; }
    bool running() const { return running_; }

    // The pose on the path at a moment (clamped to [0, duration]).
    CameraWaypoint evaluate(float time) const;

    void enabled() override;
    void frame() override;

private:
    Object& driven() const;
    void place(float time);
    void finish();

    float elapsed_ = 0.0f;
    bool running_ = false;
};

}  // namespace kvx
