#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kvx {

// A small particle effect (pick-up sparkle, teleport, explosion, dust, light rays): particles
// born at the object, flying off and fading. Deactivating the object and activating it again
// starts the effect over, as a fresh burst.
class ParticleEmitter : public Behaviour {
public:
    KVX_BEHAVIOUR(ParticleEmitter)

    enum class Look { Sparkle, Smoke, Fire, Dust, Rays };
    Look look = Look::Sparkle;
    int burst = 20;             // particles born at once when the effect starts
    float rate = 0.0f;          // particles a second after that (0: the burst only)
    float duration = 1.0f;      // seconds of emitting; with `loop`, the length of one cycle
    bool loop = false;
    float lifetime = 1.0f;      // seconds a particle lives
    float speed = 2.0f;         // metres a second, in random directions within `spread`
    float spread = 180.0f;      // degrees around the object's up axis; 180 is every direction
    float gravity = 0.0f;       // metres a second squared, downward
    float size = 0.2f;          // metres
    Vec4 colour{1.0f, 0.9f, 0.4f, 1.0f};
    Vec4 end_colour{1.0f, 0.9f, 0.4f, 0.0f};
};

}  // namespace kvx
