/*
 * Translates its object by velocity times the fixed step on each call.
 */
#include "platform/physics/kinematic_body.h"

#include "platform/core/engine.h"

namespace kvx {

void KinematicBody::physics_step() {
    object().translate(velocity * engine().time().fixed_delta_time);
}

}  // namespace kvx
