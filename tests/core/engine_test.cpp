// The engine's lifecycle, frame order, time, sequences, handles, messages and scene loading.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"

using namespace kvx;

namespace {

// While it is null, note() drops what it is given, so hooks that run outside a test's body leave
// no entry.
std::vector<std::string>* g_trace = nullptr;  // set per test; hooks append "name:hook"

// Entries are the object's name and the hook, such as "a:enabled", so one list shows the order
// across several objects.
void note(const Behaviour& b, const char* what) {
    if (g_trace) g_trace->push_back(b.object().name() + ":" + what);
}

// Writes each hook it overrides to the trace, which lets a test compare the whole order of calls
// with a list.
class Recorder : public Behaviour {
public:
    KVX_BEHAVIOUR(Recorder)
    void created() override { note(*this, "created"); }
    void enabled() override { note(*this, "enabled"); }
    void disabled() override { note(*this, "disabled"); }
    void first_frame() override { note(*this, "first"); }
    void physics_step() override { note(*this, "physics"); }
    void frame() override { note(*this, "frame"); }
    void after_frame() override { note(*this, "after"); }
    void gui() override { note(*this, "gui"); }
    void destroyed() override { note(*this, "destroyed"); }
};

// Overrides only `frame`: no other hook may be dispatched to it.
class FrameOnly : public Behaviour {
public:
    KVX_BEHAVIOUR(FrameOnly)
    int frames = 0;
    void frame() override { ++frames; }
};

// Takes messages by name through its operation table and keeps what arrived, so a test can count
// deliveries and see how an argument was converted.
class Receiver1 : public Behaviour {
public:
    KVX_BEHAVIOUR(Receiver1)
    int hits = 0;
    // Starts at a value no test sends, so a message that never arrived cannot look like one that
    // did.
    int last_int = -1;
    std::string last_string;
    void Hit() { ++hits; }
    void TakeInt(int v) { last_int = v; }
    void TakeString(std::string v) { last_string = std::move(v); }
    const OperationTable* operations() const override {
        // Built on the first call and shared by all instances; being static, it outlives the call,
        // so returning its address is sound.
        static const OperationTable table{KVX_OP(Receiver1, Hit), KVX_OP(Receiver1, TakeInt),
                                          KVX_OP(Receiver1, TakeString)};
        return &table;
    }
};

// Passes through three kinds of wait in turn: game time, one frame and a condition. A step is
// noted after each, so the last entry tells which wait is holding the sequence.
class Runner : public Behaviour {
public:
    KVX_BEHAVIOUR(Runner)
    std::vector<std::string> steps;
    bool flag = false;
    Sequence Timed() {
        steps.push_back("start");
        co_await wait(0.1);
        steps.push_back("after 0.1");
        co_await next_frame();
        steps.push_back("next frame");
        // The condition reads flag through this each time it is tested, so the test can release
        // the sequence from outside by setting it.
        co_await until([this] { return flag; });
        steps.push_back("flag");
    }
};

// A sequence that ends itself from inside: by switching its own object off (or its parent's),
// or by stopping itself.
class SelfEnder : public Behaviour {
public:
    KVX_BEHAVIOUR(SelfEnder)
    enum class How { DeactivateSelf, DeactivateParent, Stop } how = How::DeactivateSelf;
    // Needed by the Stop case. The test fills it in from what start_sequence returns, after the
    // sequence has already run to its first wait.
    SequenceId id{};
    int after = 0;  // steps run after the ending, which must be none
    Sequence Run() {
        // Waiting first puts the ending in a later frame, when start_sequence has returned and id
        // is set.
        co_await wait(0.1);
        switch (how) {
            case How::DeactivateSelf:
                object().set_active(false);
                break;
            case How::DeactivateParent:
                object().parent()->set_active(false);
                break;
            case How::Stop:
                stop_sequence(id);
                break;
        }
        // Ending the sequence does not cut the function short: it runs on to this wait, suspends
        // and must not be resumed. That is why the count comes after the wait and not straight
        // after the switch.
        co_await next_frame();
        ++after;
    }
};

// Holds a fresh engine and trace for each test. The trace is declared after the engine and so is
// destroyed before it; TearDown clears g_trace first, so hooks run by the engine's own destruction
// cannot write to a dead vector.
struct EngineTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> trace;
    void SetUp() override { g_trace = &trace; }
    void TearDown() override { g_trace = nullptr; }
    // Runs n frames of 1/60 s, so 6 frames make 0.1 s and 30 make 0.5 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60.0);
    }
    // Hands over the entries so far and empties the trace, so the next check sees just what
    // happened since.
    std::vector<std::string> take() {
        auto t = trace;
        trace.clear();
        return t;
    }
};

}  // namespace

TEST_F(EngineTest, SceneBuildCreatesAllThenEnablesAllThenFirstFrameInCreationOrder) {
    engine.scenes().add(0, "menu", [](Engine& e) {
        e.create_object("a").add<Recorder>();
        e.create_object("b").add<Recorder>();
        Object& hidden = e.create_object("hidden");
        hidden.add<Recorder>();
        hidden.set_active(false);
    });
    // The hidden object was switched off while the scene was being built, so it has no entry yet,
    // not even created.
    engine.load_now(0);
    EXPECT_EQ(take(),
              (std::vector<std::string>{"a:created", "b:created", "a:enabled", "b:enabled"}));
    // No physics entry is expected: one frame of 1/60 s is about 0.0167 s, less than a fixed step
    // of 0.02 s.
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"a:first", "b:first", "a:frame", "b:frame",
                                                "a:after", "b:after", "a:gui", "b:gui"}));
    // An inactive object is created when first activated, and gets its first frame after that.
    engine.find_object("hidden")->set_active(true);
    // Both hooks have run by the time set_active returns, with no frame in between.
    EXPECT_EQ(take(), (std::vector<std::string>{"hidden:created", "hidden:enabled"}));
    frames(1);
    auto t = take();
    ASSERT_FALSE(t.empty());
    // Its first-frame hook comes ahead of the frame hooks of a and b, which have been running
    // since the frame before.
    EXPECT_EQ(t[0], "hidden:first");
}

TEST_F(EngineTest, FrameOrderAndPhysicsStepsFollowScaledTime) {
    engine.load_now(-1);  // no such scene: logged, nothing built
    EXPECT_TRUE(engine.log().contains("Scene with build index -1 does not exist"));
    Object& o = engine.create_object("p");
    o.add<Recorder>();
    engine.activate_pending();
    // Throws away the created and enabled entries, so the next list starts with the frame itself.
    take();
    engine.frame(0.05);  // 2.5 fixed steps of 0.02: two now, the rest carried
    auto t = take();
    EXPECT_EQ(t, (std::vector<std::string>{"p:first", "p:physics", "p:physics", "p:frame",
                                           "p:after", "p:gui"}));
    engine.frame(0.01);  // 0.01 carried + 0.01 = one more step
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p:physics"), 1);
    take();
    // At scale zero no game time gathers for physics, while the frame hook still runs once per
    // frame.
    engine.set_time_scale(0.0f);
    frames(5);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p:physics"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p:frame"), 5);  // frames still run
    take();
    engine.set_time_scale(1.0f);
    engine.frame(2.0);  // a long frame is capped at 0.333 s of steps
    // The earlier 0.05 and 0.01 came to three whole steps, so nothing is carried in. 0.333 / 0.02
    // is 16.65, which gives 16 steps; two uncapped seconds would give 100.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p:physics"), 16);
}

TEST_F(EngineTest, OnlyOverriddenHooksAreDispatched) {
    Object& o = engine.create_object("o");
    auto& f = o.add<FrameOnly>();
    engine.activate_pending();
    // The hook mask must equal Frame exactly, so an extra bit for any other hook fails as well.
    EXPECT_EQ(hooks_of<FrameOnly>(), hook::Frame);
    frames(3);
    EXPECT_EQ(f.frames, 3);
    // Disabling the behaviour stops its frame hook, so the count stays at 3 through two more
    // frames.
    f.set_enabled(false);
    frames(2);
    EXPECT_EQ(f.frames, 3);
}

TEST_F(EngineTest, HandlesReadEmptyAfterDestructionAtEndOfFrame) {
    Object& o = engine.create_object("doomed");
    auto& r = o.add<Recorder>();
    Object& child = engine.create_object("child", &o);
    engine.activate_pending();
    Ref<Object> ref = o.ref();
    Ref<Recorder> rec = engine.ref(r);
    Ref<Object> child_ref = child.ref();
    frames(1);
    take();
    // Destroying the parent takes the child with it, which the child's handle shows after the next
    // frame.
    engine.destroy(o);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rec);
    EXPECT_FALSE(child_ref);
    // The child has no Recorder, so the last two entries belong to the parent: disabled first,
    // then destroyed.
    EXPECT_EQ(trace.back(), "doomed:destroyed");
    EXPECT_EQ(trace[trace.size() - 2], "doomed:disabled");
    // An empty reference is reported, not undefined behaviour.
    ref->set_name("x");
    EXPECT_FALSE(engine.log().lines().empty());
    EXPECT_EQ(engine.log().lines().back().level, Log::Level::Error);
    // A new object in the same slot is not reachable through the old handle.
    Object& fresh = engine.create_object("fresh");
    EXPECT_FALSE(ref);
    EXPECT_TRUE(fresh.ref());
}

TEST_F(EngineTest, DestroyAfterDelayCountsGameTime) {
    Object& o = engine.create_object("later");
    Ref<Object> ref = o.ref();
    engine.destroy(o, 0.5);
    // The delay of 0.5 s is 30 frames. After 29 the object is still there, the 100 frames at scale
    // zero add nothing, and the one frame after them is the thirtieth.
    frames(29);
    EXPECT_TRUE(ref);
    engine.set_time_scale(0.0f);
    frames(100);
    EXPECT_TRUE(ref);
    engine.set_time_scale(1.0f);
    frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, SequenceWaitsForGameTimeFramesAndConditions) {
    Object& o = engine.create_object("r");
    auto& r = o.add<Runner>();
    engine.activate_pending();
    SequenceId id = r.start_sequence(r.Timed());
    EXPECT_EQ(r.steps, (std::vector<std::string>{"start"}));  // runs at once to its first wait
    EXPECT_TRUE(engine.sequence_running(id));
    // Five frames are about 0.083 s, short of the 0.1 s wait.
    frames(5);
    EXPECT_EQ(r.steps.size(), 1u);
    frames(1);  // 6 frames of 1/60 = 0.1 s
    EXPECT_EQ(r.steps.back(), "after 0.1");
    frames(1);
    EXPECT_EQ(r.steps.back(), "next frame");
    // The flag is still false, so passing frames alone must not release the sequence.
    frames(3);
    EXPECT_EQ(r.steps.size(), 3u);
    r.flag = true;
    frames(1);
    EXPECT_EQ(r.steps.back(), "flag");
    // A sequence that has run to its end is no longer counted as live, and its id stops reading as
    // running.
    EXPECT_EQ(engine.live_sequences(), 0u);
    EXPECT_FALSE(engine.sequence_running(id));
}

TEST_F(EngineTest, SequenceStandsStillAtTimeScaleZeroAndEndsWithItsObject) {
    Object& o = engine.create_object("r");
    auto& r = o.add<Runner>();
    engine.activate_pending();
    r.start_sequence(r.Timed());
    engine.set_time_scale(0.0f);
    frames(60);
    EXPECT_EQ(r.steps.size(), 1u);
    engine.set_time_scale(1.0f);
    // Had any of the 60 frozen frames counted, the wait would have been over before these six.
    frames(6);
    EXPECT_EQ(r.steps.size(), 2u);
    o.set_active(false);  // deactivation ends it at once
    EXPECT_EQ(engine.live_sequences(), 0u);
    // Switching the object back on does not revive the ended sequence: ten frames are ample for
    // its next step, yet the count stays at 2.
    o.set_active(true);
    frames(10);
    EXPECT_EQ(r.steps.size(), 2u);

    // Started again to check the other way out, where the object is destroyed while its sequence
    // is waiting.
    r.start_sequence(r.Timed());
    engine.destroy(o);
    frames(1);
    EXPECT_EQ(engine.live_sequences(), 0u);
}

// A wait given as a single-precision setting resumes on the frame its seconds reach: 0.2f at
// 60 frames a second is 12 frames, although 0.2f is a little more than 0.2.
TEST_F(EngineTest, AFloatWaitDoesNotCostAnExtraFrame) {
    struct Waiter : Behaviour {
        KVX_BEHAVIOUR(Waiter)
        int frames_waited = -1;
        Sequence Run(float seconds) {
            // A sequence runs at once to its first wait, so this notes the frame count before any
            // of the test's frames have run.
            const uint64_t start = engine().time().frame_count;
            co_await wait(seconds);
            frames_waited = static_cast<int>(engine().time().frame_count - start);
        }
    };
    Object& o = engine.create_object("w");
    auto& w = o.add<Waiter>();
    engine.activate_pending();
    w.start_sequence(w.Run(0.2f));
    // More frames than the 12 expected, so a wait that ends late reports its real length and not
    // the initial -1.
    frames(20);
    EXPECT_EQ(w.frames_waited, 12);
}

// The sequence is freed once it has suspended, not under its own feet (the sanitizer build
// reports a use after free otherwise).
TEST_F(EngineTest, ASequenceEndingItselfStopsThereAndIsFreedSafely) {
    for (SelfEnder::How how :
         {SelfEnder::How::DeactivateSelf, SelfEnder::How::DeactivateParent, SelfEnder::How::Stop}) {
        // The ender sits under a parent so that the DeactivateParent case has something to switch
        // off; the other two cases simply leave it alone.
        Object& parent = engine.create_object("parent");
        Object& o = engine.create_object("ender", &parent);
        auto& s = o.add<SelfEnder>();
        s.how = how;
        engine.activate_pending();
        s.id = s.start_sequence(s.Run());
        frames(10);
        EXPECT_EQ(s.after, 0) << static_cast<int>(how);
        EXPECT_EQ(engine.live_sequences(), 0u) << static_cast<int>(how);
        // Clears both objects away before the next pass, which creates new ones under the same
        // names.
        engine.destroy(parent);
        frames(1);
    }
}

TEST_F(EngineTest, MessagesByNameWithAndWithoutReceiver) {
    Object& parent = engine.create_object("parent");
    auto& a = parent.add<Receiver1>();
    Object& child = engine.create_object("child", &parent);
    auto& b = child.add<Receiver1>();
    Object& empty = engine.create_object("empty");
    engine.activate_pending();

    // send_message stays with the object it is given, so the child's count remains 0;
    // broadcast_message reaches the child as well.
    EXPECT_TRUE(engine.send_message(parent, "Hit"));
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(b.hits, 0);
    EXPECT_TRUE(engine.broadcast_message(parent, "Hit"));
    EXPECT_EQ(a.hits, 2);
    EXPECT_EQ(b.hits, 1);
    // Arguments are converted to the type the operation takes: the text "42" arrives as the number
    // 42, and the number 7 below as the text "7".
    engine.send_message(parent, "TakeInt", OpArg{std::string("42")});
    EXPECT_EQ(a.last_int, 42);
    engine.send_message(parent, "TakeString", OpArg{7});
    EXPECT_EQ(a.last_string, "7");

    engine.log().clear();
    // Both calls return false for lack of a receiver. Receiver::Optional keeps that out of the
    // log, while the default reports it; the log was cleared above so that an empty one proves the
    // first call silent.
    EXPECT_FALSE(engine.send_message(empty, "Move_Run", {}, Receiver::Optional));
    EXPECT_TRUE(engine.log().lines().empty());
    EXPECT_FALSE(engine.send_message(empty, "Move_Run"));
    EXPECT_TRUE(engine.log().contains("Message \"Move_Run\" sent to \"empty\" has no receiver"));

    // Inactive objects receive nothing; interface events skip disabled behaviours.
    child.set_active(false);
    engine.broadcast_message(parent, "Hit");
    EXPECT_EQ(b.hits, 1);
    a.set_enabled(false);
    EXPECT_FALSE(engine.invoke_enabled(parent, "Hit"));
    EXPECT_TRUE(engine.send_message(parent, "Hit"));
    // The parent's four hits are the first send, two broadcasts and this last send, which arrives
    // although the behaviour is disabled. invoke_enabled skipped it and added none.
    EXPECT_EQ(a.hits, 4);
}

TEST_F(EngineTest, AsyncLoadProgressNeverFallsAndKeptObjectsSurvive) {
    engine.scenes().add(0, "menu", [](Engine& e) {
        Object& keeper = e.create_object("keeper");
        keeper.add<Recorder>();
        e.keep_across_loads(keeper);
        e.create_object("menu_only");
    });
    engine.scenes().add(1, "level1_s01", [](Engine& e) { e.create_object("level_only"); });
    engine.load_now(0);
    Ref<Object> keeper = engine.find_object("keeper")->ref();
    Ref<Object> menu_only = engine.find_object("menu_only")->ref();
    frames(1);
    // Drops the entries from the first load, so any later created or first entry for the keeper
    // would mean it had been set up twice.
    take();

    // No scene has index 33, so there is no operation to follow and null comes back.
    EXPECT_EQ(engine.load_async(33), nullptr);
    auto op = engine.load_async(1);
    ASSERT_TRUE(op);
    float last = op->progress;
    int n = 0;
    // The limit of 100 frames turns a load that never finishes into a failed check instead of a
    // hang.
    while (!op->done && n < 100) {
        frames(1);
        EXPECT_GE(op->progress, last);
        last = op->progress;
        ++n;
        if (!op->done) {
            // Until the operation is done, the old scene must remain the active one.
            EXPECT_EQ(engine.active_scene_index(), 0);
        }
    }
    EXPECT_TRUE(op->done);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(engine.active_scene_name(), "level1_s01");
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(menu_only);
    EXPECT_NE(engine.find_object("level_only"), nullptr);
    // The kept object was not created or started again.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "keeper:created"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "keeper:first"), 0);
}

TEST_F(EngineTest, TransformsComposeParentAndChild) {
    Object& p = engine.create_object("p");
    Object& c = engine.create_object("c", &p);
    p.set_local_position({10, 0, 0});
    p.set_local_euler({0, 90, 0});  // child's +Z now points along world +X
    c.set_local_position({0, 0, 2});
    // The child's 2 along its parent's Z becomes 2 along world X, added to the parent's 10.
    Vec3 w = c.position();
    EXPECT_NEAR(w.x, 12.0f, 1e-5);
    EXPECT_NEAR(w.z, 0.0f, 1e-5);
    c.set_position({0, 0, 0});
    // The world origin lies 10 units from the parent towards -X, so setting a world position must
    // be worked back to -10 on the local Z.
    EXPECT_NEAR(c.local_position().z, -10.0f, 1e-4);  // world -X is the turned parent's local -Z
    c.set_parent(nullptr);
    EXPECT_NEAR(c.position().x, 0.0f, 1e-4);
}

TEST_F(EngineTest, SceneThatCannotBePreparedIsNotEntered) {
    engine.scenes().add(0, "menu", [](Engine& e) { e.create_object("menu_only"); });
    // The last function given here prepares the scene; returning false refuses entry, so the
    // builder that makes level_only must not take effect.
    engine.scenes().add(
        1, "level1_s01", [](Engine& e) { e.create_object("level_only"); },
        [](Engine& e) {
            e.log().error("level1_s01.lvl:3: bad line");
            return false;
        });
    engine.load_now(0);
    EXPECT_EQ(engine.load_async(1), nullptr);
    // Several frames pass to show that the refused load does not take hold later either.
    frames(10);
    EXPECT_EQ(engine.active_scene_index(), 0);
    EXPECT_NE(engine.find_object("menu_only"), nullptr);
    EXPECT_TRUE(engine.log().contains("Scene level1_s01 cannot be entered; staying in menu"));
}

TEST_F(EngineTest, ServiceCallbacksRunOnTheMainThreadAtTheNextFrame) {
    std::vector<int> seen;
    // The callbacks are posted from the worker but run inside engine.frame on the test's own
    // thread, so seen needs no lock.
    std::thread worker([&] {
        engine.main_thread().post([&] { seen.push_back(1); });
        engine.main_thread().post([&] {
            seen.push_back(2);
            engine.main_thread().post([&] { seen.push_back(3); });  // waits for the next frame
        });
    });
    // Joining first makes sure both callbacks are queued before the frame that should run them.
    worker.join();
    EXPECT_TRUE(seen.empty());
    frames(1);
    // The third callback was posted while the queue was being run. It is put off to the next
    // frame, so a callback that keeps posting cannot hold up a frame for ever.
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    frames(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}
