#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/hit_test.h"

// Scenery that moves by itself or under the player's finger. Turns are about the world up axis.

// Holds its object at the world rotation it had when created, whatever its parent does.
class FixRotation : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(FixRotation)

    kvx::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    void created() override;
    void after_frame() override;
};

// Drag to spin, with inertia: while the pointer is held the object turns with the pointer's
// horizontal movement; once it is let go the spin settles into a speed of 0.5 to 0.55 degrees
// per frame and keeps it. Turns are per frame, not per second.
class SpinLogic : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(SpinLogic)

    float f_lastX = 0.0f;
    float f_difX = 0.5f;
    int32_t i_direction = 1;

    void frame() override;

private:
    bool dragging_ = false;  // the press landed off the interface: the drag is the display's
};

// A spinning prop: 20 degrees a second.
class rotateWrench : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(rotateWrench)

    static constexpr float kDegreesPerSecond = 20.0f;

    void frame() override;
};

// Bobs between world heights 0 and 1, a second each way, keeping x and z.
class movePlay : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(movePlay)

    void frame() override;
};

// Follows the taps sideways: each finger that comes down puts the object's world x at the
// finger's horizontal screen position, in pixels.
class moveObjectSwipe : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(moveObjectSwipe)

    void frame() override;

private:
    kvx::FreeTouches fingers_;  // the fingers that landed off the interface
};
