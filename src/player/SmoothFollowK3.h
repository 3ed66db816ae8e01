#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "player/camera_clearance.h"
#include "player/player_support.h"

namespace kvx {
class Object;
}  // namespace kvx

// The level camera of the joystick controller: every physics step it eases the camera's position
// onto its target point (the player's camera point) and leaves the orientation alone. It holds
// still while the top-down map view is up.
//
// It works in the physics step, before the frame hooks, so a camera shake on the same object
// (which offsets the camera in its frame hook) takes the followed position as its resting place.
// When it reads the camera back it takes the shake's offset out again, so the shake never leaks
// into the follow.
//
// The followed point is a camera point on the player (a child of the player object). Where walls
// stand between that point and the player, the camera comes in along the line to the player's
// centre, and walls still in the way are faded (CameraClearance); with nothing in the way it is
// exactly where the follow puts it. A target without a parent, or a scene without physics, is
// followed plainly.
class SmoothFollowK3 : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(SmoothFollowK3)

    // --- Scene configuration --------------------------------------------------------------------
    kvx::Ref<kvx::Object> target;
    float dampTime = 0.15f;

    // --- State ----------------------------------------------------------------------------------
    kvx::Vec3 velocity{0.0f};  // the smoother's, kept while paused
    // Height of the player's centre above its object, the point kept in view.
    float subjectHeight = 0.9f;
    player::CameraClearance clearance;

    void physics_step() override;
    void disabled() override;

private:
    // Where the camera is, less the shake's offset when the shake put it there.
    kvx::Vec3 UnshakenPosition() const;
    // The followed position `free` moved in front of the walls between it and the player.
    kvx::Vec3 KeepInView(const kvx::Object& followed, const kvx::Vec3& free, float dt);

    kvx::Vec3 placed_local_{0.0f};  // the local position this camera last set
    kvx::Vec3 placed_world_{0.0f};  // ... and where that was in the world
    kvx::Vec3 free_{0.0f};          // where the follow alone put it
    bool placed_ = false;
    player::RequiredRefs refs_;
};
