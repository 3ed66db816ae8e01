// The joystick controller: motion relative to the camera, facing, the camera point's step-back,
// freezing, jumps, the turn-around, the map view, and its messages.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "player_fixture.h"
#include "scripted/story_support.h"

using namespace player_test;

namespace {

class ControllerTest : public PlayerTest {
protected:
    void SetUp() override {
        load(LevelSetup{});
        settle();
    }
    float model_yaw() { return wrap360(model().local_euler().y); }
    float dummy_z() { return dummy().local_position().z; }
    // Frames until the predicate holds, at most `limit`; the number taken, or -1.
    template <class P>
    int frames_until(P done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (done()) return i;
        }
        return -1;
    }
};

}  // namespace

// speed 4.5 and one step of 0.02 s: a full deflection moves 0.09 per step. The camera's forward
// is flattened and normalised; its right vector is used as it is.
TEST_F(ControllerTest, StickAgainstModelYawAndDisplacementPerStep) {
    struct Row {
        const char* what;
        kvx::Vec3 camera_euler;
        kvx::Vec2 stick;
        float yaw;
        float dx, dz;
    };
    const Row rows[] = {
        {"forward", {20, 0, 0}, {0, 1}, 0, 0, 0.09f},
        {"full right", {20, 0, 0}, {1, 0}, 90, 0.09f, 0},
        {"full left", {20, 0, 0}, {-1, 0}, 270, -0.09f, 0},
        {"forward right", {20, 0, 0}, {0.6f, 0.8f}, 54, 0.054f, 0.072f},
        {"straight back", {20, 0, 0}, {0, -1}, 180, 0, -0.09f},
        {"right back", {20, 0, 0}, {1, -1}, 90, 0.09f, -0.09f},
        {"left back", {20, 0, 0}, {-0.5f, -0.5f}, 225, -0.045f, -0.045f},
        // -0.1f lies just below -0.1 in double precision: it counts as backward.
        {"y = -0.1f", {20, 0, 0}, {0, -0.1f}, 180, 0, -0.009f},
        {"y = -0.09", {20, 0, 0}, {0.2f, -0.09f}, 18, 0.018f, -0.0081f},
        {"camera looking +x, forward", {20, 90, 0}, {0, 1}, 0, 0.09f, 0},
        {"camera looking +x, right", {20, 90, 0}, {1, 0}, 90, 0, -0.09f},
        {"steep camera, forward", {60, 0, 0}, {0, 1}, 0, 0, 0.09f},
        // A camera rolled 30 degrees: its right vector (0.866, 0.5, 0) is not flattened.
        {"rolled camera, right", {0, 0, 30}, {1, 0}, 90, 0.0779423f, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        camera().set_euler(r.camera_euler);
        stick(r.stick.x, r.stick.y);
        const kvx::Vec3 before = player().position();
        frames(1);
        const kvx::Vec3 d = player().position() - before;
        EXPECT_NEAR(model_yaw(), r.yaw, 1e-3f);
        EXPECT_NEAR(d.x, r.dx, 1e-4f);
        EXPECT_NEAR(d.z, r.dz, 1e-4f);
        EXPECT_NEAR(d.y, 0.0f, 1e-4f) << "pressed to the floor";
        EXPECT_TRUE(rig.mover->grounded());
    }
}

TEST_F(ControllerTest, StickBackSlidesTheCameraPointBackAndForwardSlidesItHome) {
    const float home = dummy_z();
    ASSERT_FLOAT_EQ(home, -7.0f);

    stick(0, -1);  // 5 units a second: 0.1 a step
    frames(20);
    EXPECT_NEAR(dummy_z(), -9.0f, 1e-3f);
    EXPECT_FALSE(controller().cameraStepBack);

    // Released half way: the slide stops there, and forward does not bring it home either,
    // because the return only runs once the point has reached -11.
    stick(0, 0);
    frames(5);
    EXPECT_NEAR(dummy_z(), -9.0f, 1e-3f);
    stick(0, 1);
    frames(5);
    EXPECT_NEAR(dummy_z(), -9.0f, 1e-3f);

    stick(0, -1);
    const int back = frames_until([&] { return controller().cameraStepBack; }, 40);
    EXPECT_NEAR(back, 20, 1);
    EXPECT_EQ(dummy_z(), UltimateController::StepBackZ);

    // Between -0.1 and -0.25 the point stays where it is, stepped back or not.
    stick(0, -0.2f);
    frames(5);
    EXPECT_EQ(dummy_z(), UltimateController::StepBackZ);
    EXPECT_NEAR(model_yaw(), 180.0f, 1e-3f);

    stick(0, 1);
    frames(20);
    EXPECT_NEAR(dummy_z(), -9.0f, 1e-3f);
    const int returned = frames_until([&] { return !controller().cameraStepBack; }, 40);
    EXPECT_NEAR(returned, 20, 1);
    EXPECT_EQ(dummy_z(), home);

    stick(0, -0.2f);
    frames(5);
    EXPECT_EQ(dummy_z(), home) << "at home a small pull does not start a slide";
}

TEST_F(ControllerTest, RunAndStopMessagesOncePerHaltAndNoneWhileAirborne) {
    stick(0, 1);
    frames(3);
    EXPECT_EQ(journal, (Journal{"Move_Run", "Move_Run", "Move_Run"}));
    journal.clear();
    stick(0, 0);
    frames(3);
    EXPECT_EQ(journal, (Journal{"Move_Stop"}));
    EXPECT_FALSE(controller().moveForward);

    // Released in mid-air: "Move_Stop" waits for the first grounded step; until then the step
    // still runs with a zero stick (model yaw 0).
    stick(0.5f, 1);
    frames(1);
    journal.clear();
    player().set_position(player().position() + kvx::Vec3(0, 1.5f, 0));
    frames(1);  // the last grounded reading still stands: one more run
    stick(0, 0);
    const int landed = frames_until([&] { return count("Move_Stop") > 0; }, 50);
    ASSERT_GT(landed, 3);
    EXPECT_NEAR(model_yaw(), 0.0f, 1e-3f);
    EXPECT_EQ(count("Move_Stop"), 1);
}

TEST_F(ControllerTest, FrozenByAPopupStillFallsJumpsAndStops) {
    stick(0, 1);
    frames(2);
    journal.clear();
    // By name, as the level exit reaches it.
    engine().send_message(player(), "StopMoveBecausePopup");
    stick(1, 0.5f);
    const kvx::Vec3 at = player().position();
    frames(10);
    EXPECT_NEAR(player().position().x, at.x, 1e-5f);
    EXPECT_NEAR(player().position().z, at.z, 1e-5f);
    EXPECT_NEAR(model_yaw(), 0.0f, 1e-3f) << "no facing change";
    EXPECT_EQ(count("Move_Run"), 0);

    // Gravity still works: lifted, it falls back to the floor.
    player().set_position(at + kvx::Vec3(0, 2, 0));
    EXPECT_GT(frames_until([&] { return rig.mover->grounded(); }, 100), 5);
    EXPECT_NEAR(player().position().y, at.y, 0.01f);

    controller().MoveJump();
    EXPECT_EQ(count("Move_Jump"), 1);
    frames(1);
    EXPECT_GT(player().position().y, at.y + 0.05f);
    frames_until([&] { return rig.mover->grounded(); }, 100);

    stick(0, 0);
    frames(2);
    EXPECT_EQ(count("Move_Stop"), 1) << "the halt is still told";

    engine().send_message(player(), "StartMoveBecausePopup");
    stick(1, 0);
    journal.clear();
    frames(1);
    EXPECT_EQ(count("Move_Run"), 1);
    EXPECT_NEAR(model_yaw(), 90.0f, 1e-3f);
}

TEST_F(ControllerTest, JumpOnlyFromTheGroundWithTheJumpVelocity) {
    struct Case {
        float jumpSpeed;
        float first_rise;  // (jumpSpeed + g dt + g) dt
        bool lifts;
    };
    const Case cases[] = {
        {14.0f, (14.0f + kGravity * kStep + kGravity) * kStep, true},
        // The start value: gravity counts twice, so 8 does not lift the character.
        {8.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jumpSpeed);
        controller().jumpSpeed = c.jumpSpeed;
        journal.clear();
        sounds();
        const float y0 = player().position().y;
        // The jump button, as the scene binds it.
        ASSERT_TRUE(controls.jump->click());
        EXPECT_EQ(sounds(), std::vector<std::string>{"jump-sound.wav"});
        EXPECT_EQ(count("Move_Jump"), 1);
        EXPECT_EQ(controller().velocity.y, c.jumpSpeed);
        frames(1);
        EXPECT_NEAR(player().position().y - y0, c.first_rise, 1e-4f);
        EXPECT_EQ(rig.mover->grounded(), !c.lifts);
        if (!c.lifts) {
            EXPECT_EQ(controller().velocity, kvx::Vec3(0.0f)) << "reset on the grounded step";
            continue;
        }
        const float v_after_step = c.jumpSpeed + kGravity * kStep;
        EXPECT_NEAR(controller().velocity.y, v_after_step, 1e-4f);

        // In the air: the sound plays, nothing else.
        controller().MoveJump();
        EXPECT_EQ(sounds(), std::vector<std::string>{"jump-sound.wav"});
        EXPECT_EQ(count("Move_Jump"), 1);
        EXPECT_NEAR(controller().velocity.y, v_after_step, 1e-4f);

        const int landed = frames_until([&] { return rig.mover->grounded(); }, 200);
        EXPECT_GT(landed, 10);
        EXPECT_EQ(controller().velocity, kvx::Vec3(0.0f));
        EXPECT_NEAR(player().position().y, y0, 0.01f);
    }
}

TEST_F(ControllerTest, TurnAroundSwingsToOneEightyAndBack) {
    ASSERT_NEAR(wrap360(camera().euler().y), 0.0f, 1e-3f);
    const float pitch = camera().euler().x;
    ASSERT_TRUE(controls.turnAround->click());
    EXPECT_EQ(sounds(), std::vector<std::string>{"plop.wav"});
    EXPECT_TRUE(controller().isTurning);

    // 400 degrees a second: 8 a step, 180 degrees in 23 steps.
    frames(10);
    EXPECT_NEAR(player().euler().y, 80.0f, 1e-3f);
    EXPECT_NEAR(camera().euler().y, 80.0f, 1e-3f);
    controller().Turn180degreeButtonIE();  // pressed mid-turn: only the sound again
    EXPECT_EQ(sounds(), std::vector<std::string>{"plop.wav"});
    frames(12);
    EXPECT_TRUE(controller().isTurning);
    frames(1);
    EXPECT_FALSE(controller().isTurning);
    EXPECT_TRUE(controller().turned);
    EXPECT_NEAR(player().euler().y, 180.0f, 1e-3f);
    EXPECT_NEAR(camera().euler().y, 180.0f, 1e-3f);
    EXPECT_NEAR(camera().euler().x, pitch, 1e-3f) << "the pitch is kept";

    controls.turnAround->click();
    frames(22);
    EXPECT_TRUE(controller().isTurning);
    frames(1);
    EXPECT_FALSE(controller().isTurning);
    EXPECT_FALSE(controller().turned);
    EXPECT_NEAR(wrap360(player().euler().y), 0.0f, 1e-3f);
    EXPECT_NEAR(wrap360(camera().euler().y), 0.0f, 1e-3f);

    // Facing 180, forward on the stick runs toward -z.
    controls.turnAround->click();
    frames(23);
    stick(0, 1);
    const kvx::Vec3 before = player().position();
    frames(1);
    EXPECT_NEAR(player().position().z - before.z, -0.09f, 1e-4f);
}

TEST_F(ControllerTest, InstantTurnAroundWorksOnceWithTheStickPulledBack) {
    stick(0, -0.5f);
    frames(1);
    controller().Turn180degree();
    EXPECT_NEAR(wrap360(player().euler().y), 0.0f, 1e-3f) << "-0.5 is not far enough";

    stick(0, -0.7f);
    frames(1);
    engine().send_message(player(), "Turn180degree");
    EXPECT_NEAR(player().euler().y, 180.0f, 1e-3f);
    EXPECT_NEAR(camera().euler().y, 180.0f, 1e-3f);
    controller().Turn180degree();
    EXPECT_NEAR(player().euler().y, 180.0f, 1e-3f) << "once in the controller's lifetime";
}

TEST_F(ControllerTest, MapViewRisesStopsTheFollowAndComesBack) {
    const float pitch = camera().euler().x;
    const float home_y = controller().saveCamYpos;
    ASSERT_NEAR(home_y, 4.0f, 0.01f);

    ASSERT_TRUE(controls.map->click());
    frames(1);
    controller().MapEnableBool();  // a second press only sets the flag again
    const int up = frames_until([] { return UltimateController::mapUp; }, 30);
    ASSERT_GT(up, 0);
    EXPECT_LE(up, 12);
    EXPECT_FALSE(controller().isTurningMap);
    EXPECT_EQ(camera().position().y, UltimateController::MapCameraHeight);
    EXPECT_NEAR(camera().euler().x, 90.0f, 1e-3f);

    // The player keeps full control; the camera stays put.
    const kvx::Vec3 cam = camera().position();
    const kvx::Vec3 start = player().position();
    stick(1, 0);
    frames(20);
    EXPECT_GT(player().position().x, start.x + 1.5f);
    EXPECT_EQ(camera().position(), cam);

    stick(0, 0);
    frames(1);
    SmoothFollowK3& follow = *camera().get<SmoothFollowK3>();
    kvx::Vec3 kept = follow.velocity;  // what the rise left, kept while the map is up
    controller().MapEnableBool();
    const int down = frames_until([] { return !UltimateController::mapUp; }, 30);
    ASSERT_GT(down, 0);
    EXPECT_NEAR(camera().euler().x, pitch, 1e-3f);
    // In the step the view arrives at its start height the follow resumes, from the velocity it
    // kept: the camera overshoots below its start height before it settles again.
    const kvx::Vec3 resumed =
        kvx::smooth_damp(kvx::Vec3(cam.x, home_y, cam.z), dummy().position(), kept, 0.15f, kStep);
    EXPECT_NEAR(glm::length(camera().position() - resumed), 0.0f, 1e-3f);
    EXPECT_LT(camera().position().y, home_y);
    frames(60);
    EXPECT_NEAR(glm::length(camera().position() - dummy().position()), 0.0f, 0.01f);
}

TEST_F(ControllerTest, MapViewStaysUpAcrossASceneLoadUntilBroughtDown) {
    controller().MapEnableBool();
    frames_until([] { return UltimateController::mapUp; }, 30);
    ASSERT_TRUE(UltimateController::mapUp);

    LevelSetup next;
    next.start = kvx::Vec3(30, 0, 30);
    load_async(next, 2);
    EXPECT_EQ(engine().active_scene_index(), 2);
    EXPECT_TRUE(UltimateController::mapUp);
    EXPECT_EQ(UltimateController::Instance.get(), &controller());
    settle();

    const kvx::Vec3 cam = camera().position();
    stick(0, 1);
    frames(20);
    EXPECT_EQ(camera().position(), cam) << "the follow camera waits for the map view";
    stick(0, 0);

    // The map button brings it down: the camera is already at its start height.
    controller().MapEnableBool();
    frames(1);
    EXPECT_FALSE(UltimateController::mapUp);
    frames(60);
    EXPECT_NEAR(camera().position().z, dummy().position().z, 0.05f);

    // Only a fresh launch puts it back.
    UltimateController::mapUp = true;
    UltimateController::reset_statics();
    EXPECT_FALSE(UltimateController::mapUp);
    EXPECT_FALSE(UltimateController::Instance);
}

TEST_F(ControllerTest, OperationTableNamesEveryOperation) {
    const kvx::OperationTable* table = controller().operations();
    ASSERT_NE(table, nullptr);
    for (const char* op : {"MoveUp", "MoveStop", "MoveJump", "Turn180degreeButtonIE",
                           "Turn180degreeButton", "Turn180degree", "MapEnableBool", "MapEnable",
                           "StopMoveBecausePopup", "StartMoveBecausePopup"})
        EXPECT_NE(table->find(op), nullptr) << op;
}

TEST_F(PlayerTest, MessagesWithoutAReceiverAreSilent) {
    LevelSetup setup;
    setup.journal = false;
    load(setup);
    settle();
    stick(0, 1);
    frames(3);
    controller().MoveJump();
    stick(0, 0);
    frames(60);
    EXPECT_EQ(error_count(), 0u);
}

TEST_F(PlayerTest, WithoutAMainCameraTheControllerReportsAndStaysInert) {
    LevelSetup setup;
    setup.camera = false;
    load(setup);
    stick(0, 1);
    const kvx::Vec3 at = player().position();
    frames(10);
    EXPECT_TRUE(engine().log().contains(
        "Camera needs to be tagged as 'MainCamera' in order for the character controller to "
        "work correctly. Please assign the player's camera as the main camera."));
    EXPECT_EQ(player().position(), at);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PlayerTest, InstanceIsTheControllerCreatedLast) {
    content::PlayerRig second;
    LevelSetup setup;
    setup.extra = [&second](kvx::Engine& e) {
        content::PlayerRigOptions fox;
        fox.name = "character_fox";
        second = content::build_player_rig(e, nullptr, kvx::Vec3(0, 0, 0), 0, fox);
    };
    load(setup);
    frames(1);
    EXPECT_NE(second.controller.get(), rig.controller.get());
    EXPECT_EQ(UltimateController::Instance.get(), second.controller.get());
    engine().destroy(*second.player);
    frames(1);
    EXPECT_FALSE(UltimateController::Instance) << "cleared when its controller goes";
}

// Half a turn from wherever the level starts the player facing, camera and player together; a
// second press brings both back.
TEST_F(PlayerTest, TurnAroundIsHalfATurnFromAnyStartHeading) {
    for (float start : {0.0f, 8.0f, 90.0f, 270.0f}) {
        SCOPED_TRACE(start);
        UltimateController::reset_statics();
        LevelSetup setup;
        setup.yaw = start;
        load(setup);
        settle();
        const float pitch = camera().euler().x;
        ASSERT_NEAR(wrap360(camera().euler().y), start, 1e-3f);
        controls.turnAround->click();
        frames(23);  // 400 degrees a second: 180 in 23 steps
        EXPECT_FALSE(controller().isTurning);
        EXPECT_NEAR(wrap360(player().euler().y), wrap360(start + 180.0f), 1e-2f);
        EXPECT_NEAR(wrap360(camera().euler().y), wrap360(start + 180.0f), 1e-2f);
        EXPECT_NEAR(camera().euler().x, pitch, 1e-2f);
        controls.turnAround->click();
        frames(23);
        EXPECT_NEAR(wrap360(player().euler().y), start, 1e-2f);
        EXPECT_NEAR(wrap360(camera().euler().y), start, 1e-2f);
    }
}

// Looking straight down the flattened forward is a rounding error; the top of the picture (the
// camera's up) is the way forward.
TEST_F(ControllerTest, StraightDownTheStickFollowsTheTopOfThePicture) {
    camera().set_euler({90.0f, 90.0f, 0.0f});
    const kvx::Vec3 from = player().position();
    stick(0, 1);
    frames(1);
    const kvx::Vec3 moved = player().position() - from;
    EXPECT_NEAR(moved.x, 0.09f, 1e-3f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
}

// Footsteps once at each start and stop of a run: a jump stops them, landing and running on
// starts them again; a freeze stops them too.
TEST_F(ControllerTest, FootstepsStartWithTheRunAndStopWithTheHaltJumpAndFreeze) {
    Journal steps;
    kvx::Object& walk = engine().create_object("audioFootsteps");
    walk.add<MessageJournal>().journal = &steps;
    controller()._musicSwitcherWalk = walk.ref();
    stick(0, 1);
    frames(5);
    EXPECT_EQ(steps, (Journal{"AudioFootsteps"}));
    stick(0, 0);
    frames(3);
    EXPECT_EQ(steps, (Journal{"AudioFootsteps", "AudioFootstepsStop"}));
    steps.clear();
    stick(0, 1);
    frames(2);
    controls.jump->click();
    frames(1);
    EXPECT_EQ(steps, (Journal{"AudioFootsteps", "AudioFootstepsStop"}));
    frames(60);  // lands and runs on
    EXPECT_EQ(steps.back(), "AudioFootsteps");
    controller().StopMoveBecausePopup();
    EXPECT_EQ(steps.back(), "AudioFootstepsStop");
    frames(5);
    EXPECT_EQ(steps.back(), "AudioFootstepsStop") << "no run while frozen";
}

// A hint that stops the player holds him while the stick is still pressed: until the stick is
// let go and pressed again, or until the hint closes.
TEST_F(ControllerTest, AHintHoldsTheStickUntilLetGoOrTheHintCloses) {
    kvx::Object& hint = engine().create_object("hint");
    const auto ran = [&](int n) {
        const kvx::Vec3 from = player().position();
        frames(n);
        const kvx::Vec3 d = player().position() - from;
        return std::hypot(d.x, d.z);
    };
    stick(0, 1);
    frames(3);
    story::stop_player(engine(), {}, hint.ref());
    EXPECT_TRUE(controller().holding());
    EXPECT_EQ(journal.back(), "Move_Stop");
    EXPECT_LT(ran(10), 1e-4f) << "the thumb still on the stick";
    stick(0, 0);
    frames(1);
    EXPECT_FALSE(controller().holding());
    stick(0, 1);
    EXPECT_GT(ran(10), 0.5f) << "pressed again";

    story::stop_player(engine(), {}, hint.ref());
    EXPECT_LT(ran(5), 1e-4f);
    hint.set_active(false);
    EXPECT_GT(ran(10), 0.5f) << "the hint closed";

    // Without a hint only letting go ends it.
    story::stop_player(engine(), {});
    EXPECT_LT(ran(30), 1e-4f);
}
