// The scenery behaviours: drifting clouds, the rotation lock, the drag-to-spin display, the
// spinning and bobbing props, the alarm light, the vault clips, the ray and particle switches and
// the button relay.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game_app.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/kinematic_body.h"
#include "platform/render/light.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "scripted/clouds.h"
#include "scripted/scenery_motion.h"
#include "scripted/scenery_switches.h"
#include "support/memory_app.h"
#include "support/scene_queries.h"

namespace {

// Runs the scenery behaviours inside a whole GameApp kept in memory, one frame at a time. A test
// hands its scene to enter, which registers it, loads it and runs the first frame; after that the
// test changes fields, queues input or sends messages, steps frames and compares positions, angles
// or light levels with values worked out from the clock. The cloud and spin suites build on the
// same base with scenes of their own. Since behaviours have already run once when enter returns,
// starting values are read after it and not assumed.
class SceneryTest : public ::testing::Test, public test_support::SceneQueries<SceneryTest> {
    // The query helpers work on the derived class, whose engine() is protected, so they need to be
    // friends to reach it.
    friend class test_support::SceneQueries<SceneryTest>;

protected:
    // Fifty frames make one second, and one frame of this length holds one physics step. Many of
    // the expected numbers below depend on both.
    static constexpr double kFrame = 0.02;

    kvx3::GameApp app{test_support::memory_options()};

    // The engine is shut down while app is still whole, because a destructor's body runs before
    // its members are destroyed.
    ~SceneryTest() override { app.engine().shutdown(); }
    kvx::Engine& engine() { return app.engine(); }

    // Builds the scene and runs its first frame.
    void enter(std::function<void(kvx::Engine&)> build) {
        engine().scenes().add(1, "level1_s01", std::move(build));
        // A failed assertion here leaves just this helper, not the test that called it, so such a
        // test runs on and reports further failures.
        ASSERT_TRUE(engine().load_now(1));
        engine().frame(kFrame);
    }
    void frames(int n, double length = kFrame) {
        for (int i = 0; i < n; ++i) engine().frame(length);
    }
    kvx::Object& make(kvx::Engine& e, std::string name, kvx::Object* parent = nullptr) {
        return e.create_object(std::move(name), parent);
    }
    float yaw(std::string_view name) { return find(name)->euler().y; }
};

// Turn in degrees from `before` to `after` about the up axis, in (-180, 180].
float turned(float before, float after) {
    // Adding 540 before the remainder keeps the value positive for angles from 0 to 360 and
    // centres the result on zero. From 350 to 10: -340 + 540 = 200, less 180 is 20. From 10 to
    // 350: 340 + 540 = 880, remainder 160, less 180 is -20.
    float d = std::fmod(after - before + 540.0f, 360.0f) - 180.0f;
    // A half turn comes out as -180 for either direction and is reported as 180, so that it has a
    // single value.
    return d == -180.0f ? 180.0f : d;
}

// --- Clouds ------------------------------------------------------------------------------------

class CloudTest : public SceneryTest {
protected:
    std::vector<int> made;  // template index of every cloud made

    // Fewer templates than kCloudCount leave the upper slots empty, which is how the test of a
    // missing template is set up.
    void enter_sky(int templates = EnvironmentScript::kCloudCount) {
        enter([this, templates](kvx::Engine& e) {
            EnvironmentScript& env = make(e, "Env").add<EnvironmentScript>();
            for (int i = 0; i < templates; ++i)
                env.clouds.push_back([this, i](kvx::Engine&, kvx::Object& o) {
                    // Each template notes its index when it is used, so the list's length counts
                    // all clouds made so far, replaced ones included, while clouds() gives those
                    // alive now.
                    made.push_back(i);
                    o.set_name("Cloud");
                    o.add<kvx::KinematicBody>();
                    o.add<CloudScript>();
                });
        });
        // Clouds made on the scene's first frame have theirs on the next.
        frames(1);
    }
    // Removed objects may still be in the engine's list, so each is asked whether it is alive. The
    // pointers are good just as long as their clouds are; a test that lets clouds be replaced must
    // ask again.
    std::vector<kvx::Object*> clouds() {
        std::vector<kvx::Object*> out;
        for (const auto& o : engine().objects())
            if (o->alive() && o->get<CloudScript>()) out.push_back(o.get());
        return out;
    }
};

TEST_F(CloudTest, SixCloudsStartAtTheRightAndDriftLeft) {
    enter_sky();
    const auto sky = clouds();
    ASSERT_EQ(sky.size(), 6u);
    std::vector<float> start_x;
    for (kvx::Object* c : sky) {
        const float v = c->get<CloudScript>()->velocityValue;
        EXPECT_GE(v, -3.0f);
        EXPECT_LE(v, 0.0f);
        EXPECT_GE(c->position().y, 2.0f);
        EXPECT_LE(c->position().y, 4.0f);
        EXPECT_FLOAT_EQ(c->position().z, 0.0f);
        EXPECT_FLOAT_EQ(c->rotation().w, 1.0f);
        EXPECT_FLOAT_EQ(c->get<kvx::KinematicBody>()->velocity.x, v);
        start_x.push_back(c->position().x);
        // The start is x 15, and the cloud may already have drifted for one step: at most 3 x 0.02
        // = 0.06 m, just inside the tolerance.
        EXPECT_NEAR(c->position().x, 15.0f, 0.07f);
    }
    for (int t : made) {
        EXPECT_GE(t, 0);
        EXPECT_LT(t, 6);
    }
    // Fifty frames are one second, so the distance covered equals the velocity itself, sign
    // included.
    frames(50);
    for (size_t i = 0; i < sky.size(); ++i) {
        const float v = sky[i]->get<CloudScript>()->velocityValue;
        EXPECT_NEAR(sky[i]->position().x - start_x[i], v, 1e-3f);
    }
}

TEST_F(CloudTest, ACloudAtSpeedZeroStaysWhileTheOthersAreReplaced) {
    enter_sky();
    // This cloud is the control: at speed zero it never reaches the left edge, so it must survive
    // unmoved while the others come and go.
    kvx::Object* still = clouds().front();
    still->get<CloudScript>()->velocityValue = 0.0f;
    for (kvx::Object* c : clouds())
        if (c != still) c->get<CloudScript>()->velocityValue = -3.0f;
    // The body still carries last step's speed into this frame's first step.
    frames(1);
    const kvx::Vec3 where = still->position();
    // Thirty metres at 3 m/s takes ten seconds; forty seconds replace each moving cloud several
    // times.
    for (int i = 0; i < 2000; ++i) {
        engine().frame(kFrame);
        // Checked on every frame, so a leaving cloud and its replacement must change over within
        // the same frame.
        ASSERT_EQ(clouds().size(), 6u) << "frame " << i;
    }
    // Six at the start, and at least one replacement for each of the five that were set to 3 m/s.
    // More cannot be demanded, because the new clouds draw their own speeds and may be slow.
    EXPECT_GE(made.size(), 6u + 5u);
    ASSERT_TRUE(still->alive());
    EXPECT_EQ(still->position(), where);
    // A cloud may pass the edge at -15 by no more than one step at top speed, 0.06 m, before it is
    // taken away.
    for (kvx::Object* c : clouds()) EXPECT_GT(c->position().x, -15.0f - 3.0f * 0.02f);
}

TEST_F(CloudTest, ALongFrameAtTheEdgeBringsOneNewCloud) {
    enter_sky();
    kvx::Object* leaving = clouds().front();
    // One centimetre before the edge. A step at 3 m/s covers 0.06 m, so the edge is passed early
    // in the long frame and several more steps follow with the cloud already outside.
    leaving->set_position({-14.99f, 3.0f, 0.0f});
    leaving->get<CloudScript>()->velocityValue = -3.0f;
    // The others stand still so that a new entry in made can come from the leaving cloud alone.
    for (kvx::Object* c : clouds())
        if (c != leaving) c->get<CloudScript>()->velocityValue = 0.0f;
    const size_t before = made.size();
    engine().frame(0.2);  // ten physics steps
    // Exactly one more: the steps that follow the crossing in the same frame must not ask for a
    // replacement again.
    EXPECT_EQ(made.size(), before + 1);
    EXPECT_EQ(clouds().size(), 6u);
}

TEST_F(CloudTest, AMissingTemplateIsReportedAndMakesNoCloud) {
    enter_sky(3);
    // Every cloud alive came from a template, so a draw that hit an empty slot left no half-built
    // object behind.
    EXPECT_EQ(clouds().size(), made.size());
    EXPECT_LT(made.size(), 6u);  // with this seed some draws land on the empty slots
    EXPECT_FALSE(errors().empty());
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the message begins with that text. The index after the bracket depends on the draw and is
    // left open.
    EXPECT_EQ(errors().front().rfind("EnvironmentScript: clouds[", 0), 0u);
}

// --- FixRotation -------------------------------------------------------------------------------

TEST_F(SceneryTest, FixRotationKeepsTheWorldRotationWhateverTheParentDoes) {
    enter([this](kvx::Engine& e) {
        kvx::Object& arm = make(e, "arm");
        kvx::Object& sign = make(e, "sign", &arm);
        sign.set_euler({0.0f, 30.0f, 0.0f});
        sign.add<FixRotation>();
    });
    // Taken after the first frame, when the behaviour has seen its starting rotation. This is the
    // world rotation, not the one relative to the arm.
    const kvx::Quat held = find("sign")->rotation();
    for (int i = 0; i < 5; ++i) {
        // The arm ends up at 40 degrees of pitch and 160 of yaw. A child without the lock would
        // turn along with it, far beyond the tolerance of 0.01.
        find("arm")->set_euler(
            {10.0f * static_cast<float>(i), 40.0f * static_cast<float>(i), 0.0f});
        frames(1);
        EXPECT_LT(kvx::angle_between(find("sign")->rotation(), held), 0.01f);
    }
}

// --- SpinLogic ---------------------------------------------------------------------------------

class SpinTest : public SceneryTest {
protected:
    // One display is enough, since each test sets the spin's speed and direction itself.
    void SetUp() override {
        enter([this](kvx::Engine& e) { make(e, "display").add<SpinLogic>(); });
    }
    SpinLogic& spin() { return *find("display")->get<SpinLogic>(); }
};

TEST_F(SpinTest, AReleasedSpinSettlesIntoItsBand) {
    struct Case {
        float start;
        int direction;
        float after_one;  // f_difX after one frame
    };
    const Case cases[] = {
        {0.52f, 1, 0.52f},                                      // in the band: kept
        {0.54f, -1, 0.54f}, {0.5f, 1, 0.5f}, {1.0f, 1, 0.95f},  // faster: slows by 0.05 a frame
        {0.2f, -1, 0.25f},                                      // slower: speeds up by 0.05 a frame
        {0.0f, 1, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        spin().f_difX = c.start;
        spin().i_direction = c.direction;
        float before = yaw("display");
        frames(1);
        EXPECT_NEAR(spin().f_difX, c.after_one, 1e-5f);
        // The turn of a frame uses the speed after its correction: from 1.0 the display turns 0.95
        // degrees, not 1.0. The direction is kept apart from the speed, which stays positive.
        EXPECT_NEAR(turned(before, yaw("display")), c.after_one * c.direction, 1e-3f);
        // Thirty frames in all, while the longest way, from 0 or 1.0 into the band from 0.5 to
        // 0.55, takes about ten steps of 0.05. The small allowance covers rounding in the repeated
        // sums.
        frames(29);
        const float settled = spin().f_difX;
        EXPECT_GE(settled, 0.5f - 1e-5f);
        EXPECT_LE(settled, 0.55f + 1e-5f);
        before = yaw("display");
        frames(1);
        // It keeps that speed, per frame and not per second.
        EXPECT_NEAR(spin().f_difX, settled, 1e-5f);
        EXPECT_NEAR(turned(before, yaw("display")), settled * c.direction, 1e-3f);
    }
}

// A press that lands on a button belongs to the button: the display goes on spinning as if let go.
TEST_F(SpinTest, APressOnTheInterfaceIsNotADrag) {
    kvx::Object& canvas = engine().create_object("Canvas");
    canvas.add<kvx::Canvas>();
    kvx::Object& button = engine().create_object("Button", &canvas);
    kvx::RectTransform& rt = button.add<kvx::RectTransform>();
    // With anchors and pivot at zero the button covers x from 500 to 700 and y from 200 to 400.
    // Both pointer positions used, 600 and 650 at height 300, lie inside it.
    rt.anchor_min = rt.anchor_max = rt.pivot = {0, 0};
    rt.anchored_position = {500.0f, 200.0f};
    rt.size = {200.0f, 200.0f};
    button.add<kvx::Button>();
    kvx::Input& in = engine().input();
    // The pointer is put in place one frame before the press, so the press itself comes without
    // movement.
    in.queue_pointer_move(600.0f, 300.0f);
    frames(1);
    spin().f_difX = 0.52f;
    spin().i_direction = 1;
    in.queue_pointer_button(kvx::PointerButton::Left, true);
    frames(1);
    EXPECT_NEAR(spin().f_difX, 0.52f, 1e-5f);  // not stopped by the press
    const float before = yaw("display");
    // As a drag, these 50 pixels would turn the display five degrees the other way, so the small
    // turn of 0.52 tells the two cases apart.
    in.queue_pointer_move(650.0f, 300.0f);
    frames(1);
    EXPECT_NEAR(turned(before, yaw("display")), 0.52f, 1e-3f);  // its own spin, not the drag
    in.queue_pointer_button(kvx::PointerButton::Left, false);
    frames(1);
}

TEST_F(SpinTest, DraggingTurnsWithThePointer) {
    kvx::Input& in = engine().input();
    in.queue_pointer_move(600.0f, 300.0f);
    frames(1);
    // A running spin is set first, so that the drop to zero can be put down to the press.
    spin().f_difX = 0.52f;
    in.queue_pointer_button(kvx::PointerButton::Left, true);
    const float before = yaw("display");
    frames(1);
    // The press stops the spin, and does not turn.
    EXPECT_FLOAT_EQ(spin().f_difX, 0.0f);
    EXPECT_NEAR(turned(before, yaw("display")), 0.0f, 1e-4f);

    // 50 pixels to the right is "Mouse X" 5: five degrees the other way.
    in.queue_pointer_move(650.0f, 300.0f);
    frames(1);
    EXPECT_FLOAT_EQ(spin().f_difX, 5.0f);
    EXPECT_EQ(spin().i_direction, -1);
    EXPECT_FLOAT_EQ(spin().f_lastX, -5.0f);
    EXPECT_NEAR(turned(before, yaw("display")), -5.0f, 1e-3f);

    // Let go: the spin goes on in that direction, slowing.
    in.queue_pointer_button(kvx::PointerButton::Left, false);
    const float at_release = yaw("display");
    frames(1);
    // The release keeps the drag's last speed and direction, and the usual slowing applies from
    // the first free frame: 5 - 0.05 = 4.95.
    EXPECT_NEAR(spin().f_difX, 4.95f, 1e-4f);
    EXPECT_NEAR(turned(at_release, yaw("display")), -4.95f, 1e-3f);
}

// --- rotateWrench, movePlay, moveObjectSwipe ---------------------------------------------------

TEST_F(SceneryTest, TheWrenchTurnsTwentyDegreesASecond) {
    enter([this](kvx::Engine& e) { make(e, "wrench").add<rotateWrench>(); });
    const float before = yaw("wrench");
    frames(50);
    EXPECT_NEAR(turned(before, yaw("wrench")), 20.0f, 1e-3f);
    // With the time scale at zero the frames still run but the wrench must stay where it is, so
    // its turn follows scaled time and not the frame count.
    engine().set_time_scale(0.0f);
    frames(10);
    EXPECT_NEAR(turned(before, yaw("wrench")), 20.0f, 1e-3f);
}

TEST_F(SceneryTest, TheBobbingObjectRisesAndFallsOverTwoSeconds) {
    enter([this](kvx::Engine& e) {
        // The starting height of 7 is meant to be lost: the bobbing sets the height outright,
        // between 0 and 1, and leaves x and z as they were.
        make(e, "bob").set_position({4.0f, 7.0f, -2.0f});
        find("bob")->add<movePlay>();
    });
    struct Moment {
        double time;
        float height;
    };
    // The scene's clock starts at the engine's time when it was built.
    const double start = engine().time().time;
    for (const Moment m : {Moment{0.5, 0.5f}, Moment{1.0, 1.0f}, Moment{1.5, 0.5f},
                           Moment{2.0, 0.0f}, Moment{2.24, 0.24f}}) {
        while (engine().time().time + 1e-9 < start + m.time) frames(1);
        // The height follows the engine's clock and not the time since the object was made. It
        // climbs from 0 to 1 in one second and falls back in the next, so a clock of 1.5 gives
        // 0.5.
        const float expected = kvx::ping_pong(static_cast<float>(engine().time().time), 1.0f);
        const kvx::Vec3 p = find("bob")->position();
        EXPECT_NEAR(p.y, expected, 1e-4f);
        EXPECT_FLOAT_EQ(p.x, 4.0f);
        EXPECT_FLOAT_EQ(p.z, -2.0f);
    }
    EXPECT_GE(find("bob")->position().y, 0.0f);
}

TEST_F(SceneryTest, ATapPutsTheSwipeObjectAtTheFingersX) {
    enter([this](kvx::Engine& e) {
        make(e, "slider").set_position({1.0f, 2.0f, 3.0f});
        find("slider")->add<moveObjectSwipe>();
    });
    kvx::Input& in = engine().input();
    // The object's x takes the touch position as it is, 300 pixels becoming x 300, with no
    // conversion to the scene's scale. Its y and z stay at 2 and 3.
    in.queue_touch(7, kvx::TouchPhase::Began, 300.0f, 100.0f);
    frames(1);
    EXPECT_EQ(find("slider")->position(), kvx::Vec3(300.0f, 2.0f, 3.0f));
    // Moving the same finger does nothing; only a new one does.
    in.queue_touch(7, kvx::TouchPhase::Moved, 900.0f, 100.0f);
    frames(1);
    EXPECT_FLOAT_EQ(find("slider")->position().x, 300.0f);
    in.queue_touch(8, kvx::TouchPhase::Began, 50.0f, 10.0f);
    frames(1);
    EXPECT_FLOAT_EQ(find("slider")->position().x, 50.0f);
}

// --- alarmLight --------------------------------------------------------------------------------

TEST_F(SceneryTest, TheAlarmLightBlinksAtItsSpeedAndStaysDarkAtZero) {
    const float speeds[] = {0.0f, 1.0f, 1.5f, 4.0f};
    enter([&](kvx::Engine& e) {
        for (float s : speeds) {
            // The speed's text form makes the names unique, and the loop below builds the same
            // text to find each light again, so both places must use the same conversion.
            const std::string n = std::to_string(s);
            kvx::Object& spot = make(e, "spot" + n);
            // Starting at 3 makes the zero speed a real case: the light has to be set to 0 and not
            // just left alone.
            spot.add<kvx::Light>().intensity = 3.0f;
            alarmLight& a = make(e, "alarm" + n).add<alarmLight>();
            a.spotAlarm = spot.ref();
            a.valueAlarm = s;
        }
    });
    float brightest[4] = {};
    // Twelve seconds in all. At speed 1 the light climbs to 6 in six seconds and falls back in the
    // next six; at speed 4 the full cycle takes three seconds.
    for (int i = 0; i < 600; ++i) {
        frames(1);
        const float t = static_cast<float>(engine().time().time);
        for (size_t k = 0; k < 4; ++k) {
            const float got =
                find("spot" + std::to_string(speeds[k]))->get<kvx::Light>()->intensity;
            EXPECT_NEAR(got, kvx::ping_pong(t * speeds[k], 6.0f), 1e-3f);
            EXPECT_GE(got, 0.0f);
            EXPECT_LE(got, 6.0f);
            brightest[k] = std::max(brightest[k], got);
        }
    }
    EXPECT_EQ(brightest[0], 0.0f);
    // At speed 4 the brightness moves by 0.08 a frame, so a sample may miss the peak of 6 slightly
    // but still lies above 5.9.
    EXPECT_GT(brightest[3], 5.9f);
}

TEST_F(SceneryTest, AnAlarmWithoutItsLightIsReportedOnce) {
    enter([this](kvx::Engine& e) { make(e, "alarm").add<alarmLight>(); });
    // Together with the frame run by enter the behaviour had several chances to complain, yet a
    // single line is expected.
    frames(5);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors().front(), "alarmLight: spotAlarm is not set");
}

// --- animDoorVault, vaulttest ------------------------------------------------------------------

std::shared_ptr<kvx::AnimationClip> clip(const char* name) {
    auto c = std::make_shared<kvx::AnimationClip>();
    c->name = name;
    c->length = 2.0f;
    // A quarter turn backwards about the up axis over the clip's two seconds, which lets a test
    // see from the object's angle whether the clip really ran.
    c->track("").key_euler(0.0f, {0.0f, 0.0f, 0.0f}).key_euler(2.0f, {0.0f, -90.0f, 0.0f});
    return c;
}

TEST_F(SceneryTest, TheVaultDoorPlaysItsClipAloneAndStopsBlocking) {
    enter([this](kvx::Engine& e) {
        kvx::Object& door = make(e, "vaultDoor");
        kvx::ClipPlayer& player = door.add<kvx::ClipPlayer>();
        player.add_clip(clip("Idle"));
        player.add_clip(clip("Take 001"));
        // Idle is already playing, so the check that it has stopped shows that the door clip
        // replaces it.
        player.play("Idle");
        kvx::Collider& box = kvx::add_box_collider(door, {0.2f, 1.5f, 1.5f});
        animDoorVault& v = make(e, "vault").add<animDoorVault>();
        v.vaultDoor = e.ref(player);
        v.boxCollDoor = e.ref(box);
    });
    kvx::ClipPlayer& player = *find("vaultDoor")->get<kvx::ClipPlayer>();
    EXPECT_TRUE(player.is_playing("Take 001"));
    EXPECT_FALSE(player.is_playing("Idle"));
    // As a trigger the collider still notices contact but no longer holds anything back. This has
    // already happened after the first frame, while the door is still opening.
    EXPECT_TRUE(find("vaultDoor")->get<kvx::Collider>()->is_trigger);
    frames(120);
    // 120 frames are 2.4 s, longer than the clip, so the door must stay in its last pose. An angle
    // of -90 is read back as 270.
    EXPECT_NEAR(find("vaultDoor")->euler().y, 270.0f, 0.5f);
}

TEST_F(SceneryTest, TheVaultAnimatorStartsTake001FromItsStart) {
    enter([this](kvx::Engine& e) {
        kvx::Object& vault = make(e, "vault");
        kvx::Animator& a = vault.add<kvx::Animator>();
        a.add_state("Closed", clip("Closed"), true);
        a.add_state("Take 001", clip("Take 001"), false);
        vault.add<vaulttest>();
        // This object lacks an animator on purpose and is the source of the single error expected
        // below; the vault beside it must work all the same.
        make(e, "bare").add<vaulttest>();
    });
    const vaulttest& v = *find("vault")->get<vaulttest>();
    // The test never sets animVault, so the behaviour must have found the animator on its own
    // object.
    ASSERT_TRUE(v.animVault);
    const kvx::AnimatorStateInfo state = v.animVault->current_state(0);
    EXPECT_TRUE(state.is_name("Take 001"));
    // One frame of 0.02 s in a two-second clip is 0.01 of its length, so anything below 0.05 means
    // that it began from the start.
    EXPECT_LT(state.normalized_time, 0.05f);
    EXPECT_EQ(errors(), std::vector<std::string>{"vaulttest: its object has no animator"});
}

// --- turnOffGodRay, turnOnParticle -------------------------------------------------------------

TEST_F(SceneryTest, RayAndParticleSwitchesActOnEveryEntryOfThePlayer) {
    enter([this](kvx::Engine& e) {
        kvx::Object& rays = make(e, "godsRays");
        make(e, "ray_zone").add<turnOffGodRay>().godsRays = rays.ref();
        kvx::Object& dust = make(e, "particleObject");
        dust.set_active(false);
        make(e, "dust_zone").add<turnOnParticle>().particleObject = dust.ref();
    });
    // Hands the contact straight to the zone's object, so no bodies or colliders are needed and
    // the tag alone tells who came in.
    auto enter_zone = [&](const char* zone, const char* tag) {
        engine().dispatch_trigger(*find(zone), kvx::TriggerContact{{}, {}, tag}, true);
    };
    struct Case {
        const char* zone;
        const char* target;
        bool resting;  // the target's state before the player comes
    };
    for (const Case c :
         {Case{"ray_zone", "godsRays", true}, Case{"dust_zone", "particleObject", false}}) {
        SCOPED_TRACE(c.zone);
        enter_zone(c.zone, "Enemy");
        EXPECT_EQ(find(c.target)->active_self(), c.resting);
        // The target is put back to its resting state after each entry, so the second round shows
        // that the zone acts again and does not use itself up.
        for (int entry = 0; entry < 2; ++entry) {
            enter_zone(c.zone, "Player");
            EXPECT_EQ(find(c.target)->active_self(), !c.resting);
            find(c.target)->set_active(c.resting);
        }
        EXPECT_TRUE(exists(c.zone));
    }
}

// --- colorChangeUItext -------------------------------------------------------------------------

TEST_F(SceneryTest, ThePressIsPassedOnToTheOtherButton) {
    int clicks = 0;
    // The label holds a reference to a button on another object, and the second label is left
    // without one to cover the unset field.
    enter([&](kvx::Engine& e) {
        kvx::Button& target = make(e, "Button_Play").add<kvx::Button>();
        target.on_click([&clicks] { ++clicks; });
        make(e, "label").add<colorChangeUItext>().currentButton = e.ref(target);
        make(e, "unset").add<colorChangeUItext>();
    });
    EXPECT_TRUE(engine().send_message(*find("label"), "ClickButton_ColorPressed"));
    EXPECT_EQ(clicks, 1);
    // With nothing to press, the message must leave the click count alone and report the unset
    // field, once.
    engine().send_message(*find("unset"), "ClickButton_ColorPressed");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(errors(), std::vector<std::string>{"colorChangeUItext: currentButton is not set"});
}

}  // namespace
