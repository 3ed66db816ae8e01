// The level animation controllers of the fourteen character models: idle, run and the jump
// forms, on the real models standing on a floor.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "animation_fixture.h"

using namespace chars_test;
using content::CharacterModel;
using Clips = std::set<std::string>;

namespace {

// What the family must do, member by member. `jump_*` are the clips playing at 0.3 s and 0.6 s
// after take-off (the 0.2 s fades done) and once landed; the hopper's jump lasts 0.8 s.
struct Member {
    // Compared with class_name() and also used as the test's name suffix, so it must be unique and
    // hold only characters that GoogleTest accepts in names.
    const char* controller;
    CharacterModel model;
    const char* idle;
    const char* run;
    // Says whether Move_Run leaves clips on other layers alone or stops them too.
    kvx::PlayMode run_mode;
    // When false, the clip sets below stay empty and unread, because jumpers() leaves the member
    // out.
    bool has_jump;
    // Each set is compared whole, so a clip that is still fading out fails the check just as a
    // missing one does.
    Clips run_jump_early, run_jump_late, run_jump_landed;
    Clips stand_jump_early, stand_jump_late, stand_jump_landed;
};

constexpr auto kSame = kvx::PlayMode::StopSameLayer;
constexpr auto kAll = kvx::PlayMode::StopAll;

// The monsters accept Move_Jump but show no clip for it: whichever ground clip was playing, run or
// idle, goes on through the air and after landing.
Member monster(const char* controller, CharacterModel model, const char* idle, const char* run) {
    return {controller, model, idle, run, kSame, true, {run}, {run}, {run}, {idle}, {idle}, {idle}};
}

const std::vector<Member>& members() {
    // clang-format off
    static const std::vector<Member> table{
        // Each member: its clips and Move_Run mode, then the clips playing 0.3 s and 0.6 s after
        // taking off from a run and once landed, then the same from a stand.
        {"animationsDog", CharacterModel::Dog, "StandIdleLong", "Run", kSame, true,
         {"Jump"}, {"Jump"}, {"Run"},
         {"Jump"}, {"Jump"}, {"StandIdleLong"}},
        {"animationsFox", CharacterModel::Fox, "Fox_Skeleton|Fox_Idle", "Fox_Skeleton|Fox_Run", kSame, true,
         {"Fox_Skeleton|Fox_Jump_Up"}, {"Fox_Skeleton|Fox_Jump_Up"}, {"Fox_Skeleton|Fox_Run"},
         {"Fox_Skeleton|Fox_Jump_Up"}, {"Fox_Skeleton|Fox_Fall_Down"}, {"Fox_Skeleton|Fox_Idle"}},
        {"animationsKivex", CharacterModel::Kivexr, "idle", "run", kAll, true,
         {"jump"}, {"jump"}, {"run"},
         {"jump"}, {"jump"}, {"idle"}},
        monster("animationsMonster1", CharacterModel::Monster1, "Q-Mon1|Q-Mon_1 Idle", "Q-Mon1|Q-Mon_1 Run"),
        monster("animationsMonster2", CharacterModel::Monster2, "Q-Mon2|Q-Mon_2 Idle", "Q-Mon2|Q-Mon_2 Run"),
        monster("animationsMonster3", CharacterModel::Monster3, "Q-Mon5|Q-Mon_5 Idle", "Q-Mon5|Q-Mon_5 Run"),
        monster("animationsMonster4", CharacterModel::Monster4, "Q-Mon4|Q-Mon_4 Idle", "Q-Mon4|Q-Mon_4 Run"),
        monster("animationsMonster5", CharacterModel::Monster5, "Q-Mon3|Q-Mon_3 Idle", "Q-Mon3|Q-Mon_3 Run"),
        monster("animationsMonster6", CharacterModel::Monster6, "Q-Mon9|Q-Mon_9 Idle", "Q-Mon9|Q-Mon_9 Run"),
        monster("animationsMonster7", CharacterModel::Monster7, "Q-Mon7|Q-Mon_7 Idle", "Q-Mon7|Q-Mon_7 Run"),
        monster("animationsMonster8", CharacterModel::Monster8, "Q-Mon8|Q-Mon_8 Idle", "Q-Mon8|Q-Mon_8 Run"),
        monster("animationsMonster9", CharacterModel::Monster9, "Q-Mon6|Q-Mon_6 Idle", "Q-Mon6|Q-Mon_6 Run"),
        {"animationsOwl", CharacterModel::Owl, "Owl_Hover", "Owl_Fly", kSame, false, {}, {}, {}, {}, {}, {}},
        {"animationsGhost", CharacterModel::Ghost, "Idle", "FlyForward", kAll, false, {}, {}, {}, {}, {}, {}},
    };
    // clang-format on
    return table;
}

// Being a rig itself, the fixture lets test bodies call jump(), frames() and the rest directly,
// and gives every test its own engine and physics world.
class Family : public ::testing::TestWithParam<Member>, public CharacterRig {
protected:
    // Spawning also runs five frames, so each test begins with the character settled on the floor
    // and in idle.
    void SetUp() override { spawn(GetParam().model); }
    // Every clip the model has that the member names, for "what plays".
    std::vector<std::string> names() { return controller_clips(); }
};

// The members that can jump.
class Jumper : public Family {};

std::vector<Member> jumpers() {
    std::vector<Member> out;
    for (const Member& m : members())
        if (m.has_jump) out.push_back(m);
    return out;
}

std::string member_name(const ::testing::TestParamInfo<Member>& info) {
    return info.param.controller;
}

}  // namespace

TEST_P(Family, IsTheNamedClassWithItsClips) {
    const Member& m = GetParam();
    EXPECT_EQ(controller().class_name(), m.controller);
    EXPECT_EQ(controller().clips().idle, m.idle);
    EXPECT_EQ(controller().clips().run, m.run);
    // The controller must drive the clip player beside it on the model, which is the one that
    // clips() reads.
    EXPECT_EQ(controller().anim2.get(), &clips()) << "anim2 is the player on its own object";
    const kvx::OperationTable* ops = controller().operations();
    ASSERT_NE(ops, nullptr);
    EXPECT_NE(ops->find("Move_Stop"), nullptr);
    EXPECT_NE(ops->find("Move_Run"), nullptr);
    // Checked in both directions: a member without a jump must not have the operation at all.
    EXPECT_EQ(ops->find("Move_Jump") != nullptr, m.has_jump);
}

TEST_P(Family, StandsInIdleRunsOnMoveRunAndStopsOnMoveStop) {
    const Member& m = GetParam();
    EXPECT_EQ(playing(names()), Clips{m.idle});
    // 15 steps of 0.02 s make 0.3 s, longer than the 0.2 s fade, so only the new clip is left to
    // see.
    run_for(15);
    EXPECT_EQ(playing(names()), Clips{m.run});
    message("Move_Stop");
    frames(15);
    EXPECT_EQ(playing(names()), Clips{m.idle});
}

// A clip on another layer shows the mode: same-layer mode leaves it playing, stop-all fades it.
TEST_P(Family, MoveRunFadesInItsModeAndMoveStopStopsAll) {
    const Member& m = GetParam();
    kvx::AnimationClip probe;
    probe.name = "probe";
    probe.length = 1.0f;
    // Looping keeps the one-second probe from running out by itself, so if it stops, a fade
    // stopped it.
    probe.wrap = kvx::WrapMode::Loop;
    clips().add_clip(std::move(probe));
    clips().state("probe")->layer = 1;
    clips().play("probe", kvx::PlayMode::StopSameLayer);

    run_for(15);
    EXPECT_EQ(clips().is_playing("probe"), m.run_mode == kSame);
    // Started again because a stop-all Move_Run has just ended it. Without this the last check
    // would pass for such members whatever Move_Stop did.
    clips().play("probe", kvx::PlayMode::StopSameLayer);
    message("Move_Stop");
    frames(15);
    EXPECT_FALSE(clips().is_playing("probe"));
}

TEST_P(Jumper, JumpFromARun) {
    const Member& m = GetParam();
    run_for(15);
    // An upward speed of 8 against a gravity of 20 peaks after 0.4 s and lands after 0.8 s. The
    // first two looks, at 15 and 30 frames, therefore fall before and after the peak.
    jump();
    frames(15);
    EXPECT_EQ(playing(names()), m.run_jump_early) << "0.3 s up";
    frames(15);
    EXPECT_EQ(playing(names()), m.run_jump_late) << "0.6 s up";
    // Brings the total to 75 - 15 = 60 frames or 1.2 s since take-off, about 0.4 s after landing,
    // so the fade back to the ground clip is over.
    frames(30);
    EXPECT_TRUE(mover->grounded());
    EXPECT_EQ(playing(names()), m.run_jump_landed);
    EXPECT_EQ(engine.live_sequences(), 0u) << "the jump sequence ends on landing";
}

TEST_P(Jumper, JumpFromAStand) {
    const Member& m = GetParam();
    jump();
    frames(15);
    EXPECT_EQ(playing(names()), m.stand_jump_early) << "0.3 s up";
    frames(15);
    // By now the character is falling. This is where the fox, from a stand, has gone over to its
    // fall clip, while from a run it still shows the jump clip.
    EXPECT_EQ(playing(names()), m.stand_jump_late) << "0.6 s up";
    frames(30);
    EXPECT_TRUE(mover->grounded());
    EXPECT_EQ(playing(names()), m.stand_jump_landed);
    EXPECT_EQ(engine.live_sequences(), 0u);
}

// Still on the ground at the first test after the short wait: the sequence ends at once, back
// on the ground clip.
TEST_P(Jumper, AJumpThatNeverLeavesTheGroundEndsAtOnce) {
    const Member& m = GetParam();
    // Only the message is sent, with no upward speed, so the mover stays grounded while the
    // sequence starts.
    message("Move_Jump");
    frames(2);
    EXPECT_EQ(engine.live_sequences(), 0u);
    // The sequence is already gone. These frames only let the fades finish before the clips are
    // compared.
    frames(15);
    EXPECT_EQ(playing(names()), Clips{m.idle});
}

// Family tests run on all fourteen members and Jumper tests on the twelve that have a jump. The
// same prefix can serve both because the suite names differ.
INSTANTIATE_TEST_SUITE_P(Members, Family, ::testing::ValuesIn(members()), member_name);
INSTANTIATE_TEST_SUITE_P(Members, Jumper, ::testing::ValuesIn(jumpers()), member_name);

// --- Jump details
// ---------------------------------------------------------------------------------

namespace {

// Whether the jump clip is asked for again in each airborne frame: stopped by hand mid-air, it
// is back a frame later only then.
struct Repeat {
    CharacterModel model;
    // Chooses the start, as a jump from a run and one from a stand can behave differently for the
    // same model.
    bool from_run;
    const char* jump_clip;
    bool asked_every_frame;
};

// Has no SetUp, unlike Family, so the test body must spawn the model before anything else.
class JumpRepeat : public ::testing::TestWithParam<Repeat>, public CharacterRig {};

}  // namespace

TEST_P(JumpRepeat, TheJumpClipIsAskedForAgainOnlyWhereTheFormSays) {
    const Repeat& r = GetParam();
    spawn(r.model);
    if (r.from_run) run_for(15);
    jump();
    // 0.2 s after take-off the character is still rising, so the stop below happens well before
    // landing could change the clip.
    frames(10);
    ASSERT_TRUE(clips().is_playing(r.jump_clip));
    clips().stop(r.jump_clip);
    // One frame is enough for a form that asks every frame, and leaves no time for anything else
    // to bring the clip back.
    frames(1);
    EXPECT_EQ(clips().is_playing(r.jump_clip), r.asked_every_frame);
}

// The dog and the fox ask again only when jumping from a run. The third model asks in both forms,
// so its two rows agree.
INSTANTIATE_TEST_SUITE_P(
    Forms, JumpRepeat,
    ::testing::Values(Repeat{CharacterModel::Dog, true, "Jump", true},
                      Repeat{CharacterModel::Dog, false, "Jump", false},
                      Repeat{CharacterModel::Fox, true, "Fox_Skeleton|Fox_Jump_Up", true},
                      Repeat{CharacterModel::Fox, false, "Fox_Skeleton|Fox_Jump_Up", false},
                      Repeat{CharacterModel::Kivexr, true, "jump", true},
                      Repeat{CharacterModel::Kivexr, false, "jump", true}));

// Spawns nothing by itself: a test either calls spawn() or builds rigs of its own.
struct Animations : ::testing::Test, CharacterRig {};

TEST_F(Animations, MoveJumpWhileAJumpClipShowsDoesNothing) {
    for (CharacterModel which :
         {CharacterModel::Dog, CharacterModel::Fox, CharacterModel::Kivexr}) {
        // A new rig for each model keeps sequences and clips from one round out of the next. The
        // fixture's own rig stays unused here.
        CharacterRig rig;
        rig.spawn(which);
        rig.jump();
        rig.frames(15);
        const CharacterClipSet& c = rig.controller().clips();
        // With idle and run both faded out, the jump clip is showing, which is the state this test
        // is about.
        ASSERT_FALSE(rig.clips().is_playing(c.idle));
        ASSERT_FALSE(rig.clips().is_playing(c.run));
        ASSERT_EQ(rig.engine.live_sequences(), 1u);
        rig.message("Move_Jump");
        // Still the one sequence of the first jump: a second message must not start another beside
        // it.
        EXPECT_EQ(rig.engine.live_sequences(), 1u) << rig.controller().class_name();
    }
}

// Class numbers and clip numbers do not match: the third monster uses the Q-Mon5 clips and the
// fifth the Q-Mon3 ones. Renumbering either side to make them agree would break the lookup.
TEST_F(Animations, TheThirdMonsterRunsOnTheFifthSet) {
    spawn(CharacterModel::Monster3);
    run_for(5);
    EXPECT_TRUE(clips().is_playing("Q-Mon5|Q-Mon_5 Run"));
    EXPECT_FALSE(clips().has_clip("Q-Mon3|Q-Mon_3 Run"));
}

TEST_F(Animations, OwlAndGhostHaveNoJumpReceiver) {
    for (CharacterModel which : {CharacterModel::Owl, CharacterModel::Ghost}) {
        CharacterRig rig;
        rig.spawn(which);
        // The broadcast returns false when no object took the message, which shows the missing
        // receiver directly.
        EXPECT_FALSE(
            rig.engine.broadcast_message(*rig.player, "Move_Jump", {}, kvx::Receiver::Optional));
        rig.frames(5);
        EXPECT_EQ(rig.engine.live_sequences(), 0u);
    }
}

TEST_F(Animations, WithoutCrcAJumpSaysSoAndEnds) {
    spawn(CharacterModel::Dog, /*with_controller=*/false);
    EXPECT_FALSE(controller().CRC);
    run_for(5);
    jump();
    // Long enough for the sequence to get past its short wait and come to need CRC. The jump
    // itself is still in the air.
    frames(3);
    EXPECT_TRUE(logged_error_containing("animationsDog: CRC is not set"));
    EXPECT_EQ(engine.live_sequences(), 0u);
    // 1.2 s outlasts the 0.8 s jump. No Move_Run or Move_Stop is sent meanwhile, so nothing
    // replaces the clip that was playing at take-off.
    frames(60);
    EXPECT_EQ(playing(controller_clips()), Clips{"Run"}) << "the take-off clip plays on";
}

TEST_F(Animations, TheJumpSequenceEndsWithTheCharacterObject) {
    spawn(CharacterModel::Kivexr);
    jump();
    frames(5);
    // Makes sure that a sequence is running in mid-air, or the 0 at the end would prove nothing.
    ASSERT_EQ(engine.live_sequences(), 1u);
    // The player is the model's parent, so switching it off must also end a sequence started by
    // the controller on the child.
    player->set_active(false);
    frames(1);
    EXPECT_EQ(engine.live_sequences(), 0u);
}
