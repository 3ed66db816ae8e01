// The button controller: walking along the own facing, turns, jumps, footsteps and messages,
// every one of which needs a receiver.
#include <gtest/gtest.h>

#include "player/CameraRelativeControl.h"
#include "player_fixture.h"

using namespace player_test;

namespace {

// Presses the buttons of a walking character by calling its control methods, then checks its
// position, heading and velocity and the messages it sends. A build call loads a level with the
// walker, a child model and a separate footsteps object, and lets it settle, since the buttons
// need ground underfoot. Messages reach a shared journal at once, while motion appears as frames
// run. Tests clear the journal between actions, so an expectation covers just the latest one. The
// later tests remove receivers and expect errors in the engine's log.
struct ButtonSetup {
    bool receivers = true;
    bool spawn = false;
    float yaw = 90.0f;  // facing +x
};

class ButtonControlTest : public PlayerTest {
protected:
    // Must run before control() or walker() is used, as both go through the reference set here.
    // The options are captured by value, so the setup callback does not depend on the caller's
    // object.
    void build(const ButtonSetup& b) {
        LevelSetup setup;
        setup.camera = false;
        setup.controls = false;
        setup.journal = false;
        setup.start = kvx::Vec3(50, 0, 50);  // the joystick rig stays out of the way
        setup.extra = [this, b](kvx::Engine& e) {
            if (b.spawn) e.create_object("PlayerSpawn").set_position(kvx::Vec3(-20, 0, 5));
            kvx::Object& walker = e.create_object("Walker");
            walker.set_euler(kvx::Vec3(0, b.yaw, 0));
            kvx::CharacterMover& m = walker.add<kvx::CharacterMover>();
            m.radius = 0.4f;
            m.height = 1.8f;
            // Half the height of 1.8 is 0.9; adding the skin width leaves the capsule's bottom one
            // skin width above the object's origin.
            m.center = kvx::Vec3(0, 0.9f + m.skin_width, 0);
            // The model is a child because the run, stop and jump messages are broadcast downward
            // from the walker. The footsteps object stands apart and is addressed directly.
            kvx::Object& model = e.create_object("model", &walker);
            kvx::Object& footsteps = e.create_object("audioFootsteps");
            if (b.receivers) {
                model.add<MessageJournal>().journal = &journal;
                footsteps.add<MessageJournal>().journal = &journal;
            }
            control_ = e.ref(walker.add<CameraRelativeControl>());
            control_->_musicSwitcherWalk = footsteps.ref();
            control_->jumpSpeed = 14.0f;
        };
        load(setup);
        settle();
    }
    CameraRelativeControl& control() { return *control_; }
    kvx::Object& walker() { return control_->object(); }

    kvx::Ref<CameraRelativeControl> control_;
};

}  // namespace

TEST_F(ButtonControlTest, WalksAlongItsFacingUntilStopped) {
    build({});
    control().MoveUp();
    EXPECT_EQ(journal, (Journal{"AudioFootsteps", "Move_Run"}));
    const kvx::Vec3 at = walker().position();
    frames(10);
    const kvx::Vec3 d = walker().position() - at;
    // Ten frames of 0.02 s at a speed of 4.5 make 0.9 along +x, the walker's facing at a yaw of
    // 90.
    EXPECT_NEAR(d.x, 10 * 4.5f * kStep, 1e-3f);
    EXPECT_NEAR(d.z, 0.0f, 1e-3f);
    EXPECT_NEAR(d.y, 0.0f, 1e-3f);

    journal.clear();
    control().MoveStop();
    EXPECT_EQ(journal, (Journal{"AudioFootstepsStop", "Move_Stop"}));
    const kvx::Vec3 stopped = walker().position();
    frames(5);
    EXPECT_NEAR(glm::length(walker().position() - stopped), 0.0f, 1e-4f);
}

TEST_F(ButtonControlTest, TurnButtonsTurnForOneFrameAndTellTheRunOnce) {
    build({});
    control().MoveRight();  // standing: turns, no run message
    frames(1);
    // 180 degrees per second over one frame of 0.02 s is 3.6 degrees, so the yaw becomes 93.6.
    EXPECT_NEAR(walker().euler().y, 90.0f + 180.0f * kStep, 1e-3f);
    EXPECT_TRUE(journal.empty());
    frames(3);
    EXPECT_NEAR(walker().euler().y, 93.6f, 1e-3f) << "one frame per call";

    control().MoveUp();
    // Drops the run message of MoveUp itself, so the one expected below comes from turning.
    journal.clear();
    for (int i = 0; i < 5; ++i) {
        control().MoveLeft();
        frames(1);
    }
    // Five calls with a frame each turn 18 degrees back, to 75.6.
    EXPECT_NEAR(walker().euler().y, 93.6f - 5 * 3.6f, 1e-3f);
    EXPECT_EQ(journal, (Journal{"Move_Run"})) << "once during the walk";
    control().MoveStop();
    journal.clear();
    control().MoveUp();
    control().MoveRight();
    // The first run message is from MoveUp, the second from the first turn of this new walk;
    // stopping had cleared the once-per-walk mark.
    EXPECT_EQ(journal, (Journal{"AudioFootsteps", "Move_Run", "Move_Run"})) << "again after a stop";
}

TEST_F(ButtonControlTest, TurnAroundFacesBackAndWalks) {
    build({});
    control().MoveDown();
    EXPECT_EQ(journal, (Journal{"AudioFootsteps", "Move_Run"}));
    // The half turn from 90 to 270 is complete on return, before a frame has run, so the walk
    // below heads straight along -x.
    EXPECT_NEAR(walker().euler().y, 270.0f, 1e-3f);
    const kvx::Vec3 at = walker().position();
    frames(5);
    EXPECT_NEAR(walker().position().x - at.x, -5 * 4.5f * kStep, 1e-3f);
}

TEST_F(ButtonControlTest, JumpCarriesTheWalkAndButtonsWaitForTheGround) {
    build({});
    control().MoveUp();
    frames(3);
    journal.clear();
    control().MoveJump();
    EXPECT_EQ(journal, (Journal{"AudioFootstepsStop", "Move_Jump"}));
    // The mover's last velocity: the walk, 4.5 along +x.
    EXPECT_NEAR(control().velocity.x, 4.5f, 1e-3f);
    EXPECT_NEAR(control().velocity.z, 0.0f, 1e-3f);
    EXPECT_EQ(control().velocity.y, 14.0f);

    // The carried speed adds to the walk while airborne: twice the step.
    const kvx::Vec3 at = walker().position();
    frames(1);
    // The forward walk goes on in the air and the carried velocity is added to it: 0.09 + 0.09 =
    // 0.18 in one frame.
    EXPECT_NEAR(walker().position().x - at.x, 2 * 4.5f * kStep, 1e-3f);
    EXPECT_FALSE(control().character->grounded());

    journal.clear();
    control().MoveStop();
    control().MoveUp();
    control().MoveDown();
    control().MoveJump();
    EXPECT_TRUE(journal.empty()) << "nothing while airborne";
    // The flag set by MoveUp survives, so the walk would go on after landing.
    EXPECT_TRUE(control().moveForward) << "the halt did not take";

    // The limit of 200 frames, 4 s, turns a landing that never comes into a failed check instead
    // of an endless loop.
    for (int i = 0; i < 200 && !control().character->grounded(); ++i) frames(1);
    EXPECT_TRUE(control().character->grounded());
    // Landing clears the carried walk along with the fall; otherwise the walker would keep its
    // doubled speed on the ground.
    EXPECT_EQ(control().velocity, kvx::Vec3(0.0f));
}

TEST_F(ButtonControlTest, StartsAtThePlayerSpawn) {
    ButtonSetup b;
    b.spawn = true;
    build(b);
    EXPECT_NEAR(walker().position().x, -20.0f, 1e-3f);
    EXPECT_NEAR(walker().position().z, 5.0f, 1e-3f);
}

TEST_F(ButtonControlTest, EveryMessageWithoutAReceiverIsAnError) {
    ButtonSetup b;
    b.receivers = false;
    build(b);
    control().MoveUp();
    EXPECT_TRUE(engine().log().contains(
        "Message \"AudioFootsteps\" sent to \"audioFootsteps\" has no receiver"));
    EXPECT_TRUE(
        engine().log().contains("Message \"Move_Run\" broadcast from \"Walker\" has no receiver"));
    // Without this the next check could be met by the message MoveUp has already logged.
    engine().log().clear();
    // The turn still sends its run message, so the failed sends did not keep the walk from
    // starting.
    control().MoveRight();
    EXPECT_TRUE(
        engine().log().contains("Message \"Move_Run\" broadcast from \"Walker\" has no receiver"));

    // No footsteps object at all: each send is reported too.
    control()._musicSwitcherWalk = {};
    engine().log().clear();
    // With the reference empty, the unset field and the lost send are both logged, and the
    // broadcast to the model is still attempted.
    control().MoveStop();
    EXPECT_TRUE(engine().log().contains("CameraRelativeControl: _musicSwitcherWalk is not set"));
    EXPECT_TRUE(logged_error_containing("\"AudioFootstepsStop\""));
    EXPECT_TRUE(
        engine().log().contains("Message \"Move_Stop\" broadcast from \"Walker\" has no receiver"));
}

TEST_F(ButtonControlTest, OperationTableNamesTheButtons) {
    build({});
    for (const char* op : {"MoveUp", "MoveLeft", "MoveRight", "MoveDown", "MoveStop", "MoveJump"})
        EXPECT_NE(control().operations()->find(op), nullptr) << op;
}
