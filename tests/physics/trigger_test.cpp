// Trigger volumes: enter and exit reach both objects once per overlap, judged at each fixed step.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/physics/kinematic_body.h"

using namespace kvx;
using namespace kvx::testing;

namespace {

// Moves boxes, balls and rods about a physics world, runs it in fixed steps and compares the
// journal of trigger events with the lines expected. A journal line names the receiver, the event,
// the other object and its tag, as in "gate enter player (Player)", so one new overlap gives two
// lines. Taking the journal also empties it, so an expectation covers the steps since the last
// take. Many tests place objects, then move one and step, because a pair overlapping from the
// start reports nothing until a side has moved. The last two tests cover attaching a world to an
// engine and refusing malformed shapes.
int count_of(const std::vector<std::string>& journal, const std::string& line) {
    return static_cast<int>(std::count(journal.begin(), journal.end(), line));
}

// Disables the other collider when something enters its object's trigger.
class DisableOnEnter : public Behaviour {
public:
    KVX_BEHAVIOUR(DisableOnEnter)
    void trigger_enter(const TriggerContact& c) override {
        // The contact carries a handle, so the collider is looked up through the engine, and a
        // lookup that yields null is skipped.
        if (auto* other = static_cast<Collider*>(Ref<Collider>(&engine(), c.other_collider).get()))
            other->set_enabled(false);
    }
};

// Steps the rig `steps` times, calling `before` ahead of each, and tells what reached the
// object named "gate": "step:event ...".
std::string gate_events(PhysicsRig& rig, int steps, const std::function<void(int step)>& before) {
    // tellp is 0 until something is written, which puts a space between entries but none before
    // the first.
    std::ostringstream seen;
    for (int step = 0; step < steps; ++step) {
        before(step);
        // Running one step and draining the journal right after it ties an event to the step in
        // which it arrived.
        rig.steps(1);
        // rfind at position 0 is a prefix test and drops lines that other objects received. In
        // "gate enter body (Untagged)" the text from index 5 to the next space is "enter", so step
        // 2 adds "2:enter".
        for (const std::string& line : rig.take())
            if (line.rfind("gate ", 0) == 0)
                seen << (seen.tellp() > 0 ? " " : "") << step << ":"
                     << line.substr(5, line.find(' ', 5) - 5);
    }
    return seen.str();
}

}  // namespace

TEST_F(PhysicsFixture, EnterAndExitReachBothObjectsOnceWithTheOtherColliderAndTag) {
    Collider& gate = box("gate", Vec3(0.0f), Vec3(1.0f), true);
    Collider& body = box("player", Vec3(-5.0f, 0.0f, 0.0f), Vec3(0.5f));
    body.object().set_tag("Player");
    // x runs from -5 to 5 in steps of 0.5. With half widths 1 and 0.5 the boxes meet from i = 7 (x
    // = -1.5) to i = 13 (x = 1.5), so the exit comes at i = 14.
    for (int i = 0; i <= 20; ++i) {
        body.object().set_position(Vec3(-5.0f + 0.5f * static_cast<float>(i), 0.0f, 0.0f));
        steps(1);
    }
    // The whole list is compared, so a repeated enter during the seven overlapping steps would
    // fail here, as would a change in which side hears first.
    EXPECT_EQ(take(), (std::vector<std::string>{
                          "gate enter player (Player)", "player enter gate (Untagged)",
                          "gate exit player (Player)", "player exit gate (Untagged)"}));
    const auto& gate_seen = gate.object().get<TriggerJournal>()->contacts;
    const auto& body_seen = body.object().get<TriggerJournal>()->contacts;
    // A fatal check, because the indexing below would read past the end of a shorter list. Entry 0
    // is the enter and entry 1 the exit.
    ASSERT_EQ(gate_seen.size(), 2u);
    ASSERT_EQ(body_seen.size(), 2u);
    EXPECT_EQ(gate_seen[0].other_collider, body.handle());
    EXPECT_EQ(gate_seen[0].other.get(), &body.object());
    EXPECT_EQ(body_seen[0].other_collider, gate.handle());
    EXPECT_EQ(world.overlap_count(), 0u);
}

TEST(TriggerMotion, EnterAndExitFollowWhereTheColliderIsAtEachStep) {
    struct Case {
        const char* name;
        float start;
        // An empty inner list leaves the body untouched before that step. With two values the
        // later one wins before the step runs, so {0, 5} is judged at 5 alone and the crossing
        // goes unseen.
        std::vector<std::vector<float>> moves;  // x positions set before each step, in order
        const char* gate_events;                // "step:event ..."
    };
    // The gate spans x in [-1, 1], the body is 1 wide: they overlap (or touch) for |x| <= 1.5.
    const Case cases[] = {
        {"walks in and out", -5.0f, {{-3}, {-2}, {-1}, {0}, {1}, {2}, {3}}, "2:enter 5:exit"},
        {"touching counts", -5.0f, {{-1.5f}, {-1.5f}}, "0:enter"},
        {"teleports in, then out", -5.0f, {{-5}, {0}, {0}, {5}}, "1:enter 3:exit"},
        {"stays inside while moving", -5.0f, {{0}, {0.5f}, {-0.5f}}, "0:enter"},
        {"jumps across between two steps", -5.0f, {{-5}, {0, 5}, {5}}, ""},
        {"jumps out and back between two steps", -5.0f, {{0}, {5, 0}, {0}}, "0:enter"},
        {"placed inside: reports once it moves", 0.0f, {{}, {}, {0.2f}}, "2:enter"},
    };
    // A new rig per case keeps the motion history of one case from making a pair report in the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsRig rig;
        rig.box("gate", Vec3(0.0f), Vec3(1.0f), true);
        Collider& body = rig.box("body", Vec3(c.start, 0.0f, 0.0f), Vec3(0.5f));
        EXPECT_EQ(gate_events(rig, static_cast<int>(c.moves.size()),
                              [&](int step) {
                                  // In the first case step 2 finds the body at -1, inside, and
                                  // step 5 finds it at 2, past the limit of 1.5: "2:enter 5:exit".
                                  for (float x : c.moves[step])
                                      body.object().set_position(Vec3(x, 0.0f, 0.0f));
                              }),
                  c.gate_events);
    }
}

// A body deep in a large gate is not tested again at every step while it only slides a little:
// it still leaves at the step where it is out, also when it leaves by turning or shrinking
// where it stands (its box still overlapping the gate's).
TEST(TriggerMotion, ABodyDeepInAVolumeLeavesAtTheStepItIsOut) {
    struct Case {
        const char* name;
        std::function<void(Object&)> make;
        std::function<void(Object&, int step)> move;  // before each step
        // The walking ball needs 121 steps to get from x = -3 to 3. Its radius of 0.5 touches the
        // gate at x = -2.5 (step 10) and still touches at 2.5 (step 110), so it leaves at step
        // 111.
        int steps;
        const char* gate_events;
    };
    auto about_z = [](float degrees) {
        return glm::angleAxis(glm::radians(degrees), Vec3(0.0f, 0.0f, 1.0f));
    };
    // The gate spans [-2, 2] on each axis.
    const Case cases[] = {
        {"a ball 1 across walks across in small steps",
         [](Object& o) { add_sphere_collider(o, 0.5f); },
         [](Object& o, int step) { o.set_position(Vec3(-3.0f + 0.05f * step, 0.0f, 0.0f)); }, 121,
         "10:enter 111:exit"},
        {"a rod reaching into a corner turns off it",
         [](Object& o) { add_capsule_collider(o, 0.1f, 6.0f); },
         [&](Object& o, int step) {
             // The gate's corner edge at (2, 2) is 1.5 * sqrt(2) = 2.12 from the rod's centre,
             // within reach of its half length of 3 when it points there.
             o.set_position(Vec3(3.5f, 3.5f, 0.0f));
             // At -45 degrees the rod lies along the diagonal into the corner. At 45 degrees it
             // lies across that diagonal, 2.12 from the corner with a radius of 0.1, though its
             // bounding box still reaches into the gate.
             o.set_rotation(about_z(step < 3 ? -45.0f : 45.0f));
         },
         5, "0:enter 3:exit"},
        {"a ball in a corner shrinks off it", [](Object& o) { add_sphere_collider(o, 1.0f); },
         [](Object& o, int step) {
             // The corner (2, 2, 2) is 0.5 * sqrt(3) = 0.87 from this centre, so a ball of radius
             // 1 reaches it.
             o.set_position(Vec3(2.5f));
             // Scaling cuts the radius to 0.6, less than 0.87, while the ball's bounding box still
             // begins at 1.9, inside the gate's 2. An answer taken from the boxes alone would miss
             // this exit.
             if (step == 3) o.set_local_scale(Vec3(0.6f));
         },
         5, "0:enter 3:exit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsRig rig;
        rig.box("gate", Vec3(0.0f), Vec3(2.0f), true);
        Object& body = rig.object_at("body", Vec3(-9.0f, 0.0f, 0.0f));
        c.make(body);
        // The collider becomes active while the body is still at x = -9, outside the gate. The
        // first move then counts as motion; a body that starts inside would give no enter at step
        // 0.
        rig.engine.activate_pending();
        EXPECT_EQ(gate_events(rig, c.steps, [&](int step) { c.move(body, step); }), c.gate_events);
    }
}

// A volume that has moved pairs with still solids: ones that join the world by it, one it is
// moved onto in the step the solid joins (once), and drops them silently when they go.
TEST_F(PhysicsFixture, AMovedVolumePairsWithStillSolidsThatComeAndGo) {
    Collider& volume = box("volume", Vec3(0.0f), Vec3(1.0f), true);
    // This small move is what lets the volume pair with solids that have not moved themselves; the
    // steps after it show that the permission outlasts the motion.
    volume.object().translate(Vec3(0.1f, 0.0f, 0.0f));
    steps(3);  // at rest again
    // The wall spans x from 0.5 to 2.5 and the volume -0.9 to 1.1, so they overlap as soon as the
    // wall joins.
    Collider& wall = box("wall", Vec3(1.5f, 0.0f, 0.0f), Vec3(1.0f));
    steps(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"volume enter wall (Untagged)",
                                                "wall enter volume (Untagged)"}));
    // Disabling ends the pair without an exit line, so the count has to be checked as well as the
    // journal.
    wall.set_enabled(false);
    steps(2);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(world.overlap_count(), 0u);
    // The old pair was dropped, so the same overlap counts as a new one and enters again.
    wall.set_enabled(true);
    steps(1);
    EXPECT_EQ(count_of(take(), "volume enter wall (Untagged)"), 1);
    // Away from the wall and onto a post that joins in the same step.
    volume.object().set_position(Vec3(-5.0f, 0.0f, 0.0f));
    // The post spans -6 to -5 and the moved volume -6 to -4. The volume's move and the post's
    // arrival could both find this pair in one step, yet it must enter once.
    box("post", Vec3(-5.5f, 0.0f, 0.0f), Vec3(0.5f));
    steps(1);
    EXPECT_EQ(take(), (std::vector<std::string>{
                          "volume exit wall (Untagged)", "wall exit volume (Untagged)",
                          "volume enter post (Untagged)", "post enter volume (Untagged)"}));
    steps(5);
    EXPECT_TRUE(take().empty());
    // The pair with the post is the one left; the wall's pair ended with its exit.
    EXPECT_EQ(world.overlap_count(), 1u);
}

TEST(TriggerPairs, APairReportsWhenOneSideIsATriggerAndOneSideHasMoved) {
    struct Case {
        const char* name;
        bool a_trigger, b_trigger;
        bool b_inside_a;  // b is a child object of a
        bool move_a, move_b;
        // Counts the enter lines on one side, so a reporting pair leaves twice this number in the
        // journal.
        int enters_each;
    };
    // a and b overlap from the start; then one or both move a little, still overlapping.
    const Case cases[] = {
        {"trigger and solid, the solid moves", true, false, false, false, true, 1},
        {"trigger and solid, the trigger moves", true, false, false, true, false, 1},
        {"trigger and solid, neither moves", true, false, false, false, false, 0},
        {"two triggers", true, true, false, false, true, 1},
        {"two solids", false, false, false, false, true, 0},
        {"a trigger and a solid inside its object", true, false, true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsRig rig;
        Collider& a = rig.box("a", Vec3(0.0f), Vec3(1.0f), c.a_trigger);
        Collider& b = rig.box("b", Vec3(0.5f, 0.0f, 0.0f), Vec3(1.0f), c.b_trigger);
        // Moving a now carries b along, and a collider beneath the trigger's own object is
        // expected not to pair with it.
        if (c.b_inside_a) b.object().set_parent(&a.object());
        // Steps at rest come first, and the journal is not taken until the end, so an enter fired
        // without motion would be counted too.
        rig.steps(2);
        if (c.move_a) a.object().translate(Vec3(0.1f, 0.0f, 0.0f));
        if (c.move_b) b.object().translate(Vec3(0.1f, 0.0f, 0.0f));
        rig.steps(3);
        const auto j = rig.take();
        EXPECT_EQ(count_of(j, "a enter b (Untagged)"), c.enters_each);
        EXPECT_EQ(count_of(j, "b enter a (Untagged)"), c.enters_each);
        // Checks the total as well, which rules out exits and any other extra line.
        EXPECT_EQ(j.size(), static_cast<size_t>(2 * c.enters_each));
    }
}

TEST_F(PhysicsFixture, VolumesPlacedTouchingTheWallAndFloorDoNotFireOnLoad) {
    floor();
    // The wall's near face is at z = 2.5. The volume reaches z = 2.55 and overlaps by 0.05, while
    // the other box ends exactly at 2.5.
    box("wall", Vec3(0.0f, 1.0f, 3.0f), Vec3(5.0f, 1.0f, 0.5f));
    // Sunk into the floor and pressed against the wall.
    Collider& volume = box("volume", Vec3(0.0f, 0.4f, 2.0f), Vec3(1.0f, 0.5f, 0.55f), true);
    // And one whose face just touches the wall.
    box("touching", Vec3(3.0f, 1.0f, 1.5f), Vec3(1.0f), true);
    steps(50);
    EXPECT_TRUE(take().empty());
    // Geometric overlap is not enough to be counted here: the pairs have not begun, because
    // nothing has moved.
    EXPECT_EQ(world.overlap_count(), 0u);
    // They do overlap: once the volume moves, both pairs begin.
    volume.object().translate(Vec3(0.05f, 0.0f, 0.0f));
    steps(1);
    const auto j = take();
    // Lines are counted one by one, which leaves the order between the floor's pair and the wall's
    // pair open.
    EXPECT_EQ(count_of(j, "volume enter floor (Untagged)"), 1);
    EXPECT_EQ(count_of(j, "volume enter wall (Untagged)"), 1);
    EXPECT_EQ(count_of(j, "floor enter volume (Untagged)"), 1);
}

TEST_F(PhysicsFixture, DeactivatingEndsOverlapsSilentlyAndActivatingInsideEntersAgain) {
    Collider& gate = box("gate", Vec3(0.0f), Vec3(1.0f), true);
    Collider& body = box("body", Vec3(-5.0f, 0.0f, 0.0f), Vec3(0.5f));
    body.object().set_position(Vec3(0.0f));
    steps(1);
    // Taking the journal here also discards the body's own enter line, so the later checks start
    // from an empty one.
    EXPECT_EQ(count_of(take(), "gate enter body (Untagged)"), 1);

    body.object().set_active(false);
    steps(3);
    EXPECT_TRUE(take().empty());  // no exit
    EXPECT_EQ(world.overlap_count(), 0u);
    // The body comes back where it was, without another move. Its earlier move from x = -5 still
    // counts, and two steps must give a single enter.
    body.object().set_active(true);
    steps(2);
    EXPECT_EQ(take(), (std::vector<std::string>{"gate enter body (Untagged)",
                                                "body enter gate (Untagged)"}));

    // The same with the volume's object, and with a parent of it.
    Object& holder = engine.create_object("holder");
    // Activity is inherited from the parent, so switching the holder off takes the gate out of the
    // world while the gate itself is not touched.
    gate.object().set_parent(&holder);
    holder.set_active(false);
    steps(1);
    EXPECT_TRUE(take().empty());
    holder.set_active(true);
    steps(1);
    EXPECT_EQ(count_of(take(), "gate enter body (Untagged)"), 1);

    // An object created inactive inside the volume enters when it is activated.
    Collider& late = box("late", Vec3(0.2f, 0.0f, 0.0f), Vec3(0.3f));
    late.object().set_active(false);
    steps(1);
    // Unlike the body above, which was moved into the gate, this object has stood still since it
    // was created, so activation alone brings no enter.
    late.object().set_active(true);
    steps(1);
    EXPECT_EQ(count_of(take(), "gate enter late (Untagged)"), 0);  // neither has moved
    // A move of 0.01 on the gate's side is enough for the waiting pair to begin.
    gate.object().translate(Vec3(0.01f, 0.0f, 0.0f));
    steps(1);
    EXPECT_EQ(count_of(take(), "gate enter late (Untagged)"), 1);
}

TEST_F(PhysicsFixture, ADestroyedColliderGivesNoMoreEvents) {
    box("gate", Vec3(0.0f), Vec3(1.0f), true);
    Collider& body = box("body", Vec3(-5.0f, 0.0f, 0.0f), Vec3(0.5f));
    Collider& other = box("other", Vec3(5.0f, 0.0f, 0.0f), Vec3(0.5f));
    body.object().set_position(Vec3(0.0f));
    other.object().set_position(Vec3(0.3f, 0.0f, 0.0f));
    steps(1);
    // Two pairs with two lines each. The body and the other box also overlap one another, but two
    // solids report nothing.
    EXPECT_EQ(take().size(), 4u);
    EXPECT_EQ(world.overlap_count(), 2u);

    engine.destroy(body.object());
    steps(3);
    EXPECT_TRUE(take().empty());
    // The pair of the surviving box is unaffected by the body's destruction.
    EXPECT_EQ(world.overlap_count(), 1u);
    EXPECT_EQ(world.collider_count(), 2u);

    // Destroying the volume: the body still inside hears nothing either.
    engine.destroy(*engine.find_object("gate"));
    steps(1);
    // Moves the box off where the gate stood, so a leftover pair would show itself by an exit.
    other.object().set_position(Vec3(10.0f, 0.0f, 0.0f));
    steps(2);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(world.overlap_count(), 0u);
}

TEST_F(PhysicsFixture, ADisabledColliderDropsItsOverlapsAndReportsNothingUntilEnabled) {
    Collider& gate = box("gate", Vec3(0.0f), Vec3(1.0f), true);
    Collider& body = box("body", Vec3(-5.0f, 0.0f, 0.0f), Vec3(0.5f));
    body.object().set_position(Vec3(0.0f));
    steps(1);
    // Discards the enter lines, so the empty journal expected below speaks for the disabled time
    // alone.
    take();

    body.set_enabled(false);
    steps(1);
    // The body leaves and returns while disabled; neither crossing may be reported, then or after
    // it is enabled.
    body.object().set_position(Vec3(5.0f, 0.0f, 0.0f));
    steps(1);
    body.object().set_position(Vec3(0.0f));
    steps(1);
    EXPECT_TRUE(take().empty());
    body.set_enabled(true);  // enabled inside: a new overlap
    steps(1);
    EXPECT_EQ(take().size(), 2u);

    // The same from the volume's side: with the gate disabled, the body's departure gives neither
    // object an exit.
    gate.set_enabled(false);
    body.object().set_position(Vec3(5.0f, 0.0f, 0.0f));
    steps(2);
    EXPECT_TRUE(take().empty());
}

TEST_F(PhysicsFixture, AColliderDisabledByAHandlerGetsNoEventLaterInTheSameStep) {
    Collider& gate = box("gate", Vec3(0.0f), Vec3(1.0f), true);
    // The gate hears of the enter before the body does, so its handler can disable the body's
    // collider before the second line is due.
    gate.object().add<DisableOnEnter>();
    Collider& body = box("body", Vec3(-5.0f, 0.0f, 0.0f), Vec3(0.5f));
    body.object().set_position(Vec3(0.0f));
    steps(1);
    // The body's line is missing because a receiver's state is judged at delivery, not when the
    // pair was found.
    EXPECT_EQ(take(), (std::vector<std::string>{"gate enter body (Untagged)"}));
    EXPECT_FALSE(body.is_enabled());
    EXPECT_EQ(world.overlap_count(), 0u);
}

TEST_F(PhysicsFixture, TimeScaleZeroFreezesStepsEventsAndKinematicBodies) {
    box("gate", Vec3(0.0f), Vec3(1.0f), true);
    Collider& body = box("body", Vec3(-5.0f, 0.0f, 0.0f), Vec3(0.5f));
    Object& cloud = object_at("cloud", Vec3(0.0f, 10.0f, 0.0f));
    // Velocity is per second and a step lasts 0.02 s, so the cloud moves 0.04 in x and 0.01 in y
    // at each step: 0.4 and 0.1 over ten.
    cloud.add<KinematicBody>().velocity = Vec3(2.0f, 0.5f, 0.0f);
    steps(1);
    const Vec3 before = cloud.position();
    steps(10);
    EXPECT_NEAR(cloud.position().x - before.x, 10 * 0.02f * 2.0f, 1e-4f);
    EXPECT_NEAR(cloud.position().y - before.y, 10 * 0.02f * 0.5f, 1e-4f);

    engine.set_time_scale(0.0f);
    const Vec3 held = cloud.position();
    const uint64_t physics_steps = engine.time().physics_steps;
    // The body enters the gate while time stands still, which gives an enter something to be held
    // back from.
    body.object().set_position(Vec3(0.0f));
    steps(20);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(engine.time().physics_steps, physics_steps);
    EXPECT_EQ(cloud.position(), held);

    engine.set_time_scale(1.0f);
    steps(1);
    // The move made during the freeze is judged at the first step that runs, and both sides hear
    // of it then.
    EXPECT_EQ(take().size(), 2u);
    EXPECT_GT(cloud.position().x, held.x);
}

TEST(PhysicsWiring, TheWorldIsFoundFromItsEngineAndAdoptsCollidersEnabledBeforeIt) {
    Engine engine;
    Object& o = engine.create_object("early");
    add_sphere_collider(o, 1.0f);
    // The collider is active before a world exists, so the world has to pick it up when it
    // attaches, not when the collider is enabled.
    engine.activate_pending();
    {
        PhysicsWorld world;
        EXPECT_EQ(PhysicsWorld::of(engine), nullptr);
        world.attach(engine);
        EXPECT_EQ(PhysicsWorld::of(engine), &world);
        EXPECT_EQ(world.collider_count(), 1u);
        auto hit = world.raycast(Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f));
        // A fatal check, since the line below dereferences the hit.
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object.get(), &o);
        world.detach();
        EXPECT_EQ(PhysicsWorld::of(engine), nullptr);
        // The same ray hit the sphere a moment ago; after detaching, the world must have let go of
        // its colliders.
        EXPECT_FALSE(world.raycast(Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)));
        // Attached again so that the world is destroyed at the closing brace while still
        // connected, which its destructor has to undo.
        world.attach(engine);
    }
    // The world went first: the engine runs on without it.
    EXPECT_EQ(PhysicsWorld::of(engine), nullptr);
    engine.frame(0.02);
    // Destroying an object whose collider belonged to the vanished world must not reach back into
    // that world.
    engine.destroy(o);
    engine.frame(0.02);
}

TEST_F(PhysicsFixture, UnusableMeshOrTerrainDataIsReportedAndIgnored) {
    auto bad_mesh = std::make_shared<TriangleMesh>();
    bad_mesh->vertices = {Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f)};
    bad_mesh->indices = {0, 1, 2};  // index out of range
    add_mesh_collider(object_at("mesh", Vec3(0.0f)), bad_mesh);
    auto bad_grid = std::make_shared<HeightGrid>();
    bad_grid->columns = 3;
    bad_grid->rows = 3;
    // A grid of 3 by 3 needs nine heights.
    bad_grid->heights = {0, 0, 0};  // too few
    add_terrain_collider(object_at("terrain", Vec3(0.0f)), bad_grid);
    // A null grid is accepted by the call and reported with the same words as a malformed one.
    add_terrain_collider(object_at("no grid", Vec3(0.0f)), nullptr);
    steps(2);
    EXPECT_TRUE(
        engine.log().contains("Collider on \"mesh\" ignored: mesh has no usable triangles"));
    EXPECT_TRUE(
        engine.log().contains("Collider on \"terrain\" ignored: terrain grid is not usable"));
    EXPECT_TRUE(
        engine.log().contains("Collider on \"no grid\" ignored: terrain grid is not usable"));
    // Besides the log, queries must find nothing: the ray passes where the mesh and the terrain
    // would have been.
    EXPECT_FALSE(world.raycast(Vec3(0.5f, 5.0f, 0.1f), Vec3(0.0f, -1.0f, 0.0f)));
    EXPECT_FALSE(world.terrain_height(0.5f, 0.5f));
}
