// Engine core costs: frame dispatch, messages by name, timed sequences.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/core/engine.h"

using namespace kvx;

namespace {

class Ticker : public Behaviour {
public:
    KVX_BEHAVIOUR(Ticker)
    int ticks = 0;
    void frame() override { benchmark::DoNotOptimize(++ticks); }
};

class Target : public Behaviour {
public:
    KVX_BEHAVIOUR(Target)
    int hits = 0;
    void Ping() { benchmark::DoNotOptimize(++hits); }
    const OperationTable* operations() const override {
        static const OperationTable table{KVX_OP(Target, Ping)};
        return &table;
    }
};

// Receives other messages, so the lookup has to pass it by.
class Bystander : public Behaviour {
public:
    KVX_BEHAVIOUR(Bystander)
    void Other() {}
    void Another() {}
    const OperationTable* operations() const override {
        static const OperationTable table{KVX_OP(Bystander, Other), KVX_OP(Bystander, Another)};
        return &table;
    }
};

class Waiter : public Behaviour {
public:
    KVX_BEHAVIOUR(Waiter)
    Sequence Loop() {
        for (;;) co_await next_frame();
    }
};

constexpr int kBehaviours = 10000;

// Baseline: the same objects, one plain virtual call each.
void BM_PlainVirtualLoop(benchmark::State& state) {
    Engine engine;
    std::vector<Behaviour*> all;
    for (int i = 0; i < kBehaviours; ++i) all.push_back(&engine.create_object("t").add<Ticker>());
    engine.activate_pending();
    for (auto _ : state)
        for (Behaviour* b : all) b->frame();
}
BENCHMARK(BM_PlainVirtualLoop);

// A whole frame with 10,000 behaviours that have a frame hook. The counter `vs_plain` is the
// ratio to a plain loop of virtual calls over the same behaviours, measured here as well.
void BM_FrameDispatch(benchmark::State& state) {
    Engine engine;
    std::vector<Behaviour*> all;
    for (int i = 0; i < kBehaviours; ++i) all.push_back(&engine.create_object("t").add<Ticker>());
    engine.activate_pending();
    engine.frame(1.0 / 60.0);
    engine.set_time_scale(0.0f);  // no physics steps: only the hook dispatch is measured
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) engine.frame(1.0 / 60.0);
    auto t1 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < state.iterations(); ++i)
        for (Behaviour* b : all) b->frame();
    auto t2 = std::chrono::steady_clock::now();
    state.counters["vs_plain"] = std::chrono::duration<double>(t1 - t0).count() /
                                 std::chrono::duration<double>(t2 - t1).count();
}
BENCHMARK(BM_FrameDispatch);

void BM_MessageToOneOf20(benchmark::State& state) {
    Engine engine;
    Object& o = engine.create_object("receiver");
    for (int i = 0; i < 19; ++i) o.add<Bystander>();
    o.add<Target>();
    engine.activate_pending();
    for (auto _ : state) engine.send_message(o, "Ping");
}
BENCHMARK(BM_MessageToOneOf20);

void BM_Resume10000Sequences(benchmark::State& state) {
    Engine engine;
    engine.set_time_scale(0.0f);
    for (int i = 0; i < kBehaviours; ++i) {
        auto& w = engine.create_object("w").add<Waiter>();
        engine.activate_pending();
        w.start_sequence(w.Loop());
    }
    engine.frame(1.0 / 60.0);
    for (auto _ : state) engine.frame(1.0 / 60.0);
}
BENCHMARK(BM_Resume10000Sequences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
