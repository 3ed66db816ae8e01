// The particle simulation, headless.
#include "platform/render/particles.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

using namespace kvx;

namespace {

// One emitter on one object in an engine of its own. The references are initialised from the
// members above them, so the declaration order matters. Set the emitter's fields before start():
// activation fires the burst with whatever they hold then.
struct Effect {
    Engine engine;
    Object& object = engine.create_object("Effect");
    ParticleEmitter& emitter = object.add<ParticleEmitter>();

    Effect() { object.set_local_position(Vec3(1, 2, 3)); }
    void start() { engine.activate_pending(); }
    void run(double seconds, double step = 1.0 / 60.0) {
        // The small slack keeps rounding in the summed t from adding a frame: run(1.0, 0.5) steps
        // at 0 and 0.5, then stops.
        for (double t = 0; t < seconds - 1e-9; t += step) engine.frame(step);
    }
};

TEST(Particles, BurstIsBornAtTheObjectWhenTheEffectStarts) {
    Effect e;
    e.emitter.burst = 12;
    e.emitter.speed = 3.0f;
    e.start();
    ASSERT_EQ(e.emitter.particles().size(), 12u);
    for (const auto& p : e.emitter.particles()) {
        // Exact equality holds because no frame has run yet, so nothing has moved.
        EXPECT_EQ(p.position, Vec3(1, 2, 3));
        EXPECT_NEAR(glm::length(p.velocity), 3.0f, 1e-4f);
    }
}

TEST(Particles, ParticlesExpireAfterTheirLifetime) {
    Effect e;
    e.emitter.burst = 10;
    e.emitter.lifetime = 0.5f;
    e.start();
    e.run(0.4);
    EXPECT_EQ(e.emitter.particles().size(), 10u);
    // 0.6 s in all, past the 0.5 s lifetime.
    e.run(0.2);
    EXPECT_TRUE(e.emitter.particles().empty());
    EXPECT_FALSE(e.emitter.playing());
}

TEST(Particles, RateEmitsOnlyWithinTheDurationUnlessLooping) {
    Effect e;
    e.emitter.burst = 0;
    e.emitter.rate = 30.0f;
    e.emitter.duration = 1.0f;
    // Longer than the run, so nothing expires and the count equals the number born: 30 a second
    // for 1 s, although 2 s pass.
    e.emitter.lifetime = 10.0f;
    e.start();
    e.run(2.0);
    EXPECT_NEAR(static_cast<double>(e.emitter.particles().size()), 30.0, 1.0);

    Effect looping;
    looping.emitter.burst = 5;
    looping.emitter.rate = 0.0f;
    looping.emitter.duration = 0.5f;
    looping.emitter.loop = true;
    looping.emitter.lifetime = 10.0f;
    looping.start();
    // Just past 1.0 s, so that the third burst is included: 3 x 5 = 15.
    looping.run(1.01);
    // A burst at the start and at each new cycle (0.5 s, 1.0 s).
    EXPECT_EQ(looping.emitter.particles().size(), 15u);
}

TEST(Particles, ReactivationStartsAFreshBurst) {
    Effect e;
    e.emitter.burst = 8;
    e.emitter.lifetime = 1.0f;
    e.start();
    e.run(1.5);
    ASSERT_TRUE(e.emitter.particles().empty());
    e.object.set_active(false);
    EXPECT_TRUE(e.emitter.particles().empty());
    // The burst comes within this call, with no frame in between, so the elapsed time and each age
    // are still zero.
    e.object.set_active(true);
    EXPECT_EQ(e.emitter.particles().size(), 8u);
    EXPECT_FLOAT_EQ(e.emitter.elapsed(), 0.0f);
    for (const auto& p : e.emitter.particles()) EXPECT_FLOAT_EQ(p.age, 0.0f);
}

TEST(Particles, SpreadGravityAndColourOverLife) {
    Effect e;
    e.emitter.burst = 200;
    e.emitter.spread = 20.0f;
    e.emitter.speed = 1.0f;
    e.emitter.gravity = 10.0f;
    e.emitter.colour = Vec4(1, 0, 0, 1);
    e.emitter.end_colour = Vec4(0, 0, 1, 0);
    e.emitter.lifetime = 2.0f;
    e.object.set_local_euler(Vec3(0, 0, 90));  // local up now points along world -X
    e.start();
    for (const auto& p : e.emitter.particles())
        EXPECT_GT(glm::dot(glm::normalize(p.velocity), Vec3(-1, 0, 0)),
                  std::cos(glm::radians(20.0f)) - 1e-4f);
    // Copied before the run, to compare with the same particle afterwards; none expire, as 1 s is
    // half their lifetime.
    const float vy = e.emitter.particles()[0].velocity.y;
    e.run(1.0, 0.5);
    const auto& p = e.emitter.particles()[0];
    // Two steps of 0.5 s at gravity 10 take 10 off the upward speed. At age 1 of 2 the colour is
    // halfway: red 1 to 0, blue 0 to 1 and alpha 1 to 0 all give 0.5.
    EXPECT_NEAR(p.velocity.y, vy - 10.0f, 1e-3f);
    const Vec4 mid = e.emitter.colour_of(p);
    EXPECT_NEAR(mid.x, 0.5f, 1e-4f);
    EXPECT_NEAR(mid.z, 0.5f, 1e-4f);
    EXPECT_NEAR(mid.w, 0.5f, 1e-4f);
}

TEST(Particles, SameSeedSameEffectAndTheCountIsCapped) {
    auto first_velocity = [](uint64_t seed) {
        Effect e;
        // Seeded before start(), because the burst draws its random directions there.
        e.engine.random().seed(seed);
        e.start();
        return e.emitter.particles().at(3).velocity;
    };
    EXPECT_EQ(first_velocity(7), first_velocity(7));
    EXPECT_NE(first_velocity(7), first_velocity(8));

    Effect flood;
    flood.emitter.burst = 1000000;
    flood.start();
    EXPECT_EQ(flood.emitter.particles().size(),
              static_cast<size_t>(ParticleEmitter::kMaxParticles));
}

}  // namespace
