#pragma once

#include <array>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/hit_test.h"

namespace kvx {
class Camera;
}  // namespace kvx

// Touch control of an orthographic map camera: one finger pans, two fingers pinch-zoom about
// their midpoint, so the content under the fingers stays in place. The view never rotates.
class TouchCamera : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(TouchCamera)

    // --- State ----------------------------------------------------------------------------------
    std::array<std::optional<kvx::Vec2>, 2> oldTouchPositions;
    kvx::Vec2 oldTouchVector{0.0f};
    float oldTouchDistance = 0.0f;

    void frame() override;

private:
    kvx::FreeTouches fingers_;  // the fingers that landed off the interface
    void Pan(kvx::Camera& camera, kvx::Vec2 finger, float height);
    void Pinch(kvx::Camera& camera, kvx::Vec2 p1, kvx::Vec2 p2, kvx::Vec2 screen);
    // A direction in the camera's own frame, in the world.
    kvx::Vec3 ToWorld(kvx::Vec2 local) const;
};
