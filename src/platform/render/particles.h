#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kvx {

// A small particle effect (pick-up sparkle, teleport, explosion, dust, light rays): particles
// born at the object, flying off and fading. Deactivating the object and activating it again
// starts the effect over, as a fresh burst.
//
// Simulated on the CPU in world space, one step per frame in scaled game time, from the engine's
// random source (so a seeded run repeats exactly); the scene renderer draws the particles.
class ParticleEmitter : public Behaviour {
public:
    KVX_BEHAVIOUR(ParticleEmitter)

    enum class Look { Sparkle, Smoke, Fire, Dust, Rays };
    Look look = Look::Sparkle;
    int burst = 20;         // particles born at once when the effect starts
    float rate = 0.0f;      // particles a second after that (0: the burst only)
    float duration = 1.0f;  // seconds of emitting; with `loop`, the length of one cycle
    bool loop = false;
    float lifetime = 1.0f;  // seconds a particle lives
    float speed = 2.0f;     // metres a second, in random directions within `spread`
    float spread = 180.0f;  // degrees around the object's up axis; 180 is every direction
    float gravity = 0.0f;   // metres a second squared, downward
    float size = 0.2f;      // metres
    Vec4 colour{1.0f, 0.9f, 0.4f, 1.0f};
    Vec4 end_colour{1.0f, 0.9f, 0.4f, 0.0f};

    // Live particles are capped so that a large rate cannot grow without bound.
    static constexpr int kMaxParticles = 4096;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0.0f;
    };

    void enabled() override;
    void disabled() override;
    void frame() override;

    // Starts the effect over: no particles, then a fresh burst.
    void restart();
    // Advances the effect by dt seconds (the frame hook passes the frame's scaled time).
    void step(float dt);

    const std::vector<Particle>& particles() const { return particles_; }
    // Colour and size of a particle at its age.
    Vec4 colour_of(const Particle& p) const;
    float size_of(const Particle& p) const;
    // Seconds since the effect started.
    float elapsed() const { return elapsed_; }
    // True while it can still emit or has particles alive.
    bool playing() const;

private:
    void spawn(int count);

    std::vector<Particle> particles_;
    float elapsed_ = 0.0f;
    float cycle_start_ = 0.0f;
    float pending_ = 0.0f;  // fractional particles owed by `rate`
};

}  // namespace kvx
