#include "player/SmoothFollowK3.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera_shake.h"
#include "player/UltimateController.h"

void SmoothFollowK3::physics_step() {
    if (UltimateController::mapUp) return;
    kvx::Object* followed = KVX_REQUIRED(refs_, target);
    if (!followed) return;
    kvx::Object& camera = object();
    const float dt = engine().time().fixed_delta_time;
    // The destination is the camera's position moved by the target's offset from the centre of
    // the view at depth 0, which is the camera's own position: the target's position itself.
    const kvx::Vec3 destination = followed->position();
    // Where this camera stands in front of a wall, the follow goes on from where it would be.
    kvx::Vec3 from = UnshakenPosition();
    if (placed_ && glm::length(from - placed_world_) < 1e-4f) from = free_;
    free_ = kvx::smooth_damp(from, destination, velocity, dampTime, dt);
    camera.set_position(KeepInView(*followed, free_, dt));
    placed_local_ = camera.local_position();
    placed_world_ = camera.position();
    placed_ = true;
}

void SmoothFollowK3::disabled() {
    clearance.restore_all();
}

kvx::Vec3 SmoothFollowK3::KeepInView(const kvx::Object& followed, const kvx::Vec3& free,
                                     float dt) {
    const kvx::Object* player = followed.parent();
    kvx::PhysicsWorld* world = kvx::PhysicsWorld::of(engine());
    if (!player || !world) return free;
    const kvx::Vec3 subject = player->position() + kvx::Vec3(0.0f, subjectHeight, 0.0f);
    const kvx::Vec3 placed = clearance.place(*world, subject, free, player, dt);
    clearance.fade_between(engine(), *world, placed, subject, player, dt);
    return placed;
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
