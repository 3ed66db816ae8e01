#include "player/SmoothFollowK3.h"

#include "platform/core/engine.h"
#include "platform/render/camera_shake.h"
#include "player/UltimateController.h"

void SmoothFollowK3::physics_step() {
    if (UltimateController::mapUp) return;
    kvx::Object* followed = refs_.get(*this, target, "target");
    if (!followed) return;
    kvx::Object& camera = object();
    // The destination is the camera's position moved by the target's offset from the centre of
    // the view at depth 0, which is the camera's own position: the target's position itself.
    const kvx::Vec3 destination = followed->position();
    camera.set_position(kvx::smooth_damp(UnshakenPosition(), destination, velocity, dampTime,
                                         engine().time().fixed_delta_time));
    placed_local_ = camera.local_position();
    placed_ = true;
}

kvx::Vec3 SmoothFollowK3::UnshakenPosition() const {
    const kvx::Object& camera = object();
    const kvx::CameraShake* shake = camera.get<kvx::CameraShake>();
    if (placed_ && shake && shake->offset() != kvx::Vec3(0.0f) &&
        camera.local_position() == placed_local_ + shake->offset()) {
        const kvx::Object* parent = camera.parent();
        return parent ? parent->transform_point(placed_local_) : placed_local_;
    }
    return camera.position();
}
