// The clip player: play modes, cross-fades, queued clips, once and looping clips, time scale,
// missing clips, and how poses land on the model's parts.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/anim/clip_player.h"

using namespace kvx;
using namespace anim_test;

namespace {

// Each test starts, fades or queues clips on one ClipPlayer, steps the engine by 1/64 s and checks
// clip times, weights and the local positions of the model's parts. Clips belong to layers, 0
// unless a test changes it: starting a clip stops or fades out others on its layer, or on every
// layer with StopAll. Queued clips wait until the playing ones complete. Slide and Lift move
// steadily, so a position tells the clip's time, while Left and Right stand still, so x tells the
// mix of their weights.
struct ClipPlayerTest : ModelFixture {
    ClipPlayer* player = nullptr;

    // The base setup creates the model, so it has to run before the player is added to it.
    void SetUp() override {
        ModelFixture::SetUp();
        player = &model->add<ClipPlayer>();
        // Arm x from 0 to 10 over 1 s, once.
        player->add_clip(slide("Slide", 1.0f, WrapMode::Once, Vec3(0), Vec3(10, 0, 0)));
        // Arm y from 0 to 20 over 2 s, looping.
        player->add_clip(slide("Lift", 2.0f, WrapMode::Loop, Vec3(0), Vec3(0, 20, 0)));
        // With only Left and Right playing, x is 10 times the weight of Right minus 10 times the
        // weight of Left.
        player->add_clip(hold("Left", 1.0f, WrapMode::Loop, Vec3(-10, 0, 0)));
        player->add_clip(hold("Right", 1.0f, WrapMode::Loop, Vec3(10, 0, 0)));
        engine.activate_pending();
    }
    // The state pointer is used unchecked here and in time(), so pass only names that were added
    // with add_clip.
    float weight(const char* name) { return player->state(name)->weight; }
    float time(const char* name) { return player->state(name)->time; }
};

// Starts a clip from its frame hook, before the player's after_frame.
class StartsInFrame : public Behaviour {
public:
    KVX_BEHAVIOUR(StartsInFrame)
    Ref<ClipPlayer> player;
    void frame() override {
        // The check makes the clip start once instead of asking for it again on each frame.
        if (!player->is_playing("Right")) player->play("Right");
    }
};

}  // namespace

TEST_F(ClipPlayerTest, OnceClipPlaysToItsEndThenStopsLeavingTheLastFrame) {
    EXPECT_FLOAT_EQ(player->clip_length("Slide"), 1.0f);
    EXPECT_FALSE(player->is_playing());
    player->play("Slide");
    frames(32);
    EXPECT_TRUE(player->is_playing("Slide"));
    EXPECT_FLOAT_EQ(arm->local_position().x, 5.0f);
    // One frame before the end the clip must still count as playing; the next frame reaches 1 s
    // and stops it.
    frames(31);  // 63/64 s
    EXPECT_TRUE(player->is_playing("Slide"));
    frames(1);  // 1 s: the end
    EXPECT_FALSE(player->is_playing("Slide"));
    EXPECT_FALSE(player->is_playing());
    EXPECT_FLOAT_EQ(arm->local_position().x, 10.0f);
    EXPECT_FALSE(player->state("Slide")->enabled);
    EXPECT_EQ(time("Slide"), 0.0f);  // rewound
    frames(10);
    EXPECT_FLOAT_EQ(arm->local_position().x, 10.0f);  // nothing moves it back
    // Played again, it starts from the beginning.
    player->play("Slide");
    frames(16);
    EXPECT_FLOAT_EQ(arm->local_position().x, 2.5f);
}

TEST_F(ClipPlayerTest, LoopingClipStartsOverAndKeepsPlaying) {
    player->play("Lift");
    // 2.5 s in a 2 s loop is 0.5 s into the second cycle. The reported time wraps, and y is 0.5 /
    // 2 * 20 = 5.
    frames(160);  // 2.5 s
    EXPECT_TRUE(player->is_playing("Lift"));
    EXPECT_FLOAT_EQ(time("Lift"), 0.5f);
    EXPECT_FLOAT_EQ(arm->local_position().y, 5.0f);
}

TEST_F(ClipPlayerTest, SwitchingALoopToOnceEndsTheCurrentCycle) {
    player->play("Lift");
    frames(160);  // 0.5 s into the third cycle
    // The clip must run on from its place in the current cycle. Measured by total play time, 2.5 s
    // would already be past the 2 s length and it would stop at once.
    player->set_wrap("Lift", WrapMode::Once);
    frames(95);  // 1.5 s less one frame
    EXPECT_TRUE(player->is_playing("Lift"));
    frames(1);
    EXPECT_FALSE(player->is_playing("Lift"));
    // The arm ends on the clip's last frame, not back at the start of the loop.
    EXPECT_FLOAT_EQ(arm->local_position().y, 20.0f);
}

TEST_F(ClipPlayerTest, PlayModesStopTheSameLayerOrEverything) {
    player->state("Lift")->layer = 1;
    struct Case {
        PlayMode mode;
        bool lift_still_plays;
        bool left_still_plays;
    };
    for (const Case c :
         {Case{PlayMode::StopSameLayer, true, false}, Case{PlayMode::StopAll, false, false}}) {
        // Clears what the previous case left playing, so both cases begin alike.
        player->stop();
        player->play("Lift");
        player->play("Left");
        // Left was started after Lift, so this also confirms that a default play leaves other
        // layers alone before the mode under test is applied.
        ASSERT_TRUE(player->is_playing("Lift"));
        player->play("Slide", c.mode);
        EXPECT_EQ(player->is_playing("Lift"), c.lift_still_plays);
        EXPECT_EQ(player->is_playing("Left"), c.left_still_plays);
        EXPECT_TRUE(player->is_playing("Slide"));
        EXPECT_EQ(weight("Slide"), 1.0f);  // no fade
    }
}

TEST_F(ClipPlayerTest, PlayingAClipThatPlaysGoesOnWithoutRewinding) {
    player->play("Lift");
    frames(32);
    // The second play is ignored while the clip runs: the time is 32 + 1 frames, not 1.
    player->play("Lift");
    frames(1);
    EXPECT_FLOAT_EQ(time("Lift"), 33.0f / 64.0f);
}

TEST_F(ClipPlayerTest, CrossFadeMovesWeightsLinearlyOverTheFadeLength) {
    player->play("Left");
    frames(1);
    player->cross_fade("Right", 0.5f);
    // Half of the 32-frame fade: one weight falls from 1 to 0.5 while the other rises from 0 to
    // 0.5.
    frames(16);  // 0.25 s
    EXPECT_FLOAT_EQ(weight("Left"), 0.5f);
    EXPECT_FLOAT_EQ(weight("Right"), 0.5f);
    EXPECT_NEAR(arm->local_position().x, 0.0f, 1e-5f);
    frames(8);  // 0.375 s
    EXPECT_FLOAT_EQ(weight("Right"), 0.75f);
    // 0.75 * 10 + 0.25 * -10 = 5.
    EXPECT_NEAR(arm->local_position().x, 5.0f, 1e-5f);
    frames(8);  // 0.5 s: Left has faded out and stopped
    EXPECT_FLOAT_EQ(weight("Right"), 1.0f);
    EXPECT_FALSE(player->is_playing("Left"));
    EXPECT_FLOAT_EQ(arm->local_position().x, 10.0f);
}

TEST_F(ClipPlayerTest, CrossFadeInSameLayerModeLeavesOtherLayersPlaying) {
    player->state("Lift")->layer = 1;
    player->play("Lift");
    player->play("Left");
    player->cross_fade("Right", 0.25f);  // same layer by default
    // Twice the 16 frames the fade needs, so Left has certainly gone out. Lift is on layer 1 and
    // is not touched.
    frames(32);
    EXPECT_TRUE(player->is_playing("Lift"));
    EXPECT_FALSE(player->is_playing("Left"));
    // StopAll reaches across layers, so Lift fades out as well as Right. 16 frames are exactly the
    // 0.25 s of the fade.
    player->cross_fade("Slide", 0.25f, PlayMode::StopAll);
    frames(16);
    EXPECT_FALSE(player->is_playing("Lift"));
    EXPECT_FALSE(player->is_playing("Right"));
}

TEST_F(ClipPlayerTest, CrossFadingToThePlayingClipKeepsItPlayingWithoutRestart) {
    player->play("Lift");
    frames(32);
    // Asked again on every frame, as a run message on every physics step does.
    for (int i = 0; i < 10; ++i) {
        player->cross_fade("Lift", 0.2f);
        frames(1);
    }
    EXPECT_TRUE(player->is_playing("Lift"));
    // 32 + 10 frames: none of the ten requests rewound the clip, and its weight stayed at 1.
    EXPECT_FLOAT_EQ(time("Lift"), 42.0f / 64.0f);
    EXPECT_FLOAT_EQ(weight("Lift"), 1.0f);
}

TEST_F(ClipPlayerTest, RepeatedCrossFadesStillFinish) {
    // Each request keeps the same rate, so the old clip really goes out and stops.
    player->play("Left");
    // A 0.2 s fade takes 12.8 frames, so 13 are enough. If each request spread the remaining
    // weight over a new 0.2 s, Left would keep shrinking without reaching 0.
    for (int i = 0; i < 13; ++i) {
        player->cross_fade("Right", 0.2f);
        frames(1);
    }
    EXPECT_FALSE(player->is_playing("Left"));
    EXPECT_FLOAT_EQ(weight("Right"), 1.0f);
}

TEST_F(ClipPlayerTest, CrossFadingBackToAFadingClipResumesItWhereItIs) {
    player->play("Lift");
    frames(32);
    player->cross_fade("Left", 0.5f);
    frames(16);
    EXPECT_FLOAT_EQ(weight("Lift"), 0.5f);
    // Lift climbs from 0.5 at the rate of a full 0.5 s fade, so the missing half takes 16 frames.
    player->cross_fade("Lift", 0.5f);
    frames(16);
    EXPECT_TRUE(player->is_playing("Lift"));
    EXPECT_FLOAT_EQ(weight("Lift"), 1.0f);
    // The clip's time also advances while it fades out: 32 + 16 + 16 frames are 1 s.
    EXPECT_FLOAT_EQ(time("Lift"), 1.0f);  // 64 frames of play, never rewound
}

TEST_F(ClipPlayerTest, QueuedCrossFadeStartsWhenThePlayingOnceClipCompletes) {
    player->play("Slide");
    // The request only goes into the queue. Right starts when Slide completes, which is on frame
    // 64.
    player->cross_fade_queued("Right", 0.25f);
    EXPECT_EQ(player->queued_count(), 1u);
    EXPECT_FALSE(player->is_playing("Right"));
    frames(63);
    EXPECT_FALSE(player->is_playing("Right"));
    frames(1);  // Slide ends; Right starts fading in
    EXPECT_FALSE(player->is_playing("Slide"));
    EXPECT_TRUE(player->is_playing("Right"));
    EXPECT_EQ(player->queued_count(), 0u);
    // Slide ends at 10 and Right holds 10, so the arm must not dip at the hand-over, even though
    // Right has barely begun to fade in.
    EXPECT_FLOAT_EQ(arm->local_position().x, 10.0f);
    frames(16);
    EXPECT_TRUE(player->is_playing("Right"));
    EXPECT_FLOAT_EQ(arm->local_position().x, 10.0f);
}

TEST_F(ClipPlayerTest, QueuedClipsStartOneAfterAnother) {
    // Jump up, fall down, then run: each starts when the one before completes.
    player->add_clip(hold("Up", 0.5f, WrapMode::Once, Vec3(0, 1, 0)));
    player->add_clip(hold("Down", 0.5f, WrapMode::Once, Vec3(0, 2, 0)));
    player->cross_fade("Up", 0.2f, PlayMode::StopAll);
    player->cross_fade_queued("Down", 0.2f, QueueMode::CompleteOthers, PlayMode::StopAll);
    player->cross_fade_queued("Right", 0.2f, QueueMode::CompleteOthers, PlayMode::StopAll);
    // Up lasts 32 frames, so this is one frame before its end.
    frames(31);
    EXPECT_TRUE(player->is_playing("Up"));
    EXPECT_FALSE(player->is_playing("Down"));
    frames(1);
    EXPECT_FALSE(player->is_playing("Up"));
    EXPECT_TRUE(player->is_playing("Down"));
    // One completion releases one entry: Right has to wait for Down, although it was queued while
    // Up was playing.
    EXPECT_FALSE(player->is_playing("Right"));
    frames(32);
    EXPECT_FALSE(player->is_playing("Down"));
    EXPECT_TRUE(player->is_playing("Right"));
    // Right loops, so it is still playing long after its first cycle.
    frames(64);
    EXPECT_TRUE(player->is_playing("Right"));
    EXPECT_FLOAT_EQ(arm->local_position().x, 10.0f);
}

TEST_F(ClipPlayerTest, QueuedPlayWaitsBehindALoopUntilItStops) {
    player->play("Lift");
    player->play_queued("Slide");
    // 5 s are two and a half cycles of Lift. A loop does not complete by itself, so the queue
    // stays blocked.
    frames(320);
    EXPECT_FALSE(player->is_playing("Slide"));
    // Stopping a clip by name leaves the queue in place, which is what lets Slide start next.
    player->stop("Lift");
    frames(1);  // starts at the end of this frame's step, from its beginning
    EXPECT_TRUE(player->is_playing("Slide"));
    frames(16);
    EXPECT_FLOAT_EQ(arm->local_position().x, 2.5f);
}

TEST_F(ClipPlayerTest, QueuedPlayWithNothingPlayingStartsAtOnce) {
    // With nothing to wait for, the clip starts inside the call and is playing before any frame
    // has run.
    player->play_queued("Slide");
    EXPECT_TRUE(player->is_playing("Slide"));
    frames(16);
    EXPECT_FLOAT_EQ(arm->local_position().x, 2.5f);
}

TEST_F(ClipPlayerTest, PlayNowStartsASecondCopyFromTheBeginning) {
    player->play("Slide");
    frames(32);
    // PlayNow runs a separate copy. state() still returns the original, now disabled, while
    // is_playing() also counts the copy under the same name.
    player->play_queued("Slide", QueueMode::PlayNow);
    EXPECT_TRUE(player->is_playing("Slide"));
    EXPECT_FALSE(player->state("Slide")->enabled);  // the first run was stopped (same layer)
    frames(16);
    EXPECT_FLOAT_EQ(arm->local_position().x, 2.5f);
    // 16 + 48 frames are the copy's full 1 s, after which nothing is left playing.
    frames(48);
    EXPECT_FALSE(player->is_playing("Slide"));
    EXPECT_FALSE(player->is_playing());
}

TEST_F(ClipPlayerTest, StopEndsEverythingAndEmptiesTheQueue) {
    player->state("Lift")->layer = 1;
    player->play("Lift");
    player->play("Slide");
    player->cross_fade_queued("Right");
    // Stopping one clip by name must not disturb Lift on its own layer.
    player->stop("Slide");
    EXPECT_TRUE(player->is_playing("Lift"));
    player->play("Slide");
    // Without a name, stop() ends the clips on both layers and drops the queued Right, so nothing
    // starts during the 100 frames that follow.
    player->stop();
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(player->queued_count(), 0u);
    frames(100);
    EXPECT_FALSE(player->is_playing());
}

TEST_F(ClipPlayerTest, RewindPutsTheTimeBackWhilePlaying) {
    player->play("Lift");
    frames(32);
    player->rewind("Lift");
    EXPECT_TRUE(player->is_playing("Lift"));
    frames(16);
    // 16 frames counted from 0; without the rewind the time would be 0.75.
    EXPECT_FLOAT_EQ(time("Lift"), 0.25f);
}

TEST_F(ClipPlayerTest, TimeScaleZeroFreezesTimesAndFades) {
    player->play("Left");
    player->cross_fade("Right", 0.5f);
    // Half of the 32-frame fade is done when time freezes, and the other half must still be there
    // when it resumes.
    frames(16);
    engine.set_time_scale(0.0f);
    frames(30);
    EXPECT_FLOAT_EQ(weight("Right"), 0.5f);
    EXPECT_FLOAT_EQ(time("Right"), 0.25f);
    EXPECT_TRUE(player->is_playing("Left"));
    engine.set_time_scale(1.0f);
    frames(16);
    EXPECT_FALSE(player->is_playing("Left"));
}

TEST_F(ClipPlayerTest, MissingClipWritesOneErrorLineAndChangesNothing) {
    player->play("Lift");
    frames(8);
    const size_t before = error_lines();
    EXPECT_FALSE(player->play("Jump"));
    // The name is looked up before anything is stopped: despite StopAll, Lift must go on playing
    // at full weight.
    EXPECT_FALSE(player->cross_fade("Jump", 0.2f, PlayMode::StopAll));
    EXPECT_FALSE(player->cross_fade_queued("Jump"));
    EXPECT_FALSE(player->is_playing("Jump"));
    EXPECT_EQ(player->clip_length("Jump"), 0.0f);
    // The five calls with the missing name share one error line, so asking on each frame would not
    // flood the log.
    EXPECT_EQ(error_lines(), before + 1);
    EXPECT_TRUE(engine.log().contains("Animation clip \"Jump\" not found on \"Model\""));
    EXPECT_TRUE(player->is_playing("Lift"));
    EXPECT_EQ(weight("Lift"), 1.0f);
    EXPECT_EQ(player->queued_count(), 0u);
}

TEST_F(ClipPlayerTest, ClipStartedInAFrameHookShowsTheSameFrame) {
    Object& director = engine.create_object("Director");
    // The director starts the clip in its frame hook, and the player poses the model afterwards in
    // the same frame. If the player posed first, the arm would show the clip one frame late.
    director.add<StartsInFrame>().player = model->get_ref<ClipPlayer>();
    engine.activate_pending();
    frames(1);
    EXPECT_TRUE(player->is_playing("Right"));
    EXPECT_FLOAT_EQ(arm->local_position().x, 10.0f);
}

TEST_F(ClipPlayerTest, HigherLayerOverridesTheSamePart) {
    player->state("Right")->layer = 1;
    player->play("Left");
    player->play("Right");
    frames(1);
    EXPECT_FLOAT_EQ(arm->local_position().x, 10.0f);
    // Weights can be set directly. The upper layer takes its share and leaves the rest to the
    // layer below.
    player->state("Right")->weight = 0.25f;
    frames(1);
    EXPECT_FLOAT_EQ(arm->local_position().x, -5.0f);  // 0.25 * 10 + 0.75 * -10
}

TEST_F(ClipPlayerTest, PartsAreFoundAtAnyDepthAndTheRootByAnEmptyName) {
    // Hand sits under Arm, so a lookup among the model's direct children would not find it.
    player->add_clip(hold("Grip", 1.0f, WrapMode::Loop, Vec3(0, 0, 3), "Hand"));
    player->add_clip(hold("Hop", 1.0f, WrapMode::Loop, Vec3(0, 4, 0), ""));
    // On a shared layer, starting Hop would stop Grip.
    player->state("Hop")->layer = 1;
    player->play("Grip");
    player->play("Hop");
    frames(1);
    EXPECT_EQ(hand->local_position(), Vec3(0, 0, 3));
    EXPECT_EQ(model->local_position(), Vec3(0, 4, 0));
    // A part that goes away is skipped.
    engine.destroy(*hand);
    frames(2);
    EXPECT_EQ(model->local_position(), Vec3(0, 4, 0));
}

TEST_F(ClipPlayerTest, PlaysItsDefaultClipWhenEnabled) {
    Object& other = engine.create_object("Other");
    engine.create_object("Arm", &other);
    auto& auto_player = other.add<ClipPlayer>();
    auto_player.add_clip(hold("Idle", 1.0f, WrapMode::Loop, Vec3(1, 2, 3)));
    // Set before the pending objects are activated, because that is when the player starts its
    // clip; no play call or frame is needed.
    auto_player.play_automatically = true;
    engine.activate_pending();
    EXPECT_TRUE(auto_player.is_playing("Idle"));
    frames(1);
    EXPECT_EQ(other.children()[0]->local_position(), Vec3(1, 2, 3));
    // Both models have a part named Arm. Each player looks for parts under its own object, so this
    // one must stay where it was.
    EXPECT_EQ(arm->local_position(), Vec3(0));  // the other model's arm is its own
}
