// A physics step of a level-sized world: 200 solid boxes, 50 trigger volumes, one mover walking.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace {

using namespace kvx;

// Walks its mover round in a wide circle.
class Walker : public Behaviour {
public:
    KVX_BEHAVIOUR(Walker)
    float angle = 0.0f;
    void physics_step() override {
        angle += 0.01f;
        object().get<CharacterMover>()->move(
            Vec3(0.1f * std::cos(angle), -0.05f, 0.1f * std::sin(angle)));
    }
};

struct Level {
    Engine engine;
    PhysicsWorld world;
    Level() {
        world.attach(engine);
        add_box_collider(engine.create_object("floor"), Vec3(100.0f, 0.5f, 100.0f)).center =
            Vec3(0.0f, -0.5f, 0.0f);
        for (int i = 0; i < 200; ++i) {
            Object& o = engine.create_object("wall");
            o.set_position(Vec3(static_cast<float>(i % 20) * 6.0f - 60.0f, 1.0f,
                                static_cast<float>(i / 20) * 6.0f - 30.0f));
            add_box_collider(o, Vec3(1.0f, 1.0f, 0.3f));
        }
        for (int i = 0; i < 50; ++i) {
            Object& o = engine.create_object("pickup");
            o.set_position(Vec3(static_cast<float>(i % 10) * 6.0f - 27.0f, 0.5f,
                                static_cast<float>(i / 10) * 6.0f - 27.0f));
            add_box_collider(o, Vec3(0.5f)).is_trigger = true;
        }
        Object& player = engine.create_object("player");
        player.set_position(Vec3(-3.0f, 1.1f, -3.0f));
        player.add<CharacterMover>();
        player.add<Walker>();
        engine.activate_pending();
        engine.frame(0.02);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.engine.frame(0.02);  // one fixed step per frame
}
BENCHMARK(BM_PhysicsStep);

void BM_Raycast(benchmark::State& state) {
    Level level;
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 50.0f ? -50.0f : x + 0.37f;
        benchmark::DoNotOptimize(
            level.world.raycast(Vec3(x, 20.0f, 3.0f), Vec3(0.0f, -1.0f, 0.1f)));
    }
}
BENCHMARK(BM_Raycast);

}  // namespace

BENCHMARK_MAIN();
