/*
 * Keeps a camera behind a pivot and hands it over between two pivots. A switch sequence raises a
 * flag; while it is up, after_frame glides one pivot object toward the other and the camera goes
 * on chasing `target`. When the wait ends, the sequence lowers the flag, changes `target` and
 * returns the moved pivot to the local pose that first_frame stored.
 */
#include "player/SmoothFollow.h"

#include "platform/core/engine.h"
#include "platform/render/camera_shake.h"

// Local poses are stored, so a pivot returns to its place relative to its parent even if the
// parent has moved meanwhile.
void SmoothFollow::first_frame() {
    if (const kvx::Object* fight = targetForFight.get()) {
        defaultPosTargetForFight = fight->local_position();
        defaultRotTargetForFight = fight->local_rotation();
    }
    if (const kvx::Object* home = targetDefault.get()) {
        defaultPosTargetDefault = home->local_position();
        defaultRotTargetDefault = home->local_rotation();
    }
}

void SmoothFollow::after_frame() {
    const float dt = engine().time().delta_time;
    kvx::Object* fight = targetForFight.get();
    kvx::Object* home = targetDefault.get();
    // Pivots glide before the chase below, so the camera follows this frame's pose, not the last
    // one.
    if (changePosSmoothly && fight && home) Glide(*fight, *home, dt);
    if (changePosSmoothlyToFight && fight && home) Glide(*home, *fight, dt);
    if (const kvx::Object* pivot = target.get()) Chase(*pivot, dt);
}

// The position carries its speed between frames in `velocity`, while the rotation covers a share
// of the remaining turn: 8 * 0.02 = 0.16 in a frame of 0.02 s.
void SmoothFollow::Glide(kvx::Object& moving, const kvx::Object& toward, float dt) {
    moving.set_position(
        kvx::smooth_damp(moving.position(), toward.position(), velocity, PivotGlideTime, dt));
    moving.set_rotation(kvx::quat_slerp(moving.rotation(), toward.rotation(), speedPivotCam * dt));
}

void SmoothFollow::Chase(const kvx::Object& pivot, float dt) {
    kvx::Object& camera = object();
    // Only yaw is eased, by 3 * 0.02 = 0.06 of the way in a frame of 0.02 s; the pivot's pitch and
    // roll play no part.
    const float yaw = kvx::lerp_angle(camera.euler().y, pivot.euler().y, rotationDamping * dt);
    const kvx::Vec3 behind =
        kvx::quat_from_euler(kvx::Vec3(0.0f, yaw, 0.0f)) * kvx::Vec3(0.0f, 0.0f, 1.0f);
    // Level with the pivot, `distance` behind it, looking at it.
    const kvx::Vec3 at = pivot.position() - behind * distance;
    camera.set_position(at);
    // Needs a nonzero `distance`, or the look direction would be a zero vector.
    camera.set_rotation(kvx::look_rotation(pivot.position() - at));
    // The shake has already run this frame; its offset goes back on top of the chase position.
    if (const kvx::CameraShake* shake = camera.get<kvx::CameraShake>())
        camera.set_local_position(camera.local_position() + shake->offset());
}

kvx::Sequence SmoothFollow::SwitchCameras() {
    changePosSmoothlyToFight = true;
    // The wait is three times PivotGlideTime, which gives the glide time to settle before `target`
    // changes.
    co_await kvx::wait(HandOverSeconds);
    changePosSmoothlyToFight = false;
    // No wait separates this from the reset below, so after_frame does not chase the home pivot as
    // it snaps back.
    target = targetForFight;
    if (kvx::Object* home = targetDefault.get()) {
        home->set_local_position(defaultPosTargetDefault);
        home->set_local_rotation(defaultRotTargetDefault);
    }
}

// Mirrors SwitchCameras: the fight pivot glides to the home pivot and is then put back.
kvx::Sequence SmoothFollow::SwitchCamerasDefault() {
    changePosSmoothly = true;
    co_await kvx::wait(HandOverSeconds);
    changePosSmoothly = false;
    target = targetDefault;
    if (kvx::Object* fight = targetForFight.get()) {
        fight->set_local_position(defaultPosTargetForFight);
        fight->set_local_rotation(defaultRotTargetForFight);
    }
}

void SmoothFollow::StartSwitchCameras() {
    start_sequence(SwitchCameras());
}

void SmoothFollow::StartSwitchCamerasDefault() {
    start_sequence(SwitchCamerasDefault());
}

const kvx::OperationTable* SmoothFollow::operations() const {
    // The Start wrappers are published under the sequences' names, so a call by name goes through
    // start_sequence.
    static const kvx::OperationTable table{
        kvx::op<&SmoothFollow::StartSwitchCameras>("SwitchCameras"),
        kvx::op<&SmoothFollow::StartSwitchCamerasDefault>("SwitchCamerasDefault"),
    };
    return &table;
}
