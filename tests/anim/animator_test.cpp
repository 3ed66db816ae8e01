// The state-machine animator: default state, play at a normalised time, cross-fades (also
// interrupted ones), trigger, exit-time and any-state transitions, layers, missing names.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/anim/animator.h"

using namespace kvx;
using namespace anim_test;

namespace {

using Op = AnimatorCondition::Op;

// Each test drives one Animator on the fixture's model, steps the engine by frames of 1/64 s and
// reads the result in two ways: the state info the animator reports and the local x of the Arm
// part. Setup gives the states different x values, so a single number shows which state poses the
// arm or how two are mixed. Tests add their own parameters, transitions and layers on top of the
// three shared states, and most expected values follow from the number of frames stepped.
struct AnimatorTest : ModelFixture {
    Animator* animator = nullptr;

    // The base setup has to run first, because it creates the model the animator is added to. Idle
    // must stay the first state added: the tests rely on the animator starting there without a
    // play call.
    void SetUp() override {
        ModelFixture::SetUp();
        animator = &model->add<Animator>();
        // Arm x: Idle holds -10, Run holds 10, Shoot goes 0 -> 8 over 0.5 s and holds.
        animator->add_state("Idle", hold("Idle", 1.0f, WrapMode::Loop, Vec3(-10, 0, 0)), true);
        animator->add_state("Run", hold("Run", 0.5f, WrapMode::Loop, Vec3(10, 0, 0)), true);
        // The last argument says whether the state loops. Shoot does not, so its pose stays at x 8
        // once its normalised time passes 1.
        animator->add_state("Shoot", slide("Shoot", 0.5f, WrapMode::Once, Vec3(0), Vec3(8, 0, 0)),
                            false);
        engine.activate_pending();
    }
    float x() const { return arm->local_position().x; }
    // Returns a snapshot by value, so it has to be asked for again after each step. Without a
    // layer argument it reports the base layer.
    AnimatorStateInfo now() const { return animator->current_state(); }
};

}  // namespace

TEST_F(AnimatorTest, StartsInTheFirstStateAndPlaysAStateAtANormalisedTime) {
    EXPECT_TRUE(now().is_name("Idle"));
    frames(1);
    EXPECT_FLOAT_EQ(x(), -10.0f);

    // The arguments after the name are the layer and the normalised start time: 0.5 of a 0.5 s
    // clip is 0.25 s in.
    animator->play("Shoot", -1, 0.5f);
    EXPECT_TRUE(now().is_name("Shoot"));
    EXPECT_FLOAT_EQ(now().normalized_time, 0.5f);
    // Poses the arm at the current time without advancing it, so halfway from 0 to 8 gives exactly
    // 4.
    animator->sample();
    EXPECT_FLOAT_EQ(x(), 4.0f);
    // 8 frames are 0.125 s, a quarter of the 0.5 s clip: 0.5 + 0.25 = 0.75, and 0.75 * 8 = 6.
    frames(8);
    EXPECT_FLOAT_EQ(now().normalized_time, 0.75f);
    EXPECT_FLOAT_EQ(x(), 6.0f);
    // Without a time, the state that plays goes on.
    animator->play("Shoot");
    // Another 0.25 s adds 0.5. Normalised time counts on past 1 even though the pose stops at the
    // end of the clip.
    frames(16);
    EXPECT_FLOAT_EQ(now().normalized_time, 1.25f);
    EXPECT_FLOAT_EQ(x(), 8.0f);  // a state that does not loop holds its last frame
    // Normalised time 0: from its start again.
    animator->play("Shoot", -1, 0.0f);
    animator->sample();
    EXPECT_FLOAT_EQ(x(), 0.0f);
}

TEST_F(AnimatorTest, CrossFadeBlendsOverItsDuration) {
    frames(1);
    // The fixed variant takes its duration in seconds, so this fade lasts 32 frames. Until it
    // ends, Idle stays the current state and Run is reported as the next one.
    animator->cross_fade_fixed("Run", 0.5f);
    EXPECT_TRUE(animator->in_transition());
    EXPECT_TRUE(animator->next_state().is_name("Run"));
    // Halfway through the fade the weights are equal: 0.5 * -10 + 0.5 * 10 = 0.
    frames(16);
    EXPECT_NEAR(x(), 0.0f, 1e-5f);
    frames(16);
    EXPECT_FALSE(animator->in_transition());
    EXPECT_TRUE(now().is_name("Run"));
    EXPECT_FLOAT_EQ(now().normalized_time, 1.0f);  // Run began with the fade: 0.5 s of 0.5
    EXPECT_FLOAT_EQ(x(), 10.0f);

    // Normalised duration: a share of the state being left (Run, 0.5 s): 0.5 -> 0.25 s.
    animator->cross_fade("Idle", 0.5f);
    frames(8);
    EXPECT_NEAR(x(), 0.0f, 1e-5f);
    frames(8);
    EXPECT_TRUE(now().is_name("Idle"));
    EXPECT_FALSE(animator->in_transition());
}

// A request for the current state is dropped. Idle reaches 0.5 after 32 frames in total; a restart
// at frame 16 would have left it at 0.25.
TEST_F(AnimatorTest, CrossFadeToTheStateThatPlaysChangesNothing) {
    frames(16);
    animator->cross_fade("Idle", 0.2f);
    EXPECT_FALSE(animator->in_transition());
    frames(16);
    EXPECT_FLOAT_EQ(now().normalized_time, 0.5f);
    // Nor does asking again for the state already faded to.
    animator->cross_fade_fixed("Run", 0.5f);
    frames(8);
    animator->cross_fade_fixed("Run", 0.5f);
    // 8 + 8 frames are half of the 32-frame fade, hence x 0. If the second request had started the
    // fade over, x would still be below 0.
    frames(8);
    EXPECT_NEAR(x(), 0.0f, 1e-5f);
}

TEST_F(AnimatorTest, InterruptedCrossFadeStartsFromTheMixAsItStood) {
    animator->cross_fade_fixed("Run", 0.5f);
    frames(16);
    ASSERT_NEAR(x(), 0.0f, 1e-5f);
    // The interrupted target, Run, becomes the current state, while the pose being left is the
    // frozen mix at x 0, not Run's own 10.
    animator->cross_fade_fixed("Shoot", 0.5f, -1, 1.0f);  // Shoot at its end: x 8
    EXPECT_TRUE(now().is_name("Run"));
    EXPECT_TRUE(animator->next_state().is_name("Shoot"));
    animator->sample();
    EXPECT_NEAR(x(), 0.0f, 1e-5f);  // no jump
    frames(16);
    EXPECT_NEAR(x(), 4.0f, 1e-5f);  // half of the frozen 0 and half of Shoot's 8
    frames(16);
    EXPECT_TRUE(now().is_name("Shoot"));
    EXPECT_FLOAT_EQ(x(), 8.0f);
}

TEST_F(AnimatorTest, TriggerTakesItsTransitionAndIsUsedUp) {
    animator->add_parameter("fly", ParameterType::Trigger);
    animator->add_parameter("land", ParameterType::Trigger);
    // The fields are source, target, conditions, whether to wait for an exit time, that exit time,
    // and the fade duration. With the flag false the 1.0f is ignored, so the trigger works long
    // before Idle finishes a cycle.
    animator->add_transition({"Idle", "Run", {{"fly"}}, false, 1.0f, 0.25f});
    animator->add_transition({"Run", "Idle", {{"land"}}, false, 1.0f, 0.0f});
    frames(4);
    EXPECT_TRUE(now().is_name("Idle"));

    animator->set_trigger("fly");
    EXPECT_TRUE(animator->get_bool("fly"));
    frames(1);
    EXPECT_TRUE(animator->in_transition());
    // The trigger is cleared when the transition starts, not when its fade ends.
    EXPECT_FALSE(animator->get_bool("fly"));
    frames(16);
    EXPECT_TRUE(now().is_name("Run"));

    // A trigger no transition can use yet stays set until one can.
    animator->play("Idle");
    animator->set_trigger("land");
    frames(10);
    EXPECT_TRUE(now().is_name("Idle"));
    EXPECT_TRUE(animator->get_bool("land"));
    // Without this reset the pending trigger would send Run back to Idle as soon as Run was
    // played.
    animator->reset_trigger("land");
    animator->play("Run");
    frames(2);
    EXPECT_TRUE(now().is_name("Run"));
    animator->set_trigger("land");
    // A duration of 0 completes the transition within the frame that takes it.
    frames(1);
    EXPECT_TRUE(now().is_name("Idle"));
}

TEST_F(AnimatorTest, ExitTimeTransitionsWaitForTheStateAndItsConditions) {
    animator->add_parameter("armed", ParameterType::Bool);
    // With no conditions, the exit time alone decides when the state is left.
    animator->add_transition({"Shoot", "Idle", {}, true, 1.0f, 0.0f});
    animator->add_transition({"Run", "Shoot", {{"armed", Op::If}}, true, 2.0f, 0.0f});
    animator->play("Shoot", -1, 0.0f);
    // 31/64 s is normalised time 0.969, one frame short of the exit time.
    frames(31);
    EXPECT_TRUE(now().is_name("Shoot"));
    frames(1);  // normalised time 1
    EXPECT_TRUE(now().is_name("Idle"));
    EXPECT_FLOAT_EQ(x(), -10.0f);

    animator->play("Run", -1, 0.0f);
    frames(64);  // two cycles done, but not armed
    EXPECT_TRUE(now().is_name("Run"));
    // The exit time is a lower bound, not a single moment: at normalised time 2 and beyond, the
    // transition goes as soon as its condition holds.
    animator->set_bool("armed", true);
    frames(1);
    EXPECT_TRUE(now().is_name("Shoot"));
}

TEST_F(AnimatorTest, AnyStateTransitionsTestFloatsAndIntsAndDoNotReenter) {
    animator->add_parameter("speed", ParameterType::Float);
    animator->add_parameter("ammo", ParameterType::Int, 3);
    // An empty source name makes the transition available from any state.
    AnimatorTransition to_run{"", "Run", {{"speed", Op::Greater, 0.5f}}, false, 1.0f, 0.0f};
    animator->add_transition(to_run);
    animator->add_transition({"Run", "Idle", {{"speed", Op::Less, 0.1f}}, false, 1.0f, 0.0f});
    // Both conditions must hold. Speed is below 0.1 from time to time in this test, but ammo
    // starts at 3, which keeps Shoot out until ammo changes.
    animator->add_transition(
        {"", "Shoot", {{"ammo", Op::NotEqual, 3.0f}, {"speed", Op::Less, 0.1f}}, false, 1, 0});
    animator->set_float("speed", 0.8f);
    frames(1);
    EXPECT_TRUE(now().is_name("Run"));
    // Speed still satisfies the any-state transition into Run here. Re-entering on each frame
    // would hold the time near 0 instead of letting it reach 0.25 s of 0.5 s.
    frames(16);
    EXPECT_TRUE(now().is_name("Run"));
    EXPECT_FLOAT_EQ(now().normalized_time, 0.5f);  // not started over every frame
    animator->set_float("speed", 0.0f);
    frames(1);
    EXPECT_TRUE(now().is_name("Idle"));
    animator->set_integer("ammo", 2);
    EXPECT_EQ(animator->get_integer("ammo"), 2);
    frames(1);
    EXPECT_TRUE(now().is_name("Shoot"));
}

TEST_F(AnimatorTest, HigherLayerMixesOverTheBaseByItsWeight) {
    // The returned index addresses the layer in later calls; the second argument is its weight.
    const int upper = animator->add_layer("Upper", 0.5f);
    // As the first state on its layer, Aim plays without being asked to.
    animator->add_state("Aim", hold("Aim", 1.0f, WrapMode::Loop, Vec3(30, 0, 0)), true, upper);
    frames(1);
    EXPECT_FLOAT_EQ(x(), 10.0f);  // 0.5 * 30 + 0.5 * -10
    animator->set_layer_weight(upper, 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(x(), -10.0f);
    // Layer -1 finds the state on the layer that has it.
    animator->set_layer_weight(upper, 1.0f);
    animator->add_state("Lower", hold("Lower", 1.0f, WrapMode::Loop, Vec3(40, 0, 0)), true, upper);
    // Only the upper layer changes state. At weight 1 it hides the base completely, so x is 40
    // although Idle still plays below.
    animator->play("Lower");
    frames(1);
    EXPECT_TRUE(animator->current_state(upper).is_name("Lower"));
    EXPECT_TRUE(now().is_name("Idle"));
    EXPECT_FLOAT_EQ(x(), 40.0f);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesAndResetGoesBackToTheStart) {
    animator->play("Run", -1, 0.0f);
    frames(8);
    engine.set_time_scale(0.0f);
    frames(20);
    EXPECT_FLOAT_EQ(now().normalized_time, 0.25f);
    engine.set_time_scale(1.0f);
    // Doubled speed makes 8 frames count as 0.25 s, half of Run's clip: 0.25 + 0.5 = 0.75.
    animator->speed = 2.0f;
    frames(8);
    EXPECT_FLOAT_EQ(now().normalized_time, 0.75f);
    // Takes effect at once, with no frame in between.
    animator->reset();
    EXPECT_TRUE(now().is_name("Idle"));
    EXPECT_EQ(now().normalized_time, 0.0f);
}

TEST_F(AnimatorTest, MissingStatesAndParametersWriteOneErrorLineEach) {
    animator->add_parameter("fly", ParameterType::Trigger);
    frames(4);
    const size_t before = error_lines();
    animator->play("Gun_shoot", -1, 0.0f);
    animator->cross_fade("Gun_shoot", 0.2f);
    animator->set_trigger("_Run_");
    animator->set_trigger("_Run_");
    animator->set_bool("fly", true);  // a trigger, not a bool
    // Five calls give three lines: one for the missing state, one for the missing parameter and
    // one for the wrong parameter type. Repeating a missing name adds nothing.
    EXPECT_EQ(error_lines(), before + 3);
    EXPECT_TRUE(engine.log().contains("Animator state \"Gun_shoot\" not found on \"Model\""));
    EXPECT_TRUE(engine.log().contains("Animator parameter \"_Run_\" not found on \"Model\""));
    EXPECT_TRUE(now().is_name("Idle"));
    EXPECT_FALSE(animator->in_transition());
    EXPECT_FALSE(animator->get_bool("fly"));
}
