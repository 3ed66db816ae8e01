// The capsule character mover: collide and slide, steps, slopes, grounded flag, velocity.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

using namespace kvx;
using namespace kvx::testing;

namespace {

// Moves a capsule through small scenes and compares its end position, grounded flag, contact bits
// and velocity with figures taken from the geometry. MoverRig puts the player into a PhysicsRig,
// and its walk alternates one move with one physics step, so that trigger events arise on the way.
// Walks along the floor carry a small downward part that keeps the capsule pressed to it. Tests
// with one scene use the fixture, while the step and slope tables build a new rig for each case.
constexpr float kSkin = 0.02f;
constexpr float kStand = 1.0f + kSkin;  // centre height of the 2 m capsule standing on y = 0

// Moves its mover by a fixed displacement in every physics step.
class Driver : public Behaviour {
public:
    KVX_BEHAVIOUR(Driver)
    Vec3 per_step{0.0f};
    // Moving from inside the physics step makes the mover measure its velocity against the fixed
    // step, not the frame's.
    void physics_step() override { object().get<CharacterMover>()->move(per_step); }
};

struct MoverRig : PhysicsRig {
    // The size and skin are set here because the expected heights depend on them: half of 2 m plus
    // 0.02 gives kStand. The object is activated before the return, so a test can move it at once.
    CharacterMover& mover(const Vec3& centre) {
        Object& o = object_at("player", centre);
        o.set_tag("Player");
        CharacterMover& m = o.add<CharacterMover>();
        m.radius = 0.5f;
        m.height = 2.0f;
        m.skin_width = kSkin;
        o.add<TriggerJournal>().journal = &journal;
        engine.activate_pending();
        return m;
    }
    // One move per frame, each followed by the frame's physics step.
    void walk(CharacterMover& m, const Vec3& per_move, int n) {
        for (int i = 0; i < n; ++i) {
            m.move(per_move);
            steps(1);
        }
    }
};

struct MoverFixture : ::testing::Test, MoverRig {};

}  // namespace

TEST_F(MoverFixture, GroundedWhenTheMoveEndsTouchingGround) {
    struct Case {
        const char* name;
        float start_y;
        Vec3 displacement;
        bool grounded;
        float end_y;
    };
    const Case cases[] = {
        {"standing, pressed down", kStand, {0, -0.1f, 0}, true, kStand},
        {"standing, no motion", kStand, {0, 0, 0}, true, kStand},
        {"high in the air", 5.0f, {0, -0.1f, 0}, false, 4.9f},
        {"just above the floor", kStand + 0.3f, {0, -0.1f, 0}, false, kStand + 0.2f},
        {"falling onto the floor", 1.5f, {0, -1.0f, 0}, true, kStand},
        {"jumping off", kStand, {0, 0.2f, 0}, false, kStand + 0.2f},
        {"sunk into the floor", 0.8f, {0, -0.1f, 0}, true, kStand},
    };
    floor();
    CharacterMover& m = mover(Vec3(0.0f, kStand, 0.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One mover serves every case, so each starts by placing it afresh; no physics step runs
        // in between. "Falling onto the floor" would end at 1.5 - 1.0 = 0.5 but is stopped at
        // 1.02, and "sunk into the floor" starts with its foot 0.2 under the surface and must be
        // lifted out.
        m.object().set_position(Vec3(0.0f, c.start_y, 0.0f));
        const int contacts = m.move(c.displacement);
        EXPECT_EQ(m.grounded(), c.grounded);
        // The returned contact bits and the grounded flag must tell the same story.
        EXPECT_EQ((contacts & move_contact::Below) != 0, c.grounded);
        EXPECT_NEAR(m.object().position().y, c.end_y, 0.005f);
    }
}

TEST_F(MoverFixture, VelocityIsTheLastMoveOverTheStepItWasMadeIn) {
    floor();
    box("wall", Vec3(3.0f, 1.0f, 0.0f), Vec3(0.5f, 1.0f, 5.0f));
    CharacterMover& m = mover(Vec3(0.0f, kStand, 0.0f));
    Driver& d = m.object().add<Driver>();
    // At a fixed step of 0.02 s, 0.1 m per step is 5 m/s along x. The downward part is taken up by
    // the floor, so the vertical velocity is 0 and not -2.5: velocity comes from the distance
    // covered, not the one asked for.
    d.per_step = Vec3(0.1f, -0.05f, 0.0f);
    engine.frame(1.0 / 60.0);  // the driver's first frame
    for (int i = 0; i < 3; ++i) engine.frame(0.02);
    // Inside a physics step the step is the fixed one.
    EXPECT_NEAR(m.velocity().x, 5.0f, 1e-3f);
    EXPECT_NEAR(m.velocity().y, 0.0f, 1e-3f);
    // Forty more steps ask for 4 m, but the wall's face at x = 2.5 stops the centre near 2.5 - 0.5
    // - 0.02 = 1.98.
    for (int i = 0; i < 40; ++i) engine.frame(0.02);
    EXPECT_NEAR(m.velocity().x, 0.0f, 1e-3f);  // held by the wall
    EXPECT_TRUE(m.contacts() & move_contact::Sides);
    // Outside physics steps, the frame's.
    d.set_enabled(false);
    // The driver is off by now, so this frame only sets the frame time; the move below then gives
    // -0.1 / 0.05 = -2 m/s.
    engine.frame(0.05);
    m.move(Vec3(-0.1f, -0.05f, 0.0f));
    EXPECT_NEAR(m.velocity().x, -2.0f, 1e-3f);
}

TEST_F(MoverFixture, SlidesAlongAWallMetAtAnAngleAndEndsTouchingIt) {
    floor();
    box("wall", Vec3(0.0f, 1.0f, 2.5f), Vec3(20.0f, 1.0f, 0.5f));  // its face at z = 2
    CharacterMover& m = mover(Vec3(0.0f, kStand, 0.0f));
    walk(m, Vec3(0.1f, -0.05f, 0.1f), 40);
    const Vec3 p = m.object().position();
    // The centre must stay at least one skin width clear of touching: 2 - 0.5 - 0.02 = 1.48. The
    // next check limits the gap to one and a half skins, 1.47, so a mover that halts too early
    // fails as well. Both allow 1 mm.
    EXPECT_LE(p.z, 1.5f - kSkin + 1e-3f);
    EXPECT_GE(p.z, 1.5f - 1.5f * kSkin - 1e-3f);
    EXPECT_GT(p.x, 3.8f);  // nearly all of its 4 m along the wall
    EXPECT_NEAR(p.y, kStand, 0.005f);
    EXPECT_TRUE(m.grounded());
    EXPECT_TRUE(m.contacts() & move_contact::Sides);
}

TEST(MoverSteps, StepsOntoLedgesNoHigherThanTheStepOffset) {
    struct Case {
        float ledge;
        float step_offset;
        bool climbs;
    };
    const Case cases[] = {
        {0.2f, 0.3f, true}, {0.25f, 0.3f, true}, {0.5f, 0.3f, false}, {0.2f, 0.1f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "ledge " << c.ledge << ", step offset " << c.step_offset);
        MoverRig rig;
        rig.floor();
        // Starts at x = 1.
        rig.box("ledge", Vec3(3.5f, 0.5f * c.ledge, 0.0f), Vec3(2.5f, 0.5f * c.ledge, 3.0f));
        // The ledge spans x = 1 to 6, and its centre and half height are both half of c.ledge,
        // which puts its top exactly at that height.
        CharacterMover& m = rig.mover(Vec3(0.0f, kStand, 0.0f));
        m.step_offset = c.step_offset;
        // Sixty moves of 0.05 ask for 3 m, so ending beyond 2.9 means that the climb cost almost
        // no forward motion.
        rig.walk(m, Vec3(0.05f, -0.05f, 0.0f), 60);
        const Vec3 p = m.object().position();
        if (c.climbs) {
            EXPECT_NEAR(p.y, kStand + c.ledge, 0.01f);
            EXPECT_GT(p.x, 2.9f);
        } else {
            EXPECT_NEAR(p.y, kStand, 0.01f);
            // The bound is the ledge's edge and not the edge less the radius, because the round
            // lower end lets the centre come closer. With a ledge of 0.2 the lower ball's centre
            // is at 0.52, so it meets the corner about 0.38 m before the edge.
            EXPECT_LT(p.x, 1.0f);  // held at the corner
        }
        EXPECT_TRUE(m.grounded());
    }
}

TEST(MoverSlopes, ClimbsSlopesUpToTheLimitAndIsHeldBySteeperOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    const Case cases[] = {{20.0f, true}, {35.0f, true}, {50.0f, false}, {60.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << " degrees");
        MoverRig rig;
        rig.floor();
        // A ramp rising along +x whose surface meets the floor at x = 1.
        Object& ramp = rig.object_at("ramp", Vec3(0.0f));
        ramp.set_euler(Vec3(0.0f, 0.0f, c.degrees));
        add_box_collider(ramp, Vec3(6.0f, 0.25f, 3.0f));
        // Puts the point (-5, 0.25) of the ramp's top face at x = 1, y = 0, leaving the last metre
        // of the ramp under the floor. It uses the ramp's rotation, so the angle has to be set
        // first.
        ramp.set_position(Vec3(1.0f, 0.0f, 0.0f) - ramp.rotation() * Vec3(-5.0f, 0.25f, 0.0f));
        CharacterMover& m = rig.mover(Vec3(0.0f, kStand, 0.0f));
        // The table relies on this default: 20 and 35 degrees lie below it, 50 and 60 above.
        ASSERT_FLOAT_EQ(m.slope_limit, 45.0f);
        rig.walk(m, Vec3(0.05f, -0.05f, 0.0f), 80);
        const Vec3 p = m.object().position();
        if (c.climbs) {
            EXPECT_GT(p.x, 3.0f);
            // On the surface: the rise over the foot of the ramp, plus the capsule's lift.
            const float surface = (p.x - 1.0f) * std::tan(glm::radians(c.degrees));
            // A ball on a slope rests higher above the point under its axis than on flat ground,
            // by radius * (1 / cos - 1): about 0.11 at 35 degrees. The margin of 0.35 covers that.
            EXPECT_GT(p.y, kStand + surface - 0.35f);
            EXPECT_LT(p.y, kStand + surface + 0.35f);
        } else {
            EXPECT_LT(p.x, 1.0f);
            EXPECT_NEAR(p.y, kStand, 0.01f);
        }
        EXPECT_TRUE(m.grounded());
    }
}

TEST_F(MoverFixture, TheMoverEntersAndLeavesTriggerVolumes) {
    floor();
    box("zone", Vec3(3.0f, 1.0f, 0.0f), Vec3(1.0f), true);
    CharacterMover& m = mover(Vec3(0.0f, kStand, 0.0f));
    // Seven metres carry the capsule past the zone, which spans x = 2 to 4. It stays inside for
    // many steps, so a count of exactly 1 shows that entering is not reported again while it
    // overlaps.
    walk(m, Vec3(0.1f, -0.05f, 0.0f), 70);
    EXPECT_GT(m.object().position().x, 6.0f);  // walked through it
    const auto j = take();
    // Both objects write to the same journal, so each meeting leaves one line from either side.
    EXPECT_EQ(std::count(j.begin(), j.end(), "zone enter player (Player)"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "player enter zone (Untagged)"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "zone exit player (Player)"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "player exit zone (Untagged)"), 1);
}

TEST_F(MoverFixture, StandsOnTerrainAndMeshes) {
    // A terrain rising 1 per cell along x from x = 10, and a mesh floor at y = 2 near x = -10.
    Object& land = object_at("land", Vec3(10.0f, 0.0f, -5.0f));
    auto grid = std::make_shared<HeightGrid>();
    grid->columns = 3;
    grid->rows = 3;
    grid->cell_x = 5.0f;
    grid->cell_z = 5.0f;
    // Each row along x is the same, so the ground slopes in x only. The mover at x = 17.5 is 7.5 /
    // 5 = 1.5 cells in, where the height is 1.5.
    grid->heights = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    add_terrain_collider(land, grid);
    auto quad = std::make_shared<TriangleMesh>();
    quad->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    quad->indices = {0, 1, 2, 0, 2, 3};
    add_mesh_collider(object_at("deck", Vec3(-10.0f, 2.0f, 0.0f)), quad);
    CharacterMover& m = mover(Vec3(17.5f, 5.0f, 0.0f));
    // Up to 6 m of fall is offered, more than the drop of about 2.5 m, so the later moves press on
    // ground already reached.
    walk(m, Vec3(0.0f, -0.2f, 0.0f), 30);
    EXPECT_TRUE(m.grounded());
    // The slope is 1 in 5: the capsule's side rests a little above the height under its axis.
    const float ground = 1.5f;
    EXPECT_NEAR(m.object().position().y, ground + 1.0f, 0.1f);
    m.object().set_position(Vec3(-10.0f, 4.0f, 0.0f));
    walk(m, Vec3(0.0f, -0.2f, 0.0f), 15);
    EXPECT_TRUE(m.grounded());
    EXPECT_NEAR(m.object().position().y, 2.0f + kStand, 0.005f);
}

TEST(MoverStates, ADisabledMoverStaysAndOneWithoutAWorldMovesFreely) {
    PhysicsRig rig;
    rig.floor();
    Object& o = rig.object_at("player", Vec3(0.0f, kStand, 0.0f));
    CharacterMover& m = o.add<CharacterMover>();
    rig.engine.activate_pending();
    m.set_enabled(false);
    // A disabled mover reports no contacts and leaves its object where it was.
    EXPECT_EQ(m.move(Vec3(1.0f, 0.0f, 0.0f)), 0);
    EXPECT_EQ(o.position(), Vec3(0.0f, kStand, 0.0f));

    // No physics world is attached to this engine, so there is nothing to collide with and the
    // whole displacement is applied, downward part included.
    Engine bare;
    Object& free = bare.create_object("free");
    CharacterMover& loose = free.add<CharacterMover>();
    bare.activate_pending();
    loose.move(Vec3(1.0f, -5.0f, 0.0f));
    EXPECT_EQ(free.position(), Vec3(1.0f, -5.0f, 0.0f));
    EXPECT_FALSE(loose.grounded());
}
