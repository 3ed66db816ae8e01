// The follow cameras: the level camera easing onto its point (paused under the map view, in
// step with a camera shake) and the chase camera with its two hand-overs.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/camera_shake.h"
#include "player/SmoothFollow.h"
#include "player_fixture.h"

using namespace player_test;

namespace {

// Loads levels that hold cameras and pivots but no player, runs frames and compares camera
// positions with values worked out beside them. The level camera is checked against the engine's
// own damping function, stepped in parallel. The chase camera is checked against a point ten units
// behind its pivot, at the camera's current yaw. Its hand-overs slide one pivot toward the other
// for 0.9 s, then switch target and put the slid pivot back. Shake tests add the shake's offset to
// the expected position, so they depend on the follow and the shake running in their proper order
// within a frame.
class FollowTest : public PlayerTest {
protected:
    // Cameras and pivots only; no player.
    void build(std::function<void(kvx::Engine&)> extra) {
        LevelSetup setup;
        setup.player = false;
        setup.extra = std::move(extra);
        load(setup);
    }
    kvx::Object& make(kvx::Engine& e, const char* name, kvx::Vec3 at,
                      kvx::Object* parent = nullptr) {
        kvx::Object& o = e.create_object(name, parent);
        o.set_position(at);
        return o;
    }
    // The name must exist in the level, because the result is dereferenced unchecked.
    kvx::Object& find(const char* name) { return *engine().find_object(name); }
};

float distance(const kvx::Vec3& a, const kvx::Vec3& b) {
    return glm::length(a - b);
}

}  // namespace

// --- The level camera --------------------------------------------------------------------------

TEST_F(FollowTest, EasesOntoAStationaryTargetWithItsDampingTime) {
    const kvx::Vec3 point(10, 5, -4);
    build([&](kvx::Engine& e) {
        kvx::Object& target = make(e, "target", point);
        // Two followers share one target and differ only in damping time, so their distances can
        // be compared frame by frame.
        for (auto [name, damp] : {std::pair{"quick", 0.15f}, std::pair{"slow", 0.3f}}) {
            SmoothFollowK3& f = make(e, name, kvx::Vec3(0, 5, 0)).add<SmoothFollowK3>();
            f.target = target.ref();
            f.dampTime = damp;
        }
    });
    // Step by step the critically damped spring of the engine, smoothing time 0.15 s.
    kvx::Vec3 expected(0, 5, 0);
    // smooth_damp updates this velocity in place, so it has to live outside the loop; starting at
    // zero on each pass would give a different curve.
    kvx::Vec3 v(0.0f);
    for (int i = 0; i < 10; ++i) {
        frames(1);
        expected = kvx::smooth_damp(expected, point, v, 0.15f, kStep);
        EXPECT_NEAR(distance(find("quick").position(), expected), 0.0f, 1e-4f) << "step " << i;
    }
    // Critically damped: (1 + 2t/T) e^(-2t/T) of the way is left, a quarter after 0.2 s.
    EXPECT_LT(distance(find("quick").position(), point),
              0.3f * distance(kvx::Vec3(0, 5, 0), point));
    EXPECT_GT(distance(find("slow").position(), point), distance(find("quick").position(), point))
        << "a larger damping time approaches more slowly";
    // Together with the first ten frames this makes 1 s, many times the damping time of 0.15 s.
    frames(40);
    EXPECT_LT(distance(find("quick").position(), point), 1e-2f);
    frames(100);
    EXPECT_LT(distance(find("quick").position(), point), 1e-4f);
    EXPECT_LT(distance(find("slow").position(), point), 1e-3f);
    // The orientation is never touched.
    EXPECT_EQ(find("quick").rotation(), kvx::Quat(1, 0, 0, 0));
}

TEST_F(FollowTest, HoldsStillUnderTheMapViewAndResumesWithItsVelocity) {
    build([&](kvx::Engine& e) {
        kvx::Object& target = make(e, "target", kvx::Vec3(0, 0, 0));
        // The camera starts on its target and at rest, so its velocity comes wholly from the jump
        // made below.
        make(e, "camera", kvx::Vec3(0, 0, 0)).add<SmoothFollowK3>().target = target.ref();
    });
    kvx::Object& target = find("target");
    kvx::Object& camera = find("camera");
    SmoothFollowK3& follow = *camera.get<SmoothFollowK3>();
    target.set_position(kvx::Vec3(6, 0, 0));
    frames(3);
    const kvx::Vec3 held = camera.position();
    const kvx::Vec3 v = follow.velocity;
    // The pause is only a real test if there is a velocity to keep.
    ASSERT_GT(v.x, 0.0f);

    // The flag is static and so outlives any one camera; it has to be cleared again for the follow
    // to resume.
    UltimateController::mapUp = true;
    // Moved during the pause, so that a camera still following would be seen to move.
    target.set_position(kvx::Vec3(-20, 0, 3));
    frames(20);
    EXPECT_EQ(camera.position(), held);
    EXPECT_EQ(follow.velocity, v) << "kept while paused";

    UltimateController::mapUp = false;
    frames(1);
    // A copy, because smooth_damp writes to its velocity argument and v is const. The camera's own
    // velocity has already moved on by one frame.
    kvx::Vec3 kept = v;
    EXPECT_NEAR(distance(camera.position(),
                         kvx::smooth_damp(held, kvx::Vec3(-20, 0, 3), kept, 0.15f, kStep)),
                0.0f, 1e-4f);
    frames(100);
    EXPECT_LT(distance(camera.position(), target.position()), 1e-3f);
}

TEST_F(FollowTest, AMissingTargetIsReportedOnce) {
    build([&](kvx::Engine& e) { make(e, "camera", kvx::Vec3(1, 2, 3)).add<SmoothFollowK3>(); });
    frames(5);
    EXPECT_EQ(find("camera").position(), kvx::Vec3(1, 2, 3));
    // Five frames with the target missing must log one error, not five.
    EXPECT_EQ(error_count(), 1u);
    EXPECT_TRUE(engine().log().contains("SmoothFollowK3: target is not set"));
}

// The shake offsets the camera in the frame hook; the follow, one step earlier, takes the offset
// out when it reads the camera back, so the shaken camera stays centred on the target and comes
// back onto it the moment the shake stops.
TEST_F(FollowTest, AShakeOnTheCameraShowsWithoutDraggingTheFollow) {
    const kvx::Vec3 point(3, 4, 5);
    build([&](kvx::Engine& e) {
        kvx::Object& target = make(e, "target", point);
        // The camera starts exactly on the target, so whatever distance appears later comes from
        // the shake.
        kvx::Object& camera = make(e, "MainCamera", point);
        camera.add<SmoothFollowK3>().target = target.ref();
        kvx::CameraShake& shake = camera.add<kvx::CameraShake>();
        shake.magnitude = 0.5f;
        shake.set_enabled(false);
    });
    kvx::Object& camera = find("MainCamera");
    kvx::CameraShake& shake = *camera.get<kvx::CameraShake>();
    frames(2);
    shake.set_enabled(true);
    float largest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        // The position check below would also pass with an offset of zero, so the largest one is
        // kept to prove that the camera shook.
        largest = std::max(largest, glm::length(shake.offset()));
        EXPECT_NEAR(distance(camera.position(), point + shake.offset()), 0.0f, 1e-4f) << i;
    }
    EXPECT_GT(largest, 0.1f) << "the shake shows";
    shake.set_enabled(false);
    // No frame has run since the shake was disabled, so disabling it must itself take the offset
    // out.
    EXPECT_NEAR(distance(camera.position(), point), 0.0f, 1e-4f);
    // One frame more shows that the follow had not absorbed any of the shake and does not drift.
    frames(1);
    EXPECT_NEAR(distance(camera.position(), point), 0.0f, 1e-4f);
}

// --- The chase camera --------------------------------------------------------------------------

namespace {

class ChaseTest : public FollowTest {
protected:
    void SetUp() override {
        build([&](kvx::Engine& e) {
            kvx::Object& rig = make(e, "Rig", kvx::Vec3(0, 0, 0));
            kvx::Object& home = make(e, "targetDefault", kvx::Vec3(0, 1, 0), &rig);
            // Both pivots hang under the rig, which is why the hand-over tests compare local
            // positions; the fight pivot also has its own yaw of 30 degrees.
            kvx::Object& fight = make(e, "targetForFight", kvx::Vec3(4, 1, 3), &rig);
            fight.set_euler(kvx::Vec3(0, 30, 0));
            // This is already the resting place, ten behind the default pivot and at its height.
            kvx::Object& camera = make(e, "ChaseCamera", kvx::Vec3(0, 1, -10));
            SmoothFollow& chase = camera.add<SmoothFollow>();
            chase.target = home.ref();
            chase.targetDefault = home.ref();
            chase.targetForFight = fight.ref();
            chase_ = e.ref(chase);
        });
    }
    SmoothFollow& chase() { return *chase_; }
    kvx::Object& camera() { return chase_->object(); }
    kvx::Object& home() { return find("targetDefault"); }
    kvx::Object& fight() { return find("targetForFight"); }
    // Where the chase puts the camera for a pivot and a camera yaw.
    static kvx::Vec3 behind(const kvx::Object& pivot, float yaw) {
        // Turns the forward axis by the yaw and steps back ten along it. For a pivot at (0, 1, 0)
        // and a yaw of 0 that is (0, 1, -10).
        return pivot.position() -
               kvx::quat_from_euler(kvx::Vec3(0, yaw, 0)) * kvx::Vec3(0, 0, 1) * 10.0f;
    }

    kvx::Ref<SmoothFollow> chase_;
};

}  // namespace

TEST_F(ChaseTest, SitsBehindThePivotAtItsHeightLookingAtIt) {
    home().set_position(kvx::Vec3(2, 3, 4));
    frames(1);
    // Position is not eased: one frame puts the camera ten behind the pivot and at its new height.
    // Only the yaw is damped.
    EXPECT_NEAR(distance(camera().position(), kvx::Vec3(2, 3, -6)), 0.0f, 1e-4f);
    EXPECT_NEAR(distance(camera().forward(), kvx::Vec3(0, 0, 1)), 0.0f, 1e-4f);
}

TEST_F(ChaseTest, TurnsTheShortWayRoundAtItsDampingRate) {
    // From a yaw of 0 the short way to 350 is 10 degrees down through 360; the long way would
    // climb through 180.
    home().set_euler(kvx::Vec3(0, 350, 0));
    frames(1);
    // 3 per second over 0.02 s: 6 % of the 10 degrees the short way.
    EXPECT_NEAR(camera().euler().y, 359.4f, 1e-3f);
    // The place follows the camera's damped yaw, not the pivot's 350, so the camera swings round
    // as it turns.
    EXPECT_NEAR(distance(camera().position(), behind(home(), 359.4f)), 0.0f, 1e-3f);
    // Records the smallest yaw met on the way, since the final value alone would not tell the two
    // directions apart.
    float lowest = 360.0f;
    for (int i = 0; i < 200; ++i) {
        frames(1);
        lowest = std::min(lowest, camera().euler().y);
    }
    EXPECT_NEAR(camera().euler().y, 350.0f, 0.05f);
    EXPECT_GE(lowest, 349.9f) << "never the long way through 180";
}

TEST_F(ChaseTest, HandOverToTheFightPivotAndBack) {
    frames(1);
    const kvx::Vec3 home_local = home().local_position();
    const kvx::Vec3 fight_local = fight().local_position();
    // The pivots are (4, 0, 3) apart, a distance of 5.
    const float gap = distance(home().position(), fight().position());

    engine().send_message(camera(), "SwitchCameras");
    EXPECT_TRUE(chase().changePosSmoothlyToFight);
    frames(10);
    // The default pivot glides toward the fight pivot, and the camera rides along.
    const float left = distance(home().position(), fight().position());
    EXPECT_LT(left, gap);
    EXPECT_GT(left, 0.0f);
    EXPECT_NEAR(distance(camera().position(), behind(home(), camera().euler().y)), 0.0f, 1e-3f);
    // The target does not change during the glide; the camera moves because the pivot it follows
    // is moving.
    EXPECT_EQ(chase().target, chase().targetDefault);

    // With the ten frames before, 44 have run, one short of the 45 that make 0.9 s.
    frames(34);  // 0.88 s
    EXPECT_TRUE(chase().changePosSmoothlyToFight);
    EXPECT_LT(distance(home().position(), fight().position()), 0.25f * gap);
    frames(1);  // 0.9 s: the switch
    EXPECT_FALSE(chase().changePosSmoothlyToFight);
    EXPECT_EQ(chase().target, chase().targetForFight);
    // By now the camera follows the fight pivot, so the default pivot can return to its place
    // without moving the view.
    EXPECT_EQ(home().local_position(), home_local) << "the glider jumps home unseen";
    EXPECT_EQ(fight().local_position(), fight_local);

    // The way back swaps the roles: the fight pivot, now the target, glides to the default one and
    // is then put back.
    engine().send_message(camera(), "SwitchCamerasDefault");
    EXPECT_TRUE(chase().changePosSmoothly);
    frames(10);
    EXPECT_LT(distance(fight().position(), home().position()), gap);
    frames(35);
    EXPECT_FALSE(chase().changePosSmoothly);
    EXPECT_EQ(chase().target, chase().targetDefault);
    EXPECT_EQ(fight().local_position(), fight_local);
    EXPECT_EQ(home().local_position(), home_local);
}

TEST_F(ChaseTest, AHandOverToThePivotAlreadyFollowedChangesNothing) {
    chase().StartSwitchCameras();
    frames(45);
    ASSERT_EQ(chase().target, chase().targetForFight);
    // Gives the yaw time to ease to the fight pivot's 30 degrees, so that later movement cannot be
    // put down to turning.
    frames(100);
    const kvx::Vec3 settled = camera().position();
    const kvx::Vec3 home_local = home().local_position();

    // The default pivot glides and is reset once more, but the camera hangs on the fight pivot and
    // must not notice.
    chase().StartSwitchCameras();
    frames(45);
    EXPECT_EQ(chase().target, chase().targetForFight);
    EXPECT_EQ(home().local_position(), home_local) << "reset again";
    EXPECT_NEAR(distance(camera().position(), settled), 0.0f, 1e-3f);
}

TEST_F(ChaseTest, WithoutATargetOnlyTheHandOverRuns) {
    // Without a target the camera holds its place, yet the glide works on the two pivots and needs
    // no target.
    chase().target = {};
    frames(1);
    const kvx::Vec3 at = camera().position();
    const float gap = distance(home().position(), fight().position());
    chase().StartSwitchCameras();
    frames(20);
    EXPECT_EQ(camera().position(), at);
    EXPECT_LT(distance(home().position(), fight().position()), gap);
    // Completes the 45 frames; the switch fills in the empty target, from which point the camera
    // has a pivot again.
    frames(25);
    EXPECT_EQ(chase().target, chase().targetForFight) << "the switch still names the new pivot";
}

TEST_F(ChaseTest, AShakeOnTheChaseCameraShowsOnTopOfTheChase) {
    kvx::CameraShake& shake = camera().add<kvx::CameraShake>();
    shake.magnitude = 0.4f;
    // The shake was added after loading, so it is activated here to take part from the first
    // frame.
    engine().activate_pending();
    for (int i = 0; i < 20; ++i) {
        frames(1);
        // The yaw is read from the camera, so this holds only while the shake shifts its position
        // and leaves its heading alone.
        EXPECT_NEAR(
            distance(camera().position(), behind(home(), camera().euler().y) + shake.offset()),
            0.0f, 1e-4f);
    }
    shake.set_enabled(false);
    frames(1);
    EXPECT_NEAR(distance(camera().position(), behind(home(), camera().euler().y)), 0.0f, 1e-4f);
}
