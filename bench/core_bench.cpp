// Engine core costs: frame dispatch, messages by name, timed sequences.
#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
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

// Wakes every `period` frames, first after `phase` frames.
class Sleeper : public Behaviour {
public:
    KVX_BEHAVIOUR(Sleeper)
    Sequence Loop(double phase, double period) {
        co_await wait(phase);
        for (;;) co_await wait(period);
    }
};

// A bare coroutine that suspends forever: what resuming a sequence costs at the least.
struct Bare {
    struct promise_type {
        Bare get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

Bare bare_loop() {
    for (;;) co_await std::suspend_always{};
}

constexpr int kBehaviours = 10000;
constexpr double kFrame = 1.0 / 60.0;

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

// The floor: the same number of coroutines resumed from a plain list.
void BM_ResumeBareCoroutines(benchmark::State& state) {
    std::vector<std::coroutine_handle<>> all;
    for (int64_t i = 0; i < state.range(0); ++i) all.push_back(bare_loop().handle);
    for (auto _ : state)
        for (auto h : all) h.resume();
    for (auto h : all) h.destroy();
}
BENCHMARK(BM_ResumeBareCoroutines)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Every sequence waits a frame and wakes each frame, one behaviour each. The counter `vs_bare` is
// the ratio to resuming as many bare coroutines, measured here as well.
void BM_ResumeSequences(benchmark::State& state) {
    const int64_t n = state.range(0);
    Engine engine;
    engine.set_time_scale(0.0f);
    for (int64_t i = 0; i < n; ++i) engine.create_object("w").add<Waiter>();
    engine.activate_pending();
    for (const auto& o : engine.objects()) {
        auto* w = o->get<Waiter>();
        w->start_sequence(w->Loop());
    }
    engine.frame(kFrame);
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) engine.frame(kFrame);
    auto t1 = std::chrono::steady_clock::now();
    {
        std::vector<std::coroutine_handle<>> all;
        for (int64_t i = 0; i < n; ++i) all.push_back(bare_loop().handle);
        auto t2 = std::chrono::steady_clock::now();
        for (int64_t k = 0; k < state.iterations(); ++k)
            for (auto h : all) h.resume();
        auto t3 = std::chrono::steady_clock::now();
        for (auto h : all) h.destroy();
        state.counters["vs_bare"] = std::chrono::duration<double>(t1 - t0).count() /
                                    std::chrono::duration<double>(t3 - t2).count();
    }
    state.counters["ns_each"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeSequences)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Timed sequences of which 1 % wake in each frame (each waits 100 frames, the phases spread).
// One iteration is one frame.
void BM_SparseWake(benchmark::State& state) {
    const int64_t n = state.range(0);
    constexpr int kPeriod = 100;
    Engine engine;
    for (int64_t i = 0; i < n; ++i) engine.create_object("s").add<Sleeper>();
    engine.activate_pending();
    int64_t i = 0;
    for (const auto& o : engine.objects()) {
        auto* s = o->get<Sleeper>();
        s->start_sequence(s->Loop((i++ % kPeriod + 0.5) * kFrame, kPeriod * kFrame));
    }
    for (int f = 0; f < kPeriod; ++f) engine.frame(kFrame);  // into the steady state
    for (auto _ : state) engine.frame(kFrame);
    state.counters["live"] = static_cast<double>(engine.live_sequences());
}
BENCHMARK(BM_SparseWake)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
