// Timed sequences: the order they resume in within a frame, when each kind of wait wakes, and
// what ends them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"

using namespace kvx;

namespace {

enum class Wait { Seconds, Frame, Flag };
enum class Then { Nothing, SetFlag, StopNext, StartChild };

// One scripted sequence: wait once, record the resume, then act. The seconds are read only for
// Wait::Seconds.
struct Step {
    std::string name;
    Wait wait = Wait::Frame;
    double seconds = 0.0;
    Then then = Then::Nothing;
};

// Sequences hold this by reference across their waits, so it must stay alive while they can still
// resume.
struct World {
    std::vector<std::string> trace;  // "name@frame" for each resume
    bool flag = false;
    std::vector<SequenceId> ids;  // in start order
};

class Actor : public Behaviour {
public:
    KVX_BEHAVIOUR(Actor)
    Sequence Run(World& w, Step s, size_t index) {
        // The Step is taken by value, so the coroutine keeps its own copy while suspended. A
        // reference would dangle after the starting call, since some tests pass a temporary.
        switch (s.wait) {
            case Wait::Seconds:
                co_await wait(s.seconds);
                break;
            case Wait::Frame:
                co_await next_frame();
                break;
            case Wait::Flag:
                co_await until([&w] { return w.flag; });
                break;
        }
        // Recorded before the action, so a sequence appears in the trace ahead of whatever its
        // action sets off.
        w.trace.push_back(s.name + "@" + std::to_string(engine().time().frame_count));
        switch (s.then) {
            case Then::Nothing:
                break;
            case Then::SetFlag:
                w.flag = true;
                break;
            case Then::StopNext:
                // The ids are in start order, so index + 1 is the sequence started right after
                // this one.
                stop_sequence(w.ids.at(index + 1));
                break;
            case Then::StartChild:
                // The child has the default action Nothing, so it does not start another in turn.
                start_sequence(Run(w, {s.name + "'", Wait::Frame}, index));
                break;
        }
    }
    // Resumes every frame until its object goes.
    Sequence Forever(int& resumes) {
        for (;;) {
            co_await next_frame();
            ++resumes;
        }
    }
    // Far longer than the tests run, so it ends only by being stopped or with its object.
    Sequence Long() { co_await wait(1000.0); }
};

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

}  // namespace

TEST(SequenceOrder, WithinAFrameSequencesResumeInStartOrder) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* expected;
        bool flag_after_start = false;
        float time_scale = 1.0f;
    };
    // With frames of 1/60 s, a wait of 0.04 s is 2.4 frames and one of 0.035 s is 2.1, so both
    // wake on frame 3 along with 0.05 s. Likewise 0.26 s is 15.6 frames and wakes on 16. 0.2f is
    // slightly more than 0.2 as a double, yet it must still wake on frame 12 and not 13.
    const Case cases[] = {
        {"timed and polled waits waking together go in start order",
         {{"A", Wait::Seconds, 1.0 / 60},
          {"B", Wait::Frame},
          {"C", Wait::Flag},
          {"D", Wait::Seconds, 0.0}},
         "A@1 B@1 C@1 D@1",
         true},
        {"waits ending in one frame go in start order, not by their moment",
         {{"A", Wait::Seconds, 0.05}, {"B", Wait::Seconds, 0.04}, {"C", Wait::Seconds, 0.035}},
         "A@3 B@3 C@3"},
        {"a predicate sees what an earlier sequence did that frame",
         {{"A", Wait::Seconds, 1.0 / 60, Then::SetFlag}, {"B", Wait::Flag}},
         "A@1 B@1"},
        {"an earlier predicate sees what a later sequence did on the next frame",
         {{"A", Wait::Flag}, {"B", Wait::Seconds, 1.0 / 60, Then::SetFlag}},
         "B@1 A@2"},
        {"a sequence stopped by an earlier one that frame does not run",
         {{"A", Wait::Frame, 0.0, Then::StopNext}, {"B", Wait::Frame}},
         "A@1"},
        {"a sequence started during the step waits for the next frame",
         {{"A", Wait::Frame, 0.0, Then::StartChild}, {"B", Wait::Frame}},
         "A@1 B@1 A'@2"},
        {"waits in seconds resume on the frame their time reaches",
         {{"A", Wait::Seconds, 0.0},
          {"B", Wait::Seconds, 1.0 / 60},
          {"C", Wait::Seconds, 0.1},
          {"D", Wait::Seconds, 0.2f},
          {"E", Wait::Seconds, 0.25},
          {"F", Wait::Seconds, 0.26}},
         "A@1 B@1 C@6 D@12 E@15 F@16"},
        {"at time scale 0 timed waits stand still; frames and predicates go on",
         {{"A", Wait::Seconds, 0.1},
          {"B", Wait::Frame},
          {"C", Wait::Flag},
          {"D", Wait::Seconds, 0.0}},
         "B@1 C@1 D@1",
         true,
         0.0f},
    };
    // A new engine for each case restarts the frame count, on which the expected strings depend.
    for (const Case& c : cases) {
        Engine engine;
        World w;
        engine.set_time_scale(c.time_scale);
        // Each sequence on its own object, created in reverse so that start order differs from
        // creation order.
        std::vector<Actor*> actors(c.steps.size());
        // Tests i before decreasing it, because an unsigned index could not go below zero to end
        // the loop.
        for (size_t i = c.steps.size(); i-- > 0;)
            actors[i] = &engine.create_object(c.steps[i].name).add<Actor>();
        engine.activate_pending();
        for (size_t i = 0; i < c.steps.size(); ++i)
            w.ids.push_back(actors[i]->start_sequence(actors[i]->Run(w, c.steps[i], i)));
        // Set after the starts but before the first frame, so the predicate is already true when
        // that frame polls it.
        if (c.flag_after_start) w.flag = true;
        // The last expected resume is on frame 16. The remaining frames would show a sequence that
        // resumes twice or wakes when it should not.
        for (int f = 0; f < 30; ++f) engine.frame(1.0 / 60.0);
        EXPECT_EQ(joined(w.trace), c.expected) << c.what;
    }
}

// A sequence stopped between frames leaves its place to a newer one; the order stays by start.
TEST(SequenceOrder, AStoppedSequencesPlaceTakenByANewOneDoesNotUpsetTheOrder) {
    Engine engine;
    World w;
    Actor& a = engine.create_object("a").add<Actor>();
    engine.activate_pending();
    const SequenceId waiting = a.start_sequence(a.Run(w, {"S", Wait::Flag}, 0));
    // Y and Z wait on time and X on the next frame, so the expected order also needs the two kinds
    // of wait to be merged by start and not handled one kind after the other.
    a.start_sequence(a.Run(w, {"Y", Wait::Seconds, 1.0 / 60}, 0));
    a.start_sequence(a.Run(w, {"X", Wait::Frame}, 0));
    a.start_sequence(a.Run(w, {"Z", Wait::Seconds, 1.0 / 60}, 0));
    a.stop_sequence(waiting);
    // Long records nothing. It is there to take up the place just freed, ahead of Y, X and Z.
    a.start_sequence(a.Long());
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(joined(w.trace), "Y@1 X@1 Z@1");
}

TEST(SequenceOrder, ASequenceEndsWithItsObjectWhicheverWayItGoes) {
    struct Case {
        const char* what;
        void (*end)(Engine&, Object& parent, Object& o, Object& elsewhere);
        void (*back)(Object& parent, Object& o);
        // Destruction is deferred, so Forever resumes once more in that frame. Switching off or
        // moving takes effect at once and leaves this at 0.
        int last_resumes = 0;  // resumes in the frame it goes (destruction waits for its end)
    };
    // The lambdas capture nothing, which lets them convert to plain function pointers. The
    // destroyed case has no way back, as its object is gone.
    const Case cases[] = {
        {"destroyed", [](Engine& e, Object&, Object& o, Object&) { e.destroy(o); }, nullptr, 1},
        {"switched off", [](Engine&, Object&, Object& o, Object&) { o.set_active(false); },
         [](Object&, Object& o) { o.set_active(true); }},
        {"parent switched off", [](Engine&, Object& p, Object&, Object&) { p.set_active(false); },
         [](Object& p, Object&) { p.set_active(true); }},
        {"moved under an inactive object",
         [](Engine&, Object&, Object& o, Object& off) { o.set_parent(&off); },
         [](Object& p, Object& o) { o.set_parent(&p); }},
    };
    for (const Case& c : cases) {
        // Runs each case with the sequences started after activation and also while the object is
        // still pending, since both must end alike.
        for (bool before_activation : {false, true}) {
            Engine engine;
            Object& off = engine.create_object("off");
            off.set_active(false);
            Object& parent = engine.create_object("parent");
            Object& o = engine.create_object("o", &parent);
            Actor& a = o.add<Actor>();
            if (!before_activation) engine.activate_pending();
            int resumes = 0;
            a.start_sequence(a.Forever(resumes));
            const SequenceId timed = a.start_sequence(a.Long());
            if (!before_activation) {
                engine.frame(1.0 / 60.0);
                ASSERT_EQ(resumes, 1) << c.what;
            }
            // For the destroyed case this is 1 + 1 = 2 after activation and 0 + 1 = 1 before it.
            // For the others it is simply the count so far.
            const int before = resumes + c.last_resumes;
            c.end(engine, parent, o, off);
            engine.frame(1.0 / 60.0);
            // Both sequences must be gone, the one resuming every frame and the one in a long
            // timed wait.
            EXPECT_EQ(engine.live_sequences(), 0u) << c.what << before_activation;
            EXPECT_FALSE(engine.sequence_running(timed)) << c.what;
            if (c.back) c.back(parent, o);  // coming back does not bring them back
            for (int f = 0; f < 5; ++f) engine.frame(1.0 / 60.0);
            // Five more frames after the object is back must add no resumes.
            EXPECT_EQ(resumes, before) << c.what << before_activation;
        }
    }
}

TEST(SequenceOrder, StoppedIdsStayStoppedAndManyStoppedWaitsLeaveNothing) {
    Engine engine;
    Actor& a = engine.create_object("a").add<Actor>();
    engine.activate_pending();
    const SequenceId first = a.start_sequence(a.Long());
    a.stop_sequence(first);
    const SequenceId second = a.start_sequence(a.Long());  // may take the freed place
    // If the second sequence reuses the first one's place, the old id must still not match it.
    // Otherwise the stop below would end the wrong sequence.
    EXPECT_FALSE(engine.sequence_running(first));
    EXPECT_TRUE(engine.sequence_running(second));
    a.stop_sequence(first);  // an old id stops nothing
    EXPECT_TRUE(engine.sequence_running(second));

    for (int i = 0; i < 5000; ++i) a.stop_sequence(a.start_sequence(a.Long()));
    engine.frame(1.0 / 60.0);
    // Only the second sequence is left. The 5000 stopped waits must not count as live, although
    // their time was far from reached.
    EXPECT_EQ(engine.live_sequences(), 1u);
    int resumes = 0;
    a.start_sequence(a.Forever(resumes));
    for (int f = 0; f < 3; ++f) engine.frame(1.0 / 60.0);
    // One resume for each frame: the many stopped entries neither delay nor repeat it.
    EXPECT_EQ(resumes, 3);
    a.stop_all_sequences();
    // The count drops at once, without a frame in between, and includes the long wait as well as
    // Forever.
    EXPECT_EQ(engine.live_sequences(), 0u);
}
