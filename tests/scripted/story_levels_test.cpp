// The story pieces as the shipped level files get them: the right cutscene on each of season 1's
// first five levels, the tutorial on level 1, the enemy releases, the siren mountain and the
// joystick hint's listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/playAudioAtPoint.h"
#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "scripted/PointerListener.h"
#include "scripted/arthur.h"
#include "scripted/cutscene_triggers.h"
#include "scripted/enemy_spawners.h"
#include "scripted/tutorial.h"
#include "support/memory_app.h"
#include "support/scene_queries.h"

namespace {

// Runs the whole GameApp on in-memory options and loads levels by id, so the checks see what the
// level data really builds. The friend declaration lets the SceneQueries base reach the protected
// members of this class.
class StoryLevelsTest : public ::testing::Test, public test_support::SceneQueries<StoryLevelsTest> {
    friend class test_support::SceneQueries<StoryLevelsTest>;

protected:
    kvx3::GameApp app{test_support::memory_options()};

    // Stored in the constructor so that the key is already there when a test body calls
    // app.start().
    StoryLevelsTest() { app.store().set_string(keys::GDPR_Accept, "gacc"); }
    // The destructor body runs before members are destroyed, so the engine shuts down while app is
    // still whole.
    ~StoryLevelsTest() override { app.engine().shutdown(); }
    kvx::Engine& engine() { return app.engine(); }

    void load(int id) {
        engine().log().clear();
        // A failed ASSERT leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(engine().load_now(id));
        app.frames(2);
    }
    // Gives null both for a missing object and for an object without a T, so one comparison with
    // nullptr covers the two cases.
    template <class T>
    T* on(std::string_view name) {
        kvx::Object* o = find(name);
        return o ? o->get<T>() : nullptr;
    }
};

TEST_F(StoryLevelsTest, EachStoryLevelHasItsCutsceneAndBuildsWithoutFaults) {
    app.start();
    struct Case {
        int level;
        std::string_view trigger;
    };
    // One app serves all five levels, so each is loaded on top of the state the previous one left
    // behind.
    for (const Case c : {Case{1, "trigger_cutscenes"}, Case{2, "trigger_cutscenes_lvl2"},
                         Case{3, "trigger_cutscenes_lvl3"}, Case{4, "trigger_cutscenes_lvl4"},
                         Case{5, "trigger_cutscenes_lvl5"}}) {
        SCOPED_TRACE(c.level);
        load(c.level);
        kvx::Object* scene = find("cutscene_1");
        ASSERT_NE(scene, nullptr);
        bool found = false;
        // The trigger type differs from level to level, so it is matched by class name; the cast
        // skips components that are not behaviours.
        for (const auto& comp : scene->components())
            if (auto* b = dynamic_cast<kvx::Behaviour*>(comp.get()))
                found |= b->class_name() == c.trigger;
        EXPECT_TRUE(found);
        // Only levels 1 to 4 are checked for arthurObj. It must carry its behaviour while
        // inactive, which works because find() also returns inactive objects.
        if (c.level <= 4) {
            EXPECT_NE(on<arthurRun>("arthurObj"), nullptr);
            EXPECT_FALSE(active("arthurObj"));
        }
        EXPECT_EQ(errors(), std::vector<std::string>{});
    }
}

TEST_F(StoryLevelsTest, LevelFiveHidesItsEnemiesAndSoundsTheSirenItself) {
    app.start();
    load(5);
    for (const char* enemy : {"arkhan_1", "arkhan_2", "arkhan_3", "arkhan_4"})
        EXPECT_FALSE(active(enemy)) << enemy;
    EXPECT_NE(on<spawn4arkhans>("spawner_1"), nullptr);
    kvx::Object* siren = nullptr;
    // The siren is found by its component, not by an object name. Objects that are no longer alive
    // are skipped, and the last match wins.
    for (const auto& o : engine().objects())
        if (o->alive() && o->get<turnArkhanMountain>()) siren = o.get();
    ASSERT_NE(siren, nullptr);
    // The sound component sits on the siren's own object and must start disabled.
    EXPECT_FALSE(siren->get<playAudioAtPoint>()->is_enabled());
    EXPECT_FALSE(active("arkhanMountain"));
    EXPECT_NE(on<spawnArthurlvl5>("spawnArthurlvl5"), nullptr);
    EXPECT_EQ(find("arthurMarker")->tag(), "arthur");
    EXPECT_EQ(find("arthurTruck")->tag(), "arthurtruck");
    EXPECT_FALSE(active("typewriteLocation"));

    // Once the boss has spoken, the caption shows as the level loads.
    progress::set_flag(app.store(), keys::Start_Cutscene_lvl5);
    load(5);
    // The cutscene object must be gone altogether, not merely inactive.
    EXPECT_FALSE(exists("cutscene_1"));
    EXPECT_TRUE(active("typewriteLocation"));
}

TEST_F(StoryLevelsTest, TheTutorialLevelWiresItsHintsAndTheMercenary) {
    app.start();
    load(1);
    EXPECT_NE(on<tutorial_switcher>("tutorial_switcher"), nullptr);
    EXPECT_NE(on<tutorial_trigger>("tutorial_1"), nullptr);
    EXPECT_NE(on<tutorial_trigger2>("tutorial_2"), nullptr);
    EXPECT_NE(on<tutorial_trigger_ATTACK2>("tutorial_3"), nullptr);
    EXPECT_NE(on<tutorial_trigger_ATTACK>("tutorial_4"), nullptr);
    EXPECT_NE(on<tutorial_trigger_gold>("tutorial_5"), nullptr);
    EXPECT_NE(on<tutorial_trigger_congratulations_gold>("tutorial_6"), nullptr);
    infografAfterKill* info = on<infografAfterKill>("infografAfterKill");
    ASSERT_NE(info, nullptr);
    // Compares the object itself, so a reference wired to some other object fails even if it is
    // set.
    EXPECT_EQ(info->tulsgornObj.get(), find("tulsgorn"));
    EXPECT_FALSE(active("tulsgorn"));  // until the tremor releases it
    EXPECT_NE(on<testSpawner>("spawner_1"), nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(StoryLevelsTest, FirstPlayViewGoesTypingScreenHelicopterThenThePlayersCamera) {
    app.start();
    load(1);
    auto view = [this] {
        kvx::Camera* c = kvx::main_camera(engine());
        return c ? c->object().name() : std::string("none");
    };
    EXPECT_EQ(view(), "cameraPlayera");
    // No object carries the Player tag yet; the character comes only after the typing screen and
    // the helicopter view.
    EXPECT_EQ(engine().find_with_tag("Player"), nullptr);
    // Stops as soon as tutorial_AH is active. The cap of 720 frames, 12 s at 60 a second, turns a
    // stuck intro into a failed check instead of an endless loop.
    for (int i = 0; i < 60 * 12 && !active("tutorial_AH"); ++i) app.frame();
    EXPECT_EQ(view(), "heliCutSceneCam");
    for (int i = 0; i < 60 * 10 && !active("tutorial_player"); ++i) app.frame();
    EXPECT_EQ(view(), "MainCamera");
    app.seconds(0.8);  // the spawner shows the character once it is switched on
    ASSERT_NE(engine().find_with_tag("Player"), nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(StoryLevelsTest, AfterTheTutorialLevelOneStartsLikeAnyOtherLevel) {
    // The flag has to be stored before the level loads, because the choice between first play and
    // regular play is already visible right after loading.
    progress::set_flag(app.store(), keys::Tutorial_Done);
    app.start();
    load(1);
    app.seconds(0.8);
    EXPECT_TRUE(active("tutorial_player"));
    EXPECT_TRUE(active("onscreenGui"));
    EXPECT_FALSE(active("typingScreen"));
    EXPECT_NE(engine().find_with_tag("Player"), nullptr);
}

TEST_F(StoryLevelsTest, JoystickHintListensOnTheFirstLevelOfASeasonOnly) {
    app.start();
    // Level 9 opens a season and level 2 does not. The listener must be present on both; only the
    // hint differs.
    for (auto [level, shown] : {std::pair{9, true}, std::pair{2, false}}) {
        SCOPED_TRACE(level);
        load(level);
        ASSERT_NE(on<PointerListener>("Movement"), nullptr);
        EXPECT_EQ(active("tutorialMove"), shown);
    }
}

}  // namespace
