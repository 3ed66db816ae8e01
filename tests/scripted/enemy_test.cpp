// Enemies and weapons: the release triggers, the reporter's clips, the menu's aiming enemy, the
// weapons' clips and the spinning weapon display.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/render/camera_filters.h"
#include "player/UltimateController.h"
#include "scripted/armed_figures.h"
#include "scripted/enemy_spawners.h"
#include "story_fixture.h"

namespace {

using story_test::StoryTest;

// Checks the enemy releases, the reporter's animation choices and the weapons' clips by what can
// be seen from outside. Scenes are built by name, then touched or sent messages, and after some
// simulated time the tests ask which objects are active and which clips play. The release tests
// and the weapon tests build their own scenes, while the reporter tests share one that is set up
// before each of them. Clips made here loop for one second unless told otherwise, so a clip that
// has stopped was stopped by the behaviour and did not just run out.
kvx::AnimationClip clip(const std::string& name, float length = 1.0f,
                        kvx::WrapMode wrap = kvx::WrapMode::Loop) {
    kvx::AnimationClip c;
    c.name = name;
    c.length = length;
    c.wrap = wrap;
    return c;
}

// Adds nothing to the base; it gives these tests a suite of their own, apart from ReporterTest,
// whose SetUp builds a scene they do not want.
class EnemyTest : public StoryTest {};

// --- Releases
// -------------------------------------------------------------------------------------

TEST_F(EnemyTest, OneEnemyAndFourEnemiesAreReleasedByThePlayerOnly) {
    // The enemies are built hidden, so each one seen active later was released by its trigger.
    enter([this](kvx::Engine& e) {
        make(e, "spawnEnemy").add<spawnEnemy>().enemyToSpawn = make(e, "enemy", false).ref();
        spawn4arkhans& four = make(e, "spawn4arkhans").add<spawn4arkhans>();
        four.enemyToSpawn1 = make(e, "arkhan_1", false).ref();
        four.enemyToSpawn2 = make(e, "arkhan_2", false).ref();
        four.enemyToSpawn3 = make(e, "arkhan_3", false).ref();
        four.enemyToSpawn4 = make(e, "arkhan_4", false).ref();
    });
    // The frame after the enemy's touch gives a removal time to show, so exists() proves that the
    // trigger is still waiting for the player.
    for (const char* trigger : {"spawnEnemy", "spawn4arkhans"}) touch(trigger, "Enemy");
    frames(1);
    EXPECT_FALSE(active("enemy"));
    EXPECT_FALSE(active("arkhan_1"));
    EXPECT_TRUE(exists("spawnEnemy"));

    for (const char* trigger : {"spawnEnemy", "spawn4arkhans"}) touch(trigger);
    for (const char* enemy : {"enemy", "arkhan_1", "arkhan_2", "arkhan_3", "arkhan_4"})
        EXPECT_TRUE(active(enemy)) << enemy;
    // The enemies are active right after the touch, but the triggers' own removal is looked for a
    // frame later.
    frames(1);
    EXPECT_FALSE(exists("spawnEnemy"));
    EXPECT_FALSE(exists("spawn4arkhans"));
}

TEST_F(EnemyTest, MercenaryReleaseShakesTheScreenForEightTenthsAndStopsThePlayer) {
    // The release does three things at once: it shows the mercenary, stops the player and switches
    // the earthquake filter on. The filter is built switched off so that the shaking can be traced
    // to the release.
    enter([this](kvx::Engine& e) {
        testSpawner& s = make(e, "testSpawner").add<testSpawner>();
        s.tulsgornobject = make(e, "tulsgorn", false).ref();
        kvx::EarthquakeFilter& quake = make(e, "MainCamera").add<kvx::EarthquakeFilter>();
        quake.set_enabled(false);
        s.CamF_earthquake = e.ref(quake);
    });
    auto shaking = [this] {
        return find("MainCamera")->get<kvx::EarthquakeFilter>()->is_enabled();
    };
    touch("testSpawner", "Untagged");  // anything that crosses it
    touch("testSpawner", "Untagged");  // one release only
    EXPECT_TRUE(active("tulsgorn"));
    // Two touches came before this, so a count of one shows that the second was ignored even
    // though the trigger object was not yet gone.
    EXPECT_EQ(stops(), 1);
    EXPECT_TRUE(shaking());
    // Brackets the 0.8 s of shaking: on at 0.75 s, off at 0.85 s. The spawner has to live until
    // then, and is gone once the filter is off again.
    seconds(0.75);
    EXPECT_TRUE(shaking());
    seconds(0.1);
    EXPECT_FALSE(shaking());
    EXPECT_FALSE(exists("testSpawner"));
}

TEST_F(EnemyTest, TargetReachedWritesItsLogLineAndTheUnheardMessageIsNoError) {
    enter([this](kvx::Engine& e) { make(e, "target").add<triggerAnimAfterReachTarget>(); });
    touch("target", "Enemy");
    bool logged = false;
    // Searches the whole log, since other lines may stand before or after it. The text must match
    // exactly.
    for (const auto& line : engine().log().lines()) logged |= line.text == "enemy reached target";
    EXPECT_TRUE(logged);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// --- The reporter's clips -----------------------------------------------------------------------

class ReporterTest : public StoryTest {
protected:
    // Gives every reporter test the same start: a floor, a character resting on it and a reporter
    // with its clips. The last step is land(), so the character is on the ground before the first
    // message.
    void SetUp() override {
        enter([this](kvx::Engine& e) {
            kvx::Object& floor = make(e, "Floor");
            floor.set_position({0.0f, -0.5f, 0.0f});
            kvx::add_box_collider(floor, {20.0f, 0.5f, 20.0f});
            kvx::Object& body = make(e, "Character");
            body.set_position({0.0f, 0.05f, 0.0f});
            kvx::CharacterMover& mover = body.add<kvx::CharacterMover>();
            mover.radius = 0.4f;
            mover.height = 1.8f;
            // The centre lies at half the height, 0.9 of 1.8, so the mover's lower end is at the
            // object's origin. The character thus starts 0.05 above height zero and drops on to
            // the floor in land().
            mover.center = {0.0f, 0.9f, 0.0f};
            UltimateController& controller = body.add<UltimateController>();
            controller.character = e.ref(mover);
            controller.set_enabled(false);  // the test moves the character itself

            kvx::Object& reporter = make(e, "reporter");
            kvx::ClipPlayer& clips = reporter.add<kvx::ClipPlayer>();
            for (const char* name : {"idle", "happy_idle", "idle2", "sad_idle", "running"})
                clips.add_clip(clip(name));
            // The jump plays once for half a second, unlike the looping idle and running clips.
            // Checks that it is playing must therefore come within 0.5 s of its start.
            clips.add_clip(clip("jump", 0.5f, kvx::WrapMode::Once));
            reporterAnimations& r = reporter.add<reporterAnimations>();
            // This controller is the one link to the character that the reporter is given, so what
            // it learns about leaving the ground and landing comes through here.
            r.CRC = e.ref(controller);
        });
        land();
    }
    kvx::ClipPlayer& clips() { return *find("reporter")->get<kvx::ClipPlayer>(); }
    reporterAnimations& reporter() { return *find("reporter")->get<reporterAnimations>(); }
    kvx::CharacterMover& mover() { return *find("Character")->get<kvx::CharacterMover>(); }
    // The downward move of 2 is longer than the rise of 1 in take_off, so the character reaches
    // the floor from either height and is stopped by it.
    void land() { mover().move({0.0f, -2.0f, 0.0f}); }
    void take_off() { mover().move({0.0f, 1.0f, 0.0f}); }
    void send(const char* message) { engine().send_message(*find("reporter"), message); }
    // Reads the reporter's latest choice instead of expecting a fixed name, so the tests hold
    // whatever the random draw gives. The value changes with the next Move_Stop or landing.
    std::string idle() { return reporter().animationList_idle[reporter().randomNumberIdle]; }
};

TEST_F(ReporterTest, StopPicksEveryIdleClipInTimeAndRunFadesToRunning) {
    std::set<std::string> chosen;
    // Sixty draws make a missing clip very unlikely: if the four are equally likely, a given one
    // is never drawn with a chance of 0.75 to the power 60, about 3 in 100 million.
    for (int i = 0; i < 60; ++i) {
        send("Move_Stop");
        chosen.insert(idle());
    }
    EXPECT_EQ(chosen.size(), 4u);
    // The fades need time. After 0.5 s the last chosen idle must be playing, although sixty fades
    // were started without a frame between them; 0.3 s after Move_Run it must have stopped
    // altogether.
    seconds(0.5);
    EXPECT_TRUE(clips().is_playing(idle()));
    send("Move_Run");
    seconds(0.3);
    EXPECT_TRUE(clips().is_playing("running"));
    EXPECT_FALSE(clips().is_playing(idle()));
}

TEST_F(ReporterTest, JumpFromRunningJumpsUntilLandingThenRunsAgain) {
    send("Move_Run");
    seconds(0.3);
    // The character leaves the ground before the message is sent, so the wait for the landing
    // cannot be met by the ground it started from.
    take_off();
    send("Move_Jump");
    seconds(0.3);
    EXPECT_TRUE(clips().is_playing("jump"));
    land();
    seconds(0.3);
    EXPECT_TRUE(clips().is_playing("running"));
    EXPECT_FALSE(clips().is_playing("jump"));
}

TEST_F(ReporterTest, JumpFromIdleLandsInANewlyChosenIdle) {
    std::set<std::string> after;
    // One round is stop, jump and land. The name is noted after the landing, and the rounds must
    // give more than one name in total. With four equally likely clips, twelve equal results would
    // have a chance of about 1 in 4 million.
    for (int round = 0; round < 12; ++round) {
        send("Move_Stop");
        seconds(0.5);
        take_off();
        send("Move_Jump");
        seconds(0.1);
        EXPECT_TRUE(clips().is_playing("jump"));
        land();
        seconds(0.5);
        EXPECT_TRUE(clips().is_playing(idle()));
        after.insert(idle());
    }
    EXPECT_GT(after.size(), 1u);
}

TEST_F(ReporterTest, JumpWhileNeitherRunningNorTheIdlePlaysChangesNoClip) {
    // Stopping everything and then playing the jump directly leaves neither running nor the chosen
    // idle active, the state in which Move_Jump has nothing to start from.
    clips().stop();
    clips().play("jump", kvx::PlayMode::StopAll);
    take_off();
    send("Move_Jump");
    seconds(0.3);
    EXPECT_FALSE(clips().is_playing("running"));
    EXPECT_FALSE(clips().is_playing(idle()));
    // No sequence may be left waiting for a landing, or it could change the clip later.
    EXPECT_EQ(engine().live_sequences(), 0u);
}

// --- Menu enemy, weapons and the weapon display --------------------------------------------------

TEST_F(EnemyTest, MenuEnemyAimsOnceTheClipsPlayingAtLoadHaveEnded) {
    enter([this](kvx::Engine& e) {
        kvx::Object& o = make(e, "enemyMenu");
        kvx::ClipPlayer& clips = o.add<kvx::ClipPlayer>();
        clips.add_clip(clip("intro", 0.5f, kvx::WrapMode::Once));
        clips.add_clip(clip("idleStandAiming"));
        // The intro is started before the behaviour is added, so it is already playing when the
        // behaviour first looks. It must be a clip that ends: a looping one would keep the enemy
        // from ever aiming.
        clips.play("intro");
        o.add<animEnemyMenu>();
    });
    kvx::ClipPlayer& clips = *find("enemyMenu")->get<kvx::ClipPlayer>();
    EXPECT_FALSE(clips.is_playing("idleStandAiming"));
    // The intro takes 0.5 s, so 0.7 s leaves room for the change to the aiming clip.
    seconds(0.7);
    EXPECT_TRUE(clips.is_playing("idleStandAiming"));
}

TEST_F(EnemyTest, ClipWeaponsCrossFadeAloneAndTheMinigunStops) {
    enter([this](kvx::Engine& e) {
        for (const char* name : {"minigun", "shotgun"}) {
            kvx::Object& o = make(e, name);
            kvx::ClipPlayer& clips = o.add<kvx::ClipPlayer>();
            for (const char* c : {"idle", "shot", "reload"}) clips.add_clip(clip(c));
            // Starting with idle gives the cross-fade something to replace; otherwise the check
            // that the other clips are silent would prove little.
            clips.play("idle");
        }
        find("minigun")->add<animMinigun>();
        find("shotgun")->add<animShotgun>();
    });
    frames(1);
    struct Case {
        const char* weapon;
        const char* operation;
        const char* clip;
    };
    // The cases run in this order on the same objects, so the minigun's reload has to push out the
    // shot clip left by the case before it, not idle.
    for (const Case c : {Case{"minigun", "MinigunAnimation", "shot"},
                         Case{"minigun", "MinigunReloadAnimation", "reload"},
                         Case{"shotgun", "ShotgunAnimation", "shot"}}) {
        SCOPED_TRACE(c.operation);
        engine().send_message(*find(c.weapon), c.operation);
        // A quarter of a second must be enough for the fade to finish, since after it the named
        // clip has to be the one playing alone.
        seconds(0.25);
        kvx::ClipPlayer& clips = *find(c.weapon)->get<kvx::ClipPlayer>();
        EXPECT_TRUE(clips.is_playing(c.clip));
        for (const char* other : {"idle", "shot", "reload"}) {
            if (std::string(other) != c.clip) {
                EXPECT_FALSE(clips.is_playing(other)) << other;
            }
        }
    }
    engine().send_message(*find("minigun"), "MinigunAnimationStop");
    EXPECT_FALSE(find("minigun")->get<kvx::ClipPlayer>()->is_playing());
}

TEST_F(EnemyTest, AnimatorWeaponsPlayTheirFiringStateFromItsStart) {
    struct Case {
        const char* state;
        const char* operation;
        // A component's type cannot be stored in a table, so each row carries a function that adds
        // the right one.
        std::function<void(kvx::Object&)> attach;
    };
    // Each state name is both added to the animator and expected afterwards, so it must be spelled
    // exactly as the behaviour asks for it, "MachineGin_shoot" included.
    const Case cases[] = {
        {"Gun_shoot", "GunAnimation", [](kvx::Object& o) { o.add<animGun>(); }},
        {"rpg_shoot", "HowitzerAnimation", [](kvx::Object& o) { o.add<animHowitzer>(); }},
        {"MachineGin_shoot", "RifleAnimation", [](kvx::Object& o) { o.add<animRifle>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        enter([this, &c](kvx::Engine& e) {
            kvx::Object& o = make(e, "weapon");
            kvx::Animator& a = o.add<kvx::Animator>();
            a.add_state("idle", std::make_shared<kvx::AnimationClip>(clip("idle")), true);
            a.add_state(c.state, std::make_shared<kvx::AnimationClip>(clip(c.state, 1.0f)), false);
            c.attach(o);
        });
        kvx::Animator& a = *find("weapon")->get<kvx::Animator>();
        engine().send_message(*find("weapon"), c.operation);
        // Half a second into a one-second clip the normalized time would be about 0.5. The second
        // message must bring it back to 0, and the tolerance of 0.05 keeps the two apart.
        seconds(0.5);
        engine().send_message(*find("weapon"), c.operation);  // again: back to its start
        EXPECT_EQ(a.current_state().name, c.state);
        EXPECT_NEAR(a.current_state().normalized_time, 0.0f, 0.05f);
    }
}

TEST_F(EnemyTest, WeaponDisplaySpinsTwentyFiveDegreesASecondAboutTheWorldUp) {
    enter([this](kvx::Engine& e) {
        kvx::Object& gun = make(e, "gunObj");
        gun.set_euler({20.0f, 0.0f, 0.0f});  // tilted: the spin is still about the world's up
        make(e, "rotateGuns").add<rotateGuns>().gunObj = gun.ref();
    });
    const kvx::Vec3 before = find("gunObj")->forward();
    seconds(2);
    const kvx::Vec3 after = find("gunObj")->forward();
    // The height of the forward vector stays the same just when the turn is about the vertical. A
    // spin about the tilted gun's own up axis would change it.
    EXPECT_NEAR(after.y, before.y, 1e-4f);
    // The heading comes from x and z alone. The plain difference needs no wrapping, because the
    // turn of about 50 degrees starts near zero and stays far from 180.
    const float turned = std::atan2(after.x, after.z) - std::atan2(before.x, before.z);
    // Two seconds at 25 degrees make 50, and one more frame at 60 a second adds 0.42. The
    // tolerance of 0.5 accepts the result with or without that frame.
    EXPECT_NEAR(turned * 180.0f / 3.14159265f, 50.0f + 25.0f / 60.0f, 0.5f);
}

}  // namespace
