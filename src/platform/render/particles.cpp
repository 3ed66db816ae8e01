/*
 * Runs a particle effect on the CPU and works out how a particle looks at its age. Enabling
 * restarts the effect with a burst; after that frame() feeds the scaled frame time to step(),
 * which ages and moves the live particles, drops the expired ones and then emits new ones through
 * spawn(). The cap on live particles is kept in spawn() alone, so new kinds of emission should go
 * through it.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/engine.h"

namespace kvx {

void ParticleEmitter::enabled() {
    restart();
}

void ParticleEmitter::disabled() {
    particles_.clear();
    pending_ = 0.0f;
}

void ParticleEmitter::frame() {
    step(engine().time().delta_time);
}

void ParticleEmitter::restart() {
    particles_.clear();
    elapsed_ = 0.0f;
    cycle_start_ = 0.0f;
    pending_ = 0.0f;
    spawn(burst);
}

bool ParticleEmitter::playing() const {
    return !particles_.empty() || loop || (rate > 0.0f && elapsed_ < duration);
}

void ParticleEmitter::spawn(int count) {
    // Drops whatever exceeds the free room under the cap: with 4090 alive, a count of 20 becomes
    // 6.
    count = std::min(count, kMaxParticles - static_cast<int>(particles_.size()));
    if (count <= 0) return;
    const Object& o = object();
    const Vec3 origin = o.position();
    const Quat turn = o.rotation();
    // Directions uniform over the cap within `spread` of local up.
    const float cos_max = std::cos(glm::radians(clamp(spread, 0.0f, 180.0f)));
    Random& random = engine().random();
    for (int i = 0; i < count; ++i) {
        // Equal ranges of the cosine cover equal areas of a sphere, so drawing the cosine, not the
        // angle, avoids crowding at the axis; a spread of 180 gives -1 to 1.
        const float cos_t = random.range_float(cos_max, 1.0f);
        const float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
        const float phi = random.range_float(0.0f, 2.0f * glm::pi<float>());
        const Vec3 local(sin_t * std::cos(phi), cos_t, sin_t * std::sin(phi));
        particles_.push_back({origin, turn * local * speed, 0.0f});
    }
}

void ParticleEmitter::step(float dt) {
    // Also turns away NaN, which a plain dt <= 0 test would let through.
    if (!(dt > 0.0f)) return;
    const float life = std::max(lifetime, 0.0f);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [&](const Particle& p) { return p.age >= life; }),
                     particles_.end());

    elapsed_ += dt;
    const float cycle = std::max(duration, 1e-3f);
    if (loop && elapsed_ - cycle_start_ >= cycle) {
        // A new cycle opens with a new burst.
        cycle_start_ += cycle * std::floor((elapsed_ - cycle_start_) / cycle);
        spawn(burst);
    }
    if (rate > 0.0f && (loop || elapsed_ <= duration + dt)) {
        // Time of this step that lies inside the emitting window.
        const float inside =
            loop ? dt : std::max(0.0f, std::min(elapsed_, duration) - (elapsed_ - dt));
        // With duration 1, a step of 0.1 that ends at 1.05 has 0.05 inside; at rate 100 that owes
        // 5 particles.
        pending_ += rate * inside;
        const int whole = static_cast<int>(std::floor(pending_));
        // Taken off before spawn() applies the cap, so refused particles are not owed later.
        pending_ -= static_cast<float>(whole);
        spawn(whole);
    }
}

Vec4 ParticleEmitter::colour_of(const Particle& p) const {
    const float t = lifetime > 0.0f ? clamp01(p.age / lifetime) : 1.0f;
    return colour + (end_colour - colour) * t;
}

float ParticleEmitter::size_of(const Particle& p) const {
    const float t = lifetime > 0.0f ? clamp01(p.age / lifetime) : 1.0f;
    // Smoke and dust spread as they fade; sparks shrink a little.
    switch (look) {
        case Look::Smoke:
            return size * (1.0f + 1.5f * t);
        case Look::Dust:
            return size * (1.0f + 0.5f * t);
        case Look::Sparkle:
            return size * (1.0f - 0.5f * t);
        default:
            return size;
    }
}

}  // namespace kvx
