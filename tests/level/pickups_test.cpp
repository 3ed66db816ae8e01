// Currency pick-ups, the dynamite list that keeps picked-up dynamite away, and the end-game gold
// popup.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "level_fixture.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "progress/string_list.h"

using namespace level_test;

namespace {

// Plays through currency pick-ups, the stored dynamite list and the end-game gold popup in levels
// built by the fixture. A test enters a level, fires colliders with touch() or drives a component
// directly, then compares the static counters, label texts, sound trace and progress store with
// what should have changed. Reading the trace also empties it, so each check sees only what
// happened since the last one. Objects leave the scene at the end of a frame, so removal is
// checked after steps(). Entering a level again acts as a restart: counters begin at 0 while the
// store carries over.
class PickupTest : public LevelTest {
protected:
    // Reads the list back from the store, so a check proves what was persisted and not just what
    // the component holds in memory.
    std::vector<std::string> stored_list() {
        return progress::read_string_list(store, keys::Destroyed_Goldbars, engine().log());
    }
    // EXPECT_NE does not end the function, so a missing effect still needs something to return:
    // the static keeps the reference valid. An effect that is found must carry an
    // ActivationCounter, as that pointer is dereferenced unchecked.
    ActivationCounter& effect_of(std::string_view pickup) {
        kvx::Object* o = find("effectGem_" + std::string(pickup));
        EXPECT_NE(o, nullptr);
        static ActivationCounter none;
        return o ? *o->get<ActivationCounter>() : none;
    }
};

// The pointers aim at static members, so one row can be read both before and after the touch.
struct KindRow {
    const char* pickup;
    int32_t* counter;
    std::string* shown;
    const char* label;
    const char* sound;
};

TEST_F(PickupTest, ThePlayerCountsEachKindWithItsSoundEffectAndRemoval) {
    // All rows run in level 5, so the mushroom's different sound comes from its kind and not from
    // the level.
    const std::vector<KindRow> rows{
        {"Coin_1", &GUI_Controller::score, &GUI_Controller::displayRedGemPoints, "DisplayCounter",
         "sound Item_Pickup"},
        {"Flower_1", &GUI_Controller::scoreFlowers, &GUI_Controller::displayFlowersPoints,
         "DisplayCounterFlowers", "sound Item_Pickup"},
        {"Mushroom_1", &GUI_Controller::scoreMushrooms, &GUI_Controller::displayMushroomsPoints,
         "DisplayCounterMushrooms", "sound Item_Pickup_Cemetery"},
    };
    for (const KindRow& r : rows) {
        SCOPED_TRACE(r.pickup);
        enter(5);
        EXPECT_EQ(*r.counter, 0);
        ActivationCounter& effect = effect_of(r.pickup);
        // Entering the level already switched the effect on once; the counts of 1 off and 2 on
        // below build on this.
        ASSERT_EQ(effect.on, 1);
        touch(r.pickup);
        EXPECT_EQ(*r.counter, 1);
        EXPECT_EQ(*r.shown, "1");
        EXPECT_EQ(text(r.label), "1");
        EXPECT_EQ(trace(), Trace{r.sound});
        // Switched off and on again at once: the effect restarts.
        EXPECT_EQ(effect.off, 1);
        EXPECT_EQ(effect.on, 2);
        EXPECT_TRUE(active("effectGem_" + std::string(r.pickup)));
        // Gone at the end of the frame, effect left behind.
        steps(1);
        EXPECT_FALSE(exists(r.pickup));
        EXPECT_TRUE(exists("effectGem_" + std::string(r.pickup)));
        // The other counters are untouched.
        EXPECT_EQ(
            GUI_Controller::score + GUI_Controller::scoreFlowers + GUI_Controller::scoreMushrooms,
            1);
    }
}

TEST_F(PickupTest, OtherCollidersDoNothing) {
    enter(1);
    // Lower-case "player" is in the list because the tag match is case-sensitive.
    for (const char* tag : {"Enemy", "MainCamera", "Untagged", "player", "AHeli"}) {
        touch("Coin_1", tag);
        touch("Flower_1", tag);
        touch("Mushroom_1", tag);
    }
    // A wrongly accepted coin would still exist until the frame ends, so the step is needed before
    // the last check means anything.
    steps(1);
    EXPECT_EQ(GUI_Controller::score, 0);
    EXPECT_EQ(GUI_Controller::scoreFlowers, 0);
    EXPECT_EQ(GUI_Controller::scoreMushrooms, 0);
    EXPECT_EQ(text("DisplayCounter"), "0");
    EXPECT_TRUE(trace().empty());
    EXPECT_EQ(effect_of("Coin_1").off, 0);
    EXPECT_TRUE(exists("Coin_1"));
}

TEST_F(PickupTest, TwoCoinsInOneStepCountTwo) {
    // The third coin is never touched and shows that only the touched ones go.
    enter(1, {.coins = 3});
    touch("Coin_1");
    touch("Coin_2");
    EXPECT_EQ(GUI_Controller::score, 2);
    EXPECT_EQ(text("DisplayCounter"), "2");
    EXPECT_EQ(count(trace(), "sound Item_Pickup"), 2);
    steps(1);
    EXPECT_FALSE(exists("Coin_1"));
    EXPECT_FALSE(exists("Coin_2"));
    EXPECT_TRUE(exists("Coin_3"));
}

// The player's second collider touching the same coin before it has left the scene.
TEST_F(PickupTest, ACoinAlreadyPickedUpDoesNotCountAgain) {
    enter(1);
    touch("Coin_1");
    touch("Coin_1");
    EXPECT_TRUE(exists("Coin_1"));  // no frame between: still in the scene
    touch("Coin_1");
    EXPECT_EQ(GUI_Controller::score, 1);
    EXPECT_EQ(count(trace(), "sound Item_Pickup"), 1);
    // One activation from entering the level plus one from the first touch; a repeat that got
    // through would make it 3 or more.
    EXPECT_EQ(effect_of("Coin_1").on, 2);
}

TEST_F(PickupTest, SpinsAboutTheWorldUpAt55DegreesASecond) {
    enter(1);
    kvx::Object& coin = *find("Coin_1");
    coin.set_euler({30.0f, 0.0f, 0.0f});  // tilted: a spin about its own up would differ
    const kvx::Quat before = coin.rotation();
    steps(50);  // 1 s
    // Multiplying on the left turns about the world axis; on the right it would turn about the
    // coin's tilted one.
    const kvx::Quat expected =
        glm::angleAxis(glm::radians(55.0f), kvx::Vec3(0.0f, 1.0f, 0.0f)) * before;
    // A quaternion and its negative are the same rotation, so the dot product may be near 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(coin.rotation(), expected)), 1.0f, 1e-6f);
    EXPECT_NEAR(kvx::angle_between(coin.rotation(), before), 55.0f, 0.05f);

    engine().set_time_scale(0.0f);
    const kvx::Quat paused = coin.rotation();
    steps(20);
    // Exact equality: at time scale 0 not even a rounding change is accepted.
    EXPECT_EQ(coin.rotation(), paused);
}

TEST_F(PickupTest, CountersWithoutAHubKeepTheTextForLater) {
    enter(1);
    // Only the static handle is cleared. The label stays in the scene, which is why it can still
    // be read as "0" below.
    GUI_Controller::Instance.reset();
    GUI_Controller::score = 41;
    GUI_Controller::UpdateScore();
    EXPECT_EQ(GUI_Controller::score, 42);
    EXPECT_EQ(GUI_Controller::displayRedGemPoints, "42");
    EXPECT_EQ(text("DisplayCounter"), "0");
}

// --- The dynamite list ------------------------------------------------------------------------

TEST_F(PickupTest, RestartBringsPickupsBackButStoredDynamiteStaysGone) {
    // The second name matches no object in this level; it must do no harm on loading and must
    // survive the next store.
    progress::write_string_list(store, keys::Destroyed_Goldbars,
                                std::vector<std::string>{"dinamyte_A", "dinamyte_Level_Other"},
                                engine().log());
    const LevelSetup level{.namedObjects = {"dinamyte_A", "dinamyte_B"}, .goldbars = true};
    enter(4, level);
    EXPECT_FALSE(exists("dinamyte_A"));
    EXPECT_TRUE(exists("dinamyte_B"));

    touch("Coin_1");
    touch("Flower_1");
    // The dynamite's own pick-up appends its name and stores the list.
    auto* list = find("destroyGoldbars")->get<destroyGoldbars>();
    list->namesOfDestroyedObjects.push_back("dinamyte_B");
    ASSERT_TRUE(engine().send_message(list->object(), "UpdateArray"));
    engine().destroy(*find("dinamyte_B"));
    steps(1);
    // Loaded names keep their order and the new one goes last.
    const std::vector<std::string> expected{"dinamyte_A", "dinamyte_Level_Other", "dinamyte_B"};
    EXPECT_EQ(list->destroyedObjectsArray, expected);
    EXPECT_EQ(stored_list(), expected);
    EXPECT_EQ(GUI_Controller::score, 1);

    enter(4, level);
    EXPECT_EQ(GUI_Controller::score, 0);
    EXPECT_EQ(GUI_Controller::scoreFlowers, 0);
    EXPECT_TRUE(exists("Coin_1"));
    EXPECT_TRUE(exists("Flower_1"));
    EXPECT_FALSE(exists("dinamyte_A"));
    EXPECT_FALSE(exists("dinamyte_B"));
    auto* again = find("destroyGoldbars")->get<destroyGoldbars>();
    EXPECT_EQ(again->GetdestroyedObjectsArray, expected);
    EXPECT_EQ(again->namesOfDestroyedObjects, expected);
    // Equals the full length of the list, although only two of the three names belong to objects
    // here.
    EXPECT_EQ(again->iG, 3);
}

TEST_F(PickupTest, ACorruptDynamiteListRemovesNothingAndIsReplacedOnTheNextStore) {
    store.set_string(keys::Destroyed_Goldbars, "%%not a list%%");
    enter(4, {.namedObjects = {"dinamyte_A"}, .goldbars = true});
    EXPECT_TRUE(exists("dinamyte_A"));
    EXPECT_FALSE(errors().empty());  // the unreadable list is named in the log

    auto* list = find("destroyGoldbars")->get<destroyGoldbars>();
    // The failed read leaves an empty list, so the store below writes one name with no remains of
    // the bad text.
    EXPECT_TRUE(list->namesOfDestroyedObjects.empty());
    list->namesOfDestroyedObjects.push_back("dinamyte_A");
    list->UpdateArray();
    EXPECT_EQ(stored_list(), std::vector<std::string>{"dinamyte_A"});
}

TEST_F(PickupTest, AnAbsentDynamiteListIsEmpty) {
    enter(4, {.namedObjects = {"dinamyte_A"}, .goldbars = true});
    EXPECT_TRUE(exists("dinamyte_A"));
    // The streamed message is evaluated only on failure, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors().empty()) << errors().front();
    EXPECT_TRUE(find("destroyGoldbars")->get<destroyGoldbars>()->GetdestroyedObjectsArray.empty());
}

// A name picked up twice is stored twice; an element too long to store leaves the old list.
TEST_F(PickupTest, TheListOnlyGrowsAndAnUnstorableOneKeepsTheOld) {
    enter(4, {.goldbars = true});
    auto* list = find("destroyGoldbars")->get<destroyGoldbars>();
    list->namesOfDestroyedObjects = {"dyn", "dyn"};
    list->UpdateArray();
    EXPECT_EQ(stored_list(), (std::vector<std::string>{"dyn", "dyn"}));
    // The 256-character name makes the whole write fail: the two valid names beside it are not
    // stored anew, and the earlier list stays.
    list->namesOfDestroyedObjects.push_back(std::string(256, 'x'));
    list->UpdateArray();
    EXPECT_EQ(stored_list(), (std::vector<std::string>{"dyn", "dyn"}));
}

// --- The end-game gold popup ------------------------------------------------------------------

TEST_F(PickupTest, EndGameGoldPopupShowsOnceWhenGranted) {
    enter(1, {.gold1000 = true});
    EXPECT_FALSE(active("popup_1000gold"));
    // Without the grant, the collected mark must not be written either, or a later grant would
    // show nothing.
    EXPECT_FALSE(store.has_key(keys::_1000GoldEndGame_Collected));

    store.set_string(keys::_1000GoldEndGame, "granted");
    enter(1, {.gold1000 = true});
    EXPECT_TRUE(active("popup_1000gold"));
    EXPECT_EQ(store.get_string(keys::_1000GoldEndGame_Collected), "egc");

    // The store still holds the mark from the previous entry, and that holds the popup back in
    // another level too.
    enter(2, {.gold1000 = true});
    EXPECT_FALSE(active("popup_1000gold"));
    EXPECT_EQ(store.get_string(keys::_1000GoldEndGame_Collected), "egc");
}

}  // namespace
