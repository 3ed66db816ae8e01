// A ball swept through the world: the first solid it runs into, what it passes by and what it
// leaves out.
#include <gtest/gtest.h>

#include "physics_fixture.h"

using namespace kvx;
using namespace kvx::testing;

TEST_F(PhysicsFixture, ABallStopsAtTheFirstSolidItRunsInto) {
    box("wall", Vec3(0.0f, 1.0f, -5.0f), Vec3(3.0f, 1.0f, 0.5f));  // its face at z = -4.5
    box("veil", Vec3(0.0f, 1.0f, -2.0f), Vec3(3.0f, 1.0f, 0.1f), true);
    Object& player = object_at("player", Vec3(0.0f, 1.0f, 0.0f));
    add_box_collider(player, Vec3(0.3f));
    engine.activate_pending();
    steps(1);

    struct Case {
        const char* what;
        Vec3 from, to;
        float radius;
        const Object* ignore;
        bool hits;
        float distance;
    };
    const Case cases[] = {
        // Triggers are not solid; the ball's surface meets the face, its centre 0.3 short.
        {"through the veil to the wall", {0, 1, 0}, {0, 1, -10}, 0.3f, &player, true, 4.2f},
        {"a bigger ball stops sooner", {0, 1, 0}, {0, 1, -10}, 1.0f, &player, true, 3.5f},
        {"short of the wall", {0, 1, 0}, {0, 1, -3}, 0.3f, &player, false, 0},
        {"passing over it", {0, 1, 0}, {0, 4, -10}, 0.3f, &player, false, 0},
        // A box the ball starts in does not hold it.
        {"from inside the player", {0, 1, 0}, {0, 1, -10}, 0.3f, nullptr, true, 4.2f},
        {"no ball", {0, 1, 0}, {0, 1, -10}, 0.0f, &player, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = world.sphere_cast(c.from, c.to, c.radius, c.ignore);
        ASSERT_EQ(hit.has_value(), c.hits);
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, c.distance, 1e-2f);
        EXPECT_NEAR(hit->normal.z, 1.0f, 1e-3f);
    }
}

TEST_F(PhysicsFixture, ABallSeesAWallMovedSinceTheLastStep) {
    Collider& wall = box("wall", Vec3(0.0f, 1.0f, -20.0f), Vec3(3.0f, 1.0f, 0.5f));
    steps(1);
    wall.object().set_position(Vec3(0.0f, 1.0f, -5.0f));
    auto hit = world.sphere_cast(Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 1.0f, -10.0f), 0.3f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.2f, 1e-2f);
}
