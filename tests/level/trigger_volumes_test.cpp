// The level behaviours behind the game's own trigger volumes (the app's physics world): the start
// line fires in the trigger pass after a physics step, so the count begins with the following step;
// a player with two colliders picks a coin up once.
#include <gtest/gtest.h>

#include "level_fixture.h"

using namespace level_test;

namespace {

class TriggerVolumeTest : public LevelTest {
protected:
    kvx::Object& player() { return *find("Player"); }
    void place(std::string_view name, const kvx::Vec3& at) { find(name)->set_position(at); }
};

TEST_F(TriggerVolumeTest, TheCountStartsOnTheStepAfterTheLineIsCrossed) {
    enter(1, {.startPoints = 1000, .stepsPerPoint = 1});
    kvx::add_capsule_collider(player(), 0.4f, 1.8f);
    steps(2);
    EXPECT_FALSE(clock().timerStart);

    place("Player", find("StartLine")->position());
    steps(1);  // the step's physics_step runs first, then the line fires
    EXPECT_TRUE(clock().timerStart);
    EXPECT_EQ(clock().timePoints, 0);
    EXPECT_FALSE(find("StartLine")->get<kvx::Collider>()->is_enabled());
    steps(1);
    EXPECT_EQ(clock().timePoints, -1);
    EXPECT_EQ(clock().timePoints2, 999);

    // Walking out and back in changes nothing: the line is off.
    place("Player", {0.0f, 0.0f, -40.0f});
    steps(2);
    place("Player", find("StartLine")->position());
    steps(2);
    EXPECT_EQ(count(trace(), "sound Start_Timer"), 1);
}

TEST_F(TriggerVolumeTest, TwoCollidersOfThePlayerPickACoinUpOnce) {
    enter(1, {.coins = 1, .flowers = 0, .mushrooms = 0});
    kvx::add_capsule_collider(player(), 0.4f, 1.8f);
    kvx::Object& feet = engine().create_object("PlayerFeet", &player());
    feet.set_tag("Player");
    kvx::add_sphere_collider(feet, 0.3f);
    steps(2);

    place("Player", find("Coin_1")->position());
    steps(1);
    EXPECT_EQ(GUI_Controller::score, 1);
    EXPECT_EQ(count(trace(), "sound Item_Pickup"), 1);
    EXPECT_FALSE(exists("Coin_1"));
}

TEST_F(TriggerVolumeTest, ARunFromTheLineOverACoinToTheExit) {
    enter(10, {.startPoints = 500, .stepsPerPoint = 1});
    kvx::add_capsule_collider(player(), 0.4f, 1.8f);
    steps(1);
    place("Player", find("StartLine")->position());
    steps(11);  // the line, then ten counted steps
    place("Player", find("Coin_1")->position());
    steps(1);
    place("Player", find("Exit")->position());
    steps(1);  // counted once more before the exit fires in the same step
    EXPECT_TRUE(exit().exit_reached());
    EXPECT_EQ(exit().score, 488);
    EXPECT_EQ(store.get_int(keys::SaveTotalScore), 1);
    EXPECT_EQ(store.get_int(keys::SumPoints), 488);
    EXPECT_EQ(store.get_string("Level3_S02_score"), "l3s02unlock");
    steps(10);
    EXPECT_EQ(clock().timePoints2, 488);
}

}  // namespace
