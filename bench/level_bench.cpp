// Level scenes: a physics step of the largest level with and without its trigger volumes, building
// the largest level from its file, and a whole two-minute run of level 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "progress/progress_keys.h"

namespace {

constexpr int kLargestLevel = 32;  // level8_s04

kvx3::AppOptions memory_options() {
    kvx3::AppOptions o;
    o.data_dir = ":memory:";
    return o;
}

// The largest level loaded, its character (in after the spawner's 0.75 s) walking from its start
// cell (4 m/s, turning, sliding
// along the walls it meets), one physics step at a time. Every 500 steps the walk starts over
// from the start cell, so every measurement covers the same path.
struct LargestLevel {
    static constexpr int kWalk = 500;

    kvx3::GameApp app{memory_options()};
    kvx::Object* player = nullptr;
    kvx::CharacterMover* mover = nullptr;
    kvx::Vec3 start{0.0f};
    std::vector<kvx::Collider*> triggers;
    int step_count = 0;

    LargestLevel() {
        app.start();
        if (!app.engine().load_now(kLargestLevel)) return;
        app.frame();
        app.seconds(0.8);
        player = app.engine().find_with_tag("Player");
        if (!player) return;
        mover = player->get<kvx::CharacterMover>();
        start = player->position();
        for (const auto& o : app.engine().objects())
            for (kvx::Collider* c : o->get_all<kvx::Collider>())
                if (c->is_trigger) triggers.push_back(c);
    }

    void step() {
        if (step_count == kWalk) {
            step_count = 0;
            player->set_position(start);
        }
        const float way = (step_count / 100) % 2 == 0 ? 1.0f : -1.0f;
        const float angle = 0.02f * static_cast<float>(step_count++);
        mover->move(
            kvx::Vec3(0.08f * way * std::sin(angle), -0.05f, 0.08f * way * std::cos(angle)));
        app.physics().step();
    }
    void set_triggers(bool on) {
        for (kvx::Collider* c : triggers) c->set_enabled(on);
    }
};

void BM_LargestLevelPhysicsStep(benchmark::State& state) {
    LargestLevel level;
    if (!level.mover) {
        state.SkipWithError("level8_s04 did not load");
        return;
    }
    const bool with_triggers = state.range(0) != 0;
    level.set_triggers(with_triggers);
    for (auto _ : state) level.step();
    state.counters["trigger_volumes"] =
        with_triggers ? static_cast<double>(level.triggers.size()) : 0.0;
}
BENCHMARK(BM_LargestLevelPhysicsStep)->ArgName("triggers")->Arg(1)->Arg(0);

// Both steps measured side by side in one world, the volumes switched between batches, so the
// ratio compares like with like.
void BM_LargestLevelTriggerCost(benchmark::State& state) {
    LargestLevel level;
    if (!level.mover) {
        state.SkipWithError("level8_s04 did not load");
        return;
    }
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = LargestLevel::kWalk;
    Clock::duration with{}, without{};
    for (auto _ : state) {
        for (bool on : {true, false}) {
            level.set_triggers(on);
            level.step_count = LargestLevel::kWalk;  // the walk starts over
            const Clock::time_point t0 = Clock::now();
            for (int i = 0; i < kBatch; ++i) level.step();
            (on ? with : without) += Clock::now() - t0;
        }
    }
    const double steps = static_cast<double>(state.iterations()) * kBatch;
    const double with_us = std::chrono::duration<double, std::micro>(with).count() / steps;
    const double without_us = std::chrono::duration<double, std::micro>(without).count() / steps;
    state.counters["with_us"] = with_us;
    state.counters["without_us"] = without_us;
    state.counters["ratio"] = without_us > 0.0 ? with_us / without_us : 0.0;
}
BENCHMARK(BM_LargestLevelTriggerCost)->Unit(benchmark::kMillisecond);

// Reading, checking and building the largest level, as a load does (the previous copy of the
// level is taken down first, as in a restart). Target: under 20 ms.
void BM_BuildLargestLevelFromFile(benchmark::State& state) {
    kvx3::GameApp app{memory_options()};
    app.start();
    for (auto _ : state)
        if (!app.engine().load_now(kLargestLevel)) {
            state.SkipWithError("level8_s04 did not load");
            return;
        }
    state.counters["objects"] = static_cast<double>(app.engine().objects().size());
}
BENCHMARK(BM_BuildLargestLevelFromFile)->Unit(benchmark::kMillisecond);

// Two minutes of level 1 at 60 frames a second, headless: the launch, the level, the start line,
// a coin every ten seconds, the exit after 100 s and the end panel to the end. Target: under
// 0.5 s.
void BM_TwoMinuteRunOfLevelOne(benchmark::State& state) {
    constexpr int kFrames = 7200;
    for (auto _ : state) {
        kvx3::GameApp app{memory_options()};
        app.store().set_string(keys::GDPR_Accept, "gacc");
        app.start();
        if (!app.engine().load_now(1)) {
            state.SkipWithError("level1_s01 did not load");
            return;
        }
        kvx::Engine& e = app.engine();
        int coin = 0;
        for (int f = 0; f < kFrames; ++f) {
            kvx::Object* target = nullptr;
            if (f == 60)
                target = e.find_object("StartLine");
            else if (f == 6000)
                target = e.find_object("Exit");
            else if (f > 60 && f < 6000 && f % 600 == 0)
                target = e.find_object("Coin_" + std::to_string(++coin));
            // The character is in from 0.75 s on, before the first teleport at 1 s.
            if (target)
                if (kvx::Object* player = e.find_with_tag("Player"))
                    player->set_position(target->position());
            app.frame();
        }
        benchmark::DoNotOptimize(app.store().get_int(keys::SumPoints));
    }
}
BENCHMARK(BM_TwoMinuteRunOfLevelOne)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
