// Keeping the collision world in step with the scene: what changed between two steps is seen by
// the next query and the next step, and still colliders cost nothing.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "physics_fixture.h"

using namespace kvx;
using namespace kvx::testing;

namespace {

int count_of(const std::vector<std::string>& journal, const std::string& line) {
    return static_cast<int>(std::count(journal.begin(), journal.end(), line));
}

Quat turn_about(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

constexpr Vec3 kUp(0.0f, 1.0f, 0.0f);

}  // namespace

// A ray along +z from the origin meets a box 1 x 1 x 4 (long along z) whose centre stands at
// z = 10, on an object under a holder at the origin. Each change is made after a step and
// looked at before the next one.
TEST(PhysicsSync, AChangeBetweenStepsIsSeenByTheNextQuery) {
    struct Scene {
        Object& holder;
        Object& target;
        Collider& box;
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        std::optional<float> distance;  // nothing: the ray misses
    };
    const Case cases[] = {
        {"nothing", [](Scene&) {}, 8.0f},
        {"teleported", [](Scene& s) { s.target.set_position(Vec3(0.0f, 0.0f, 5.0f)); }, 3.0f},
        {"moved in local space",
         [](Scene& s) { s.target.set_local_position(Vec3(0.0f, 0.0f, 20.0f)); }, 18.0f},
        {"its holder moved", [](Scene& s) { s.holder.translate(Vec3(0.0f, 0.0f, -3.0f)); },
         5.0f},
        {"its holder scaled", [](Scene& s) { s.holder.set_local_scale(Vec3(2.0f)); }, 16.0f},
        {"its holder turned away",
         [](Scene& s) { s.holder.set_rotation(turn_about(90.0f, kUp)); }, std::nullopt},
        {"turned across the ray",
         [](Scene& s) { s.target.set_rotation(turn_about(90.0f, kUp)); }, 9.5f},
        {"taken out of its holder in place",
         [](Scene& s) {
             s.holder.translate(Vec3(0.0f, 0.0f, -3.0f));
             s.target.set_parent(nullptr, false);  // keeps its local place: back at z = 10
         },
         8.0f},
        {"disabled", [](Scene& s) { s.box.set_enabled(false); }, std::nullopt},
        {"disabled and enabled again elsewhere",
         [](Scene& s) {
             s.box.set_enabled(false);
             s.target.set_position(Vec3(0.0f, 0.0f, 30.0f));
             s.box.set_enabled(true);
         },
         28.0f},
        {"its holder deactivated", [](Scene& s) { s.holder.set_active(false); }, std::nullopt},
        {"reshaped",
         [](Scene& s) {
             s.box.half_extents = Vec3(0.5f, 0.5f, 4.0f);
             s.box.shape_changed();
         },
         6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsRig rig;
        Object& holder = rig.engine.create_object("holder");
        Object& target = rig.engine.create_object("target", &holder);
        target.set_local_position(Vec3(0.0f, 0.0f, 10.0f));
        Collider& box = add_box_collider(target, Vec3(0.5f, 0.5f, 2.0f));
        rig.engine.activate_pending();
        rig.steps(2);
        Scene scene{holder, target, box};
        c.change(scene);
        const auto hit = rig.world.raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f));
        ASSERT_EQ(hit.has_value(), c.distance.has_value());
        if (hit) {
            EXPECT_NEAR(hit->distance, *c.distance, 1e-3f);
        }
        // Stepping changes nothing more.
        rig.steps(1);
        const auto again = rig.world.raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f));
        ASSERT_EQ(again.has_value(), c.distance.has_value());
        if (again) {
            EXPECT_NEAR(again->distance, *c.distance, 1e-3f);
        }
    }
}

TEST_F(PhysicsFixture, AMoverMeetsAWallPutInItsWayBetweenTwoSteps) {
    floor();
    Collider& wall = box("wall", Vec3(0.0f, 1.0f, 20.0f), Vec3(3.0f, 1.0f, 0.25f));
    Object& body = object_at("body", Vec3(0.0f, 0.05f, 0.0f));
    CharacterMover& mover = body.add<CharacterMover>();
    mover.center = Vec3(0.0f, 1.0f + mover.skin_width, 0.0f);
    engine.activate_pending();
    steps(2);
    wall.object().set_position(Vec3(0.0f, 1.0f, 1.5f));
    mover.move(Vec3(0.0f, -0.05f, 2.0f));
    // Stopped short of the wall's near face (z = 1.25), the capsule's radius away.
    EXPECT_NEAR(body.position().z, 0.75f, 0.05f);
    EXPECT_TRUE(mover.contacts() & move_contact::Sides);
}

// A body on a holder: moving the holder carries it in and out of a volume, at the steps.
TEST_F(PhysicsFixture, ABodyCarriedByItsHolderEntersAndLeavesAtTheNextStep) {
    box("gate", Vec3(0.0f), Vec3(1.0f), true);
    Object& holder = engine.create_object("holder");
    Collider& body = box("body", Vec3(-5.0f, 0.0f, 0.0f), Vec3(0.5f));
    body.object().set_parent(&holder);
    steps(2);
    take();
    holder.set_position(Vec3(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(take().empty());
    steps(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"gate enter body (Untagged)",
                                                "body enter gate (Untagged)"}));
    holder.set_position(Vec3(0.0f));
    steps(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"gate exit body (Untagged)",
                                                "body exit gate (Untagged)"}));
}

TEST_F(PhysicsFixture, ADestroyedColliderIsGoneFromQueriesAndItsPlaceServesTheNextOne) {
    Collider& first = box("first", Vec3(0.0f, 0.0f, 5.0f), Vec3(0.5f));
    steps(1);
    engine.destroy(first.object());
    steps(1);
    EXPECT_FALSE(world.raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f)));
    EXPECT_EQ(world.collider_count(), 0u);

    Collider& second = box("second", Vec3(0.0f, 0.0f, 8.0f), Vec3(0.5f));
    steps(1);
    second.object().set_position(Vec3(0.0f, 0.0f, 3.0f));
    auto hit = world.raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &second.object());
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);

    // One that the world took in before its object was ever activated, destroyed before it was.
    Engine early;
    add_box_collider(early.create_object("early"), Vec3(0.5f)).center = Vec3(0.0f, 0.0f, 5.0f);
    PhysicsWorld other;
    other.attach(early);
    ASSERT_EQ(other.collider_count(), 1u);
    early.shutdown();
    EXPECT_EQ(other.collider_count(), 0u);
}

// Coins stacked on one cell by a wall and on the floor, turning in place as the level's do: no
// pair among them or with the wall and floor reaches the contact tests, until a body walks in.
TEST_F(PhysicsFixture, StillVolumesNeverPairAndSpheresTurningInPlaceStayStill) {
    floor();
    box("wall", Vec3(0.0f, 1.0f, 0.9f), Vec3(3.0f, 1.0f, 0.5f));
    std::vector<Object*> coins;
    for (int i = 0; i < 40; ++i) {
        Object& coin = object_at("coin", Vec3(0.0f));
        add_sphere_collider(coin, 0.5f, Vec3(0.0f, 0.4f, 0.0f)).is_trigger = true;
        coin.add<TriggerJournal>().journal = &journal;
        coins.push_back(&coin);
    }
    engine.activate_pending();
    for (int step = 0; step < 10; ++step) {
        for (Object* coin : coins)
            coin->set_rotation(turn_about(7.0f, kUp) * coin->rotation());
        steps(1);
        EXPECT_EQ(world.candidate_pairs(), 0u);
    }
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(coins[0]->get<Collider>()->has_moved());

    Collider& body = box("body", Vec3(-5.0f, 0.5f, -1.0f), Vec3(0.3f));
    body.object().set_position(Vec3(0.0f, 0.5f, -0.5f));
    steps(1);
    EXPECT_EQ(count_of(take(), "body enter coin (Untagged)"), 40);
}

TEST(PhysicsSync, TurningMovesAColliderUnlessItIsASphereTurningAboutItsCentre) {
    struct Case {
        const char* name;
        ColliderShape shape;
        Vec3 center;
        Quat turn;
        bool moved;
    };
    const Vec3 side(1.0f, 0.0f, 0.0f);
    const Case cases[] = {
        {"sphere turned about the up axis", ColliderShape::Sphere, Vec3(0.0f, 0.4f, 0.0f),
         turn_about(40.0f, kUp), false},
        {"sphere turned any way about its centre", ColliderShape::Sphere, Vec3(0.0f),
         turn_about(40.0f, side), false},
        {"sphere tipped off its place", ColliderShape::Sphere, Vec3(0.0f, 0.4f, 0.0f),
         turn_about(40.0f, side), true},
        {"box turned about the up axis", ColliderShape::Box, Vec3(0.0f), turn_about(40.0f, kUp),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsRig rig;
        Object& o = rig.object_at("o", Vec3(0.0f));
        Collider& collider = o.add<Collider>();
        collider.shape = c.shape;
        collider.center = c.center;
        rig.engine.activate_pending();
        rig.steps(1);
        o.set_rotation(c.turn);
        rig.steps(1);
        EXPECT_EQ(collider.has_moved(), c.moved);
    }
}
