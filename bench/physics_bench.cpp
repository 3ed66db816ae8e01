// Physics: a step of a level-sized world (200 solid boxes, 50 trigger volumes, one mover walking)
// and a ray cast in it; ray casts and mover steps near the origin with 0 to 10,000 colliders far
// away (a query should pay for what is near it only); coins stacked on one cell, still and
// spinning (the cost should follow what the player touches, not the number of items).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>

#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace {

using namespace kvx;
using Clock = std::chrono::steady_clock;

// Walks its mover round in a wide circle.
class Walker : public Behaviour {
public:
    KVX_BEHAVIOUR(Walker)
    float angle = 0.0f;
    float turn = 0.01f;  // per step: the circle's radius is 10 cm / turn
    void physics_step() override {
        angle += turn;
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

// --- Far colliders ----------------------------------------------------------------------------

// A floor and a wall by the origin with a mover on the floor, and `far` still boxes in a grid
// 1 km away.
struct FarScene {
    Engine engine;
    PhysicsWorld world;
    CharacterMover* mover = nullptr;
    explicit FarScene(int far) {
        world.attach(engine);
        add_box_collider(engine.create_object("floor"), Vec3(10.0f, 0.5f, 10.0f)).center =
            Vec3(0.0f, -0.5f, 0.0f);
        Object& wall = engine.create_object("wall");
        wall.set_position(Vec3(0.0f, 1.0f, 3.0f));
        add_box_collider(wall, Vec3(3.0f, 1.0f, 0.3f));
        for (int i = 0; i < far; ++i) {
            Object& o = engine.create_object("far");
            o.set_position(Vec3(1000.0f + static_cast<float>(i % 100) * 3.0f, 1.0f,
                                static_cast<float>(i / 100) * 3.0f));
            add_box_collider(o, Vec3(1.0f));
        }
        Object& player = engine.create_object("player");
        player.set_position(Vec3(0.0f, 0.05f, 0.0f));
        mover = &player.add<CharacterMover>();
        mover->center = Vec3(0.0f, 1.0f + mover->skin_width, 0.0f);
        engine.activate_pending();
        engine.frame(0.02);
    }
};

// Times the loop by itself so that a run can compare with the empty run of the same benchmark in
// this process (`vs_empty`, the /0 run goes first).
template <class Body>
void far_colliders(benchmark::State& state, double& empty_ns, Body body) {
    const int far = static_cast<int>(state.range(0));
    FarScene scene(far);
    int i = 0;
    const Clock::time_point t0 = Clock::now();
    for (auto _ : state) body(scene, i++);
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                      static_cast<double>(state.iterations());
    if (far == 0) empty_ns = ns;
    if (empty_ns > 0.0) state.counters["vs_empty"] = ns / empty_ns;
}

void BM_RaycastFarColliders(benchmark::State& state) {
    static double empty_ns = 0.0;
    far_colliders(state, empty_ns, [](FarScene& s, int i) {
        const float x = static_cast<float>(i % 64) * 0.1f - 3.2f;
        benchmark::DoNotOptimize(s.world.raycast(Vec3(x, 5.0f, 1.0f), Vec3(0.0f, -1.0f, 0.2f)));
    });
}
BENCHMARK(BM_RaycastFarColliders)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000);

void BM_MoverStepFarColliders(benchmark::State& state) {
    static double empty_ns = 0.0;
    far_colliders(state, empty_ns, [](FarScene& s, int i) {
        const float angle = 0.05f * static_cast<float>(i);
        benchmark::DoNotOptimize(
            s.mover->move(Vec3(0.06f * std::cos(angle), -0.05f, 0.06f * std::sin(angle))));
    });
}
BENCHMARK(BM_MoverStepFarColliders)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000);

// --- Stacked coins ------------------------------------------------------------------------------

// Turns its object about the up axis every frame, as the level's coins do.
class Spinner : public Behaviour {
public:
    KVX_BEHAVIOUR(Spinner)
    void frame() override {
        object().set_rotation(glm::normalize(glm::angleAxis(0.05f, Vec3(0.0f, 1.0f, 0.0f)) * object().rotation()));
    }
};

// `coins` sphere volumes on one cell of a floor, a mover walking round nearby (a step:
// the frame's hooks, one move, one physics step).
void stacked_coins(benchmark::State& state, bool spin, std::map<bool, double>& one_ns) {
    const int coins = static_cast<int>(state.range(0));
    Engine engine;
    PhysicsWorld world;
    world.attach(engine);
    add_box_collider(engine.create_object("floor"), Vec3(10.0f, 0.5f, 10.0f)).center =
        Vec3(0.0f, -0.5f, 0.0f);
    for (int i = 0; i < coins; ++i) {
        Object& coin = engine.create_object("coin");
        add_sphere_collider(coin, 0.5f, Vec3(0.0f, 0.75f, 0.0f)).is_trigger = true;
        if (spin) coin.add<Spinner>();
    }
    Object& player = engine.create_object("player");
    player.set_position(Vec3(3.0f, 0.05f, 0.0f));  // round (3, 2), never nearer than 1.6 m
    auto& mover = player.add<CharacterMover>();
    mover.center = Vec3(0.0f, 1.0f + mover.skin_width, 0.0f);
    player.add<Walker>().turn = 0.05f;
    engine.activate_pending();
    engine.frame(0.02);
    const Clock::time_point t0 = Clock::now();
    for (auto _ : state) engine.frame(0.02);
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                      static_cast<double>(state.iterations());
    if (coins == 1) one_ns[spin] = ns;
    if (one_ns[spin] > 0.0) state.counters["vs_one"] = ns / one_ns[spin];
    state.counters["overlaps"] = static_cast<double>(world.overlap_count());
}

void BM_StackedCoins(benchmark::State& state) {
    static std::map<bool, double> one_ns;
    stacked_coins(state, false, one_ns);
}
BENCHMARK(BM_StackedCoins)->Arg(1)->Arg(2000);

void BM_StackedSpinningCoins(benchmark::State& state) {
    static std::map<bool, double> one_ns;
    stacked_coins(state, true, one_ns);
}
BENCHMARK(BM_StackedSpinningCoins)->Arg(1)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
