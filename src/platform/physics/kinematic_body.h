#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kvx {

// A body that drifts at a set velocity, advanced by every physics step (the scenery clouds).
// It stops with the steps: at time scale 0 it stays where it is.
class KinematicBody : public Behaviour {
public:
    KVX_BEHAVIOUR(KinematicBody)

    Vec3 velocity{0.0f};  // world units per second

    void physics_step() override;
};

}  // namespace kvx
