#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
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
class SmoothFollowK3 : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(SmoothFollowK3)

    // --- Scene configuration --------------------------------------------------------------------
    kvx::Ref<kvx::Object> target;
    float dampTime = 0.15f;

    // --- State ----------------------------------------------------------------------------------
    kvx::Vec3 velocity{0.0f};  // the smoother's, kept while paused

    void physics_step() override;

private:
    // Where the camera is, less the shake's offset when the shake put it there.
    kvx::Vec3 UnshakenPosition() const;

    kvx::Vec3 placed_local_{0.0f};  // the local position this camera last set
    bool placed_ = false;
    player::RequiredRefs refs_;
};
