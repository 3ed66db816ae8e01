// The menu's character animations: the second character's idle cycle, the unlock effects, the
// decorative models and the swipe hint.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "characters/helperCharacterSlide.h"
#include "characters/menu_decorations.h"
#include "characters/menu_unlock_effects.h"
#include "content/character_models.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/store/memory_store.h"
#include "progress/progress_keys.h"

using content::CharacterModel;

namespace {

// 1/64 is a power of two, so a double holds it without rounding and 64 frames make exactly one
// second.
constexpr double kFrame = 1.0 / 64.0;  // times add up exactly

struct MenuScene : ::testing::Test {
    kvx::Engine engine;

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Rounds to whole frames: 0.5 s is 32 frames, while 0.05 s is 3.2 and becomes 3. A time that
    // is not a multiple of 1/64 can be off by half a frame.
    void seconds(double s) { frames(static_cast<int>(std::lround(s / kFrame))); }
    // The single frame gets the model's idle going, so tests can assert it before they trigger an
    // effect.
    kvx::Object& page(CharacterModel which) {
        kvx::Object& root = content::build_menu_model(engine, which, nullptr);
        engine.activate_pending();
        frames(1);
        return root;
    }
    // Sends the effect by name, as a message. ASSERT_TRUE works just in functions that return
    // void, and on failure it leaves this helper, not the test that called it.
    void call(kvx::Object& o, const char* operation) {
        ASSERT_TRUE(engine.send_message(o, operation)) << operation;
    }
    // For objects with a ClipPlayer. The ghost, the elephant and the flying owl are read through
    // their Animator instead.
    static bool plays(kvx::Object& o, const char* clip) {
        return o.get<kvx::ClipPlayer>()->is_playing(clip);
    }
};

// A plain model for the idle cycle: clip lengths that frames add up to exactly.
std::shared_ptr<const kvx::AnimationClip> clip(const char* name, float length, kvx::WrapMode wrap) {
    kvx::AnimationClip c;
    c.name = name;
    c.length = length;
    c.wrap = wrap;
    // The one moving part is "Arm", and the track finds it by that name, so the model in SetUp
    // needs a child called the same.
    c.track("Arm").key_position(0.0f, kvx::Vec3(0.0f)).key_position(length, kvx::Vec3(1.0f));
    return std::make_shared<const kvx::AnimationClip>(std::move(c));
}

struct KivexyMenu : MenuScene {
    // In frames of 1/64 s the clips last 32, 16 and 24, all whole numbers, so a step ends exactly
    // on a frame.
    static constexpr float kIdle = 0.5f;
    static constexpr float kHappy = 0.25f;
    static constexpr float kJump = 0.375f;
    kvx::Object* model = nullptr;
    animationsKivexyMenu* cycle = nullptr;

    void SetUp() override {
        // The seed fixes the order of the idles. The test below uses the same number for its own
        // generator, and the two must be changed together.
        engine.random().seed(11);
        model = &engine.create_object("kivexy_anim");
        engine.create_object("Arm", model);
        kvx::ClipPlayer& p = model->add<kvx::ClipPlayer>();
        p.add_clip(clip("idle", kIdle, kvx::WrapMode::Loop));
        p.add_clip(clip("happy_idle", kHappy, kvx::WrapMode::Loop));
        p.add_clip(clip("jump", kJump, kvx::WrapMode::Once));
        // Added after the player and its clips, so that all of them are in place when
        // activate_pending() starts the cycle.
        cycle = &model->add<animationsKivexyMenu>();
        engine.activate_pending();
    }
};

}  // namespace

TEST_F(KivexyMenu, EachIdleStepLastsItsClipAndDrawsFromTheTwo) {
    // Repeats the cycle's draws in step with it. An extra draw by the cycle, or one in another
    // order, would set the two sequences apart and fail the comparison.
    kvx::Random same(11);  // the draws the cycle will make
    frames(1);             // the first step starts on the first frame
    ASSERT_EQ(cycle->anim_kivexy.get(), model->get<kvx::ClipPlayer>());
    // The first step is due at the time of the frame just run, so the loop below makes its first
    // draw before it advances.
    double next = engine.time().time;
    int current = -1;
    int seen[2] = {0, 0};
    for (int f = 0; f < 640; ++f) {
        if (f > 0) frames(1);
        const double now = engine.time().time;
        // Moves the expectation on whenever a step is due. If 0 is drawn at time t, the next draw
        // comes at t + 0.5, 32 frames later; if 1 is drawn, at t + 0.25. The small tolerance keeps
        // a sum that is a hair too late from slipping by a frame.
        while (next <= now + 1e-9) {
            // The upper bound is not included, so the result is 0 or 1 and fits both seen and
            // idle_clips().
            current = same.range_int(0, 2);
            ++seen[current];
            next += current == 0 ? kIdle : kHappy;
        }
        ASSERT_EQ(cycle->randomNumberIdle, current) << "at " << now;
        ASSERT_TRUE(plays(*model, cycle->idle_clips()[static_cast<size_t>(current)].c_str()));
    }
    // Without these checks, a run that drew the same idle throughout would pass as well.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    // One sequence after ten seconds shows that steps do not leave further sequences behind.
    EXPECT_EQ(engine.live_sequences(), 1u);
}

// Follows the number of running sequences. The unlock does not stop the first cycle; when the jump
// is over, its own sequence goes on as a second cycle, so the count stays at 2 throughout.
TEST_F(KivexyMenu, TheUnlockJumpsThenAddsASecondIdleCycle) {
    frames(1);
    call(*model, "UnlockedKivexy_effect");
    EXPECT_TRUE(plays(*model, "jump"));
    EXPECT_EQ(engine.live_sequences(), 2u) << "the cycle and the wait for the jump";
    // Well beyond the 0.375 s of the jump.
    seconds(1.0);
    EXPECT_FALSE(plays(*model, "jump"));
    EXPECT_EQ(engine.live_sequences(), 2u) << "two idle cycles side by side";
    // Five more seconds cover at least ten steps of the longer idle, enough to show a count that
    // grows with each step.
    seconds(5.0);
    EXPECT_EQ(engine.live_sequences(), 2u);
}

// --- Unlock effects on the carousel's page models ----------------------------------------------

TEST_F(MenuScene, TheFoxJumpsUpFallsDownThenRunsEachAfterThePrevious) {
    kvx::Object& fox = page(CharacterModel::Fox);
    ASSERT_TRUE(plays(fox, "Fox_Skeleton|Fox_Idle"));
    call(fox, "FoxAnimMenu");
    const char* up = "Fox_Skeleton|Fox_Jump_Up";
    const char* down = "Fox_Skeleton|Fox_Fall_Down";
    const char* run = "Fox_Skeleton|Fox_Run";
    kvx::ClipPlayer& p = *fox.get<kvx::ClipPlayer>();
    // Taken from the model's clips, so the test still holds when their lengths change.
    const double up_ends = p.clip_length(up);
    const double down_ends = up_ends + p.clip_length(down);
    struct Moment {
        double at;
        bool up, down, run;
    };
    // The moments lie 0.05 s before and after each change. Every advance is rounded to whole
    // frames and may be off by 1/128 s, about 0.008 s; even five such errors make 0.04 s and stay
    // within that margin.
    const Moment moments[] = {{0.05, true, false, false},
                              {up_ends - 0.05, true, false, false},
                              {up_ends + 0.05, false, true, false},
                              {down_ends - 0.05, false, true, false},
                              {down_ends + 0.05, false, false, true},
                              {down_ends + 2.0, false, false, true}};
    double t = 0.0;
    for (const Moment& m : moments) {
        // Advances by the difference, as the moments count from the start of the effect.
        seconds(m.at - t);
        t = m.at;
        EXPECT_EQ(plays(fox, up), m.up) << t;
        EXPECT_EQ(plays(fox, down), m.down) << t;
        EXPECT_EQ(plays(fox, run), m.run) << t;
    }
    EXPECT_FALSE(plays(fox, "Fox_Skeleton|Fox_Idle"));
}

TEST_F(MenuScene, TheDogLiesDownAndStaysLying) {
    kvx::Object& dog = page(CharacterModel::Dog);
    call(dog, "DogAnimMenu");
    const float lay = dog.get<kvx::ClipPlayer>()->clip_length("StandToLay");
    // Half the clip is played here and the other half below, with 0.1 s on top to get past its end
    // and into the lying idle.
    seconds(lay * 0.5);
    EXPECT_TRUE(plays(dog, "StandToLay"));
    EXPECT_FALSE(plays(dog, "LayIdleLong"));
    seconds(lay * 0.5 + 0.1);
    EXPECT_FALSE(plays(dog, "StandToLay"));
    EXPECT_TRUE(plays(dog, "LayIdleLong"));
    // Ten seconds later the dog must still lie there, so the last clip is one that goes on by
    // itself.
    seconds(10.0);
    EXPECT_TRUE(plays(dog, "LayIdleLong"));
}

TEST_F(MenuScene, TheOwlTakesOff) {
    kvx::Object& owl = page(CharacterModel::Owl);
    call(owl, "FlyOwl");
    seconds(0.5);
    EXPECT_TRUE(plays(owl, "Owl_Fly"));
    EXPECT_FALSE(plays(owl, "Owl_Hover"));
}

TEST_F(MenuScene, TheGhostsAnimatorFliesForward) {
    kvx::Object& ghost = page(CharacterModel::Ghost);
    ASSERT_TRUE(ghost.get<kvx::Animator>()->current_state().is_name("Idle"));
    call(ghost, "GhostAnimMenu");
    // Leaves the animator time to get from "Idle" to the new state.
    seconds(1.0);
    EXPECT_TRUE(ghost.get<kvx::Animator>()->current_state().is_name("FlyForward"));
    EXPECT_EQ(ghost.get<monster1CharacterMenuAnim>()->animator().get(), ghost.get<kvx::Animator>());
}

namespace {

// One row: the method to call by name, the page it belongs to, and the two clips it switches
// between.
struct MonsterEffect {
    const char* operation;
    CharacterModel model;
    const char* idle;
    const char* run;
};

class MonsterUnlock : public MenuScene, public ::testing::WithParamInterface<MonsterEffect> {};

}  // namespace

// The idle is not cut off. Its wrap mode is changed from looping to Once, so the cycle under way
// is played to its end before the run starts.
TEST_P(MonsterUnlock, TheIdleEndsItsCycleThenTheRunTakesOver) {
    const MonsterEffect& m = GetParam();
    kvx::Object& monster = page(m.model);
    kvx::ClipPlayer& p = *monster.get<kvx::ClipPlayer>();
    ASSERT_TRUE(plays(monster, m.idle));
    seconds(0.5);  // into its looping cycle
    call(monster, m.operation);
    EXPECT_EQ(monster.get<monster1CharacterMenuAnim>()->character_anim.get(), &p);
    EXPECT_EQ(p.state(m.idle)->wrap, kvx::WrapMode::Once);
    // One second into the idle in all, and still short of its end, so the run must not have
    // started yet.
    seconds(0.5);
    EXPECT_TRUE(plays(monster, m.idle));
    EXPECT_FALSE(plays(monster, m.run));
    // One more full length takes the idle past its end, wherever in the cycle the call came.
    seconds(p.clip_length(m.idle));
    EXPECT_FALSE(plays(monster, m.idle));
    EXPECT_TRUE(plays(monster, m.run));
}

// The method and the model share a number, but the clips follow their own: Monster3 uses Q-Mon5,
// Monster5 uses Q-Mon3, and 6 and 9 are swapped in the same way.
INSTANTIATE_TEST_SUITE_P(
    Pairs, MonsterUnlock,
    ::testing::Values(MonsterEffect{"Monster1AnimMenu", CharacterModel::Monster1,
                                    "Q-Mon1|Q-Mon_1 Idle", "Q-Mon1|Q-Mon_1 Run"},
                      MonsterEffect{"Monster2AnimMenu", CharacterModel::Monster2,
                                    "Q-Mon2|Q-Mon_2 Idle", "Q-Mon2|Q-Mon_2 Run"},
                      MonsterEffect{"Monster3AnimMenu", CharacterModel::Monster3,
                                    "Q-Mon5|Q-Mon_5 Idle", "Q-Mon5|Q-Mon_5 Run"},
                      MonsterEffect{"Monster4AnimMenu", CharacterModel::Monster4,
                                    "Q-Mon4|Q-Mon_4 Idle", "Q-Mon4|Q-Mon_4 Run"},
                      MonsterEffect{"Monster5AnimMenu", CharacterModel::Monster5,
                                    "Q-Mon3|Q-Mon_3 Idle", "Q-Mon3|Q-Mon_3 Run"},
                      MonsterEffect{"Monster6AnimMenu", CharacterModel::Monster6,
                                    "Q-Mon9|Q-Mon_9 Idle", "Q-Mon9|Q-Mon_9 Run"},
                      MonsterEffect{"Monster7AnimMenu", CharacterModel::Monster7,
                                    "Q-Mon7|Q-Mon_7 Idle", "Q-Mon7|Q-Mon_7 Run"},
                      MonsterEffect{"Monster8AnimMenu", CharacterModel::Monster8,
                                    "Q-Mon8|Q-Mon_8 Idle", "Q-Mon8|Q-Mon_8 Run"},
                      MonsterEffect{"Monster9AnimMenu", CharacterModel::Monster9,
                                    "Q-Mon6|Q-Mon_6 Idle", "Q-Mon6|Q-Mon_6 Run"}),
    [](const ::testing::TestParamInfo<MonsterEffect>& info) { return info.param.operation; });

// The messages are still received, as call() asserts. The effects then find neither a player nor
// an animator, and log the object's name.
TEST_F(MenuScene, AnEffectOnAnObjectWithoutItsPlayerSaysSoAndDoesNothing) {
    kvx::Object& bare = engine.create_object("monster1_anim");
    bare.add<monster1CharacterMenuAnim>();
    engine.activate_pending();
    frames(1);
    call(bare, "Monster1AnimMenu");
    call(bare, "GhostAnimMenu");
    EXPECT_TRUE(engine.log().contains("No clip player on \"monster1_anim\""));
    EXPECT_TRUE(engine.log().contains("No animator on \"monster1_anim\""));
}

// --- Decorations ------------------------------------------------------------------------------

TEST_F(MenuScene, DecorationsStartTheirAnimationOnTheirFirstFrame) {
    using content::MenuDecoration;
    kvx::Object& kivex = content::build_menu_decoration(engine, MenuDecoration::IdleKivex, nullptr);
    kvx::Object& elephant =
        content::build_menu_decoration(engine, MenuDecoration::Elephant, nullptr);
    kvx::Object& owl = content::build_menu_decoration(engine, MenuDecoration::FlyingOwl, nullptr);
    engine.activate_pending();
    frames(1);
    EXPECT_TRUE(plays(kivex, "idle"));
    EXPECT_EQ(kivex.get<kvx::ClipPlayer>()->state("idle")->wrap, kvx::WrapMode::Loop);
    // The two animators are checked after a second, unlike the clip player, which has its clip
    // going after one frame.
    seconds(1.0);
    EXPECT_TRUE(elephant.get<kvx::Animator>()->current_state().is_name("Run"));
    EXPECT_TRUE(owl.get<kvx::Animator>()->current_state().is_name("Owl_Fly"));
    // Checked again later, to show that the animations go on and do not fall back to another
    // state.
    seconds(5.0);
    EXPECT_TRUE(elephant.get<kvx::Animator>()->current_state().is_name("Run"));
    EXPECT_TRUE(plays(kivex, "idle"));
}

TEST_F(MenuScene, TheTurntableTurnsTwentyDegreesASecondAboutItsOwnUp) {
    kvx::Object& o = engine.create_object("kivex_turntable");
    // The tilt makes the object's own up differ from the world's; without it, a turn about either
    // axis would look the same.
    o.set_local_euler(kvx::Vec3(30.0f, 0.0f, 0.0f));
    const kvx::Quat start = o.local_rotation();
    o.add<rotateCharacter>();
    engine.activate_pending();
    seconds(1.0);
    // Multiplying on the right applies the turn in the object's own axes. The other order would
    // turn it about its parent's up and miss the expected rotation.
    const kvx::Quat expected =
        start * glm::angleAxis(glm::radians(20.0f), kvx::Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_LT(kvx::angle_between(o.local_rotation(), expected), 0.01f);
}

namespace {

struct Walker : MenuScene {
    kvx::Object* walker = nullptr;
    moveMenuKivex* move = nullptr;
    kvx::Object* left = nullptr;
    kvx::Object* right = nullptr;

    // The walker starts at 0 between markers at -3 and 3, with the left one as its target and a
    // speed of 1.5 units a second. There is no physics world here, so the markers act only through
    // enter().
    void SetUp() override {
        left = &engine.create_object("targetLeft");
        left->set_position({-3.0f, 0.0f, 0.0f});
        right = &engine.create_object("targetRight");
        right->set_position({3.0f, 0.0f, 0.0f});
        walker = &engine.create_object("kivex_walker");
        move = &walker->add<moveMenuKivex>();
        move->targetLeft = left->ref();
        move->targetRight = right->ref();
        move->target = left->ref();
        move->speed = 1.5f;
        engine.activate_pending();
    }
    void enter(const char* tag) {
        // Hands the contact to the walker directly. It names the left marker whatever the tag, so
        // a change of target can come from the tag alone.
        engine.dispatch_trigger(*walker, kvx::TriggerContact{left->ref(), {}, tag}, true);
    }
};

}  // namespace

TEST_F(Walker, WalksTowardItsTargetFacingIt) {
    seconds(1.0);
    EXPECT_NEAR(walker->position().x, -1.5f, 1e-4f);
    EXPECT_NEAR(walker->forward().x, -1.0f, 1e-4f);
    // Three more seconds would take it 4.5 units further, to -6, but it stops at -3. There the
    // distance to the target is zero and gives no direction, so the heading has to be kept.
    seconds(3.0);
    EXPECT_NEAR(walker->position().x, -3.0f, 1e-4f) << "stops on the target";
    EXPECT_NEAR(walker->forward().x, -1.0f, 1e-4f) << "keeps its heading there";
}

TEST_F(Walker, TheMarkersSwapTheTargetAndOtherTagsDoNot) {
    struct Case {
        const char* tag;
        const char* target_after;
    };
    // The rows build on one another. The left marker sends the walker right, "Player" leaves that
    // as it is, the right marker sends it left, "Untagged" changes nothing, and the last row shows
    // that the swap works a second time.
    const Case cases[] = {{"MoveLeftTarget", "targetRight"},
                          {"Player", "targetRight"},
                          {"MoveRightTarget", "targetLeft"},
                          {"Untagged", "targetLeft"},
                          {"MoveLeftTarget", "targetRight"}};
    for (const Case& c : cases) {
        enter(c.tag);
        EXPECT_EQ(move->target->name(), c.target_after) << c.tag;
    }
}

TEST_F(MenuScene, TheWalkingFigureGoesBackAndForthBetweenItsMarkers) {
    kvx::PhysicsWorld world;
    // The real trigger path this time: the physics world reports the contacts that the tests above
    // sent by hand, so it is attached before the figure is built.
    world.attach(engine);
    kvx::Object& root = content::build_menu_decoration(
        engine, content::MenuDecoration::WalkingKivex, nullptr, 2.5f, 1.2f);
    engine.activate_pending();
    kvx::Object* walker = kvx::find_descendant(root, "kivex_walker");
    ASSERT_NE(walker, nullptr);
    float lowest = 0.0f;
    float highest = 0.0f;
    // Twelve seconds of walking. Both extremes are recorded, because a figure that turned just
    // once would reach one side and fail the check on the other.
    for (int f = 0; f < 64 * 12; ++f) {
        frames(1);
        lowest = std::min(lowest, walker->position().x);
        highest = std::max(highest, walker->position().x);
    }
    // It turns where its volume meets a marker's, before reaching the marker itself.
    EXPECT_LT(lowest, -1.5f);
    EXPECT_GT(lowest, -2.5f);
    EXPECT_GT(highest, 1.5f);
    EXPECT_LT(highest, 2.5f);
    EXPECT_TRUE(walker->get<kvx::ClipPlayer>()->is_playing("walk"));
    // The world is a local variable and is destroyed before the fixture's engine, so it is
    // detached while both still exist.
    world.detach();
}

// --- The swipe hint ---------------------------------------------------------------------------

TEST_F(MenuScene, TheSwipeHintShowsUntilItHasBeenClosedOnce) {
    for (bool closed_before : {false, true}) {
        // Each turn has its own engine and store, so the string saved in the second case cannot
        // affect the first.
        kvx::Engine e;
        kvx::MemoryStore store;
        e.services().store = &store;
        if (closed_before) store.set_string(keys::Helper_Characters_Slide.key, "hcsl");
        kvx::Object& hint = e.create_object("helperFingerCharacterSlide");
        // Hidden to begin with, so in the first case it is the helper that must show it, and in
        // the second the helper must leave it off.
        hint.set_active(false);
        // The helper sits on a separate, active object and refers to the hint; on the hidden hint
        // itself it would not run.
        e.create_object("helperCharacterSlide")
            .add<helperCharacterSlide>()
            .helperFingerCharacterSlide = hint.ref();
        e.activate_pending();
        e.frame(kFrame);
        e.frame(kFrame);
        EXPECT_EQ(hint.active_self(), !closed_before) << closed_before;
    }
}
