// The level exit: the end panel's placement, the order of the finish, banking by level, the
// level number, the stars and their timing, the unlock chain and the leaderboard message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_fixture.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"

using namespace level_test;

namespace {

// Plays levels up to the exit and checks what the finish leaves in the store, the panel texts and
// the trace. A test enters a level, sets the run's figures, reaches the exit and, where stars
// matter, steps frames until their sequence is over. The trace lists sounds, store writes, events
// and calls in order. Reading it empties it, so a bare trace() call discards what came before. The
// store outlives enter, so later rows of a loop see what earlier ones wrote.
constexpr double kFrame = 0.05;  // star waits (0.4 s, 0.25 s) fall on frame boundaries

// Enter a level before using these helpers: they work on the objects of the scene that is loaded,
// and quaking() uses the camera it finds without a null check.
class ExitTest : public LevelTest {
protected:
    // Finishes with `points` left on a timer that never started (the exit reads timePoints2).
    void finish_with(int32_t points) {
        clock().timePoints2 = points;
        reach_exit();
    }
    int stars_shown() {
        int n = 0;
        for (const char* s : {"starLeft", "starMiddle", "starRight"}) n += active(s);
        return n;
    }
    bool quaking() { return find("MainCamera")->get<kvx::CameraShake>()->is_enabled(); }
};

struct StarRow {
    int n;  // the level's place in its season
    int32_t points;
    int stars;
};

TEST_F(ExitTest, StarsByThePlaceInTheSeasonAndThePoints) {
    // Most rows come in pairs on either side of a limit. In a season's first level 119 points give
    // two stars and 120 give three, while 60 give one and 61 two: the third star comes at its
    // limit, the second one point above. Zero points still earn a star, a negative score none.
    const std::vector<StarRow> rows{
        {1, 119, 2}, {1, 120, 3}, {1, 60, 1},  {1, 61, 2},  {1, 0, 1},      {1, -1, 0},
        {2, 199, 2}, {2, 200, 3}, {2, 100, 1}, {2, 101, 2}, {3, 249, 2},    {3, 250, 3},
        {3, 100, 1}, {3, 101, 2}, {4, 349, 2}, {4, 350, 3}, {4, 200, 1},    {4, 201, 2},
        {5, 449, 2}, {5, 450, 3}, {5, 200, 1}, {5, 201, 2}, {6, 549, 2},    {6, 550, 3},
        {6, 200, 1}, {6, 201, 2}, {7, 649, 2}, {7, 650, 3}, {7, 200, 1},    {7, 201, 2},
        {8, 849, 2}, {8, 850, 3}, {8, 400, 1}, {8, 401, 2}, {8, 100000, 3}, {8, -5, 0},
    };
    // Indexed by the number of stars. Slot 0 is not used, because a finish without stars sends no
    // event.
    const char* events[] = {"", "event game_finish1star", "event game_finish2stars",
                            "event game_finish3stars"};
    int season = 0;
    for (const StarRow& r : rows) {
        // Each row moves on to the next season. The seventh row, {2, 199, 2}, has season 6 % 4 = 2
        // and plays as level 2 + 16 = 18.
        const int id = r.n + 8 * (season++ % 4);  // the same row holds in every season
        SCOPED_TRACE("level " + std::to_string(id) + " with " + std::to_string(r.points));
        enter(id);
        finish_with(r.points);
        // 30 frames are 1.5 s, longer than the sequence for three stars, which ends at frame 23.
        frames(30, kFrame);
        EXPECT_EQ(stars_shown(), r.stars);
        // Shown in order: left, then middle, then right.
        EXPECT_EQ(active("starLeft"), r.stars >= 1);
        EXPECT_EQ(active("starMiddle"), r.stars >= 2);
        const Trace t = only(trace(), {"sound Wink", "event game_finish"});
        // One wink for each star and then the event, so two stars expect two winks followed by
        // game_finish2stars.
        Trace expected(static_cast<size_t>(r.stars), "sound Wink");
        if (r.stars > 0) expected.push_back(events[r.stars]);
        EXPECT_EQ(t, expected);
        EXPECT_FALSE(quaking());
        // The static rule must agree with the stars the played sequence has just shown.
        EXPECT_EQ(EndTimer2::StarsFor(id, r.points), r.stars);
    }
    // 0 and 33 lie just outside the level ids 1 to 32 and earn nothing, whatever the points.
    EXPECT_EQ(EndTimer2::StarsFor(0, 500), 0);
    EXPECT_EQ(EndTimer2::StarsFor(33, 500), 0);
}

TEST_F(ExitTest, StarsComeOneAfterAnotherWithWinksAndTheShake) {
    enter(1);
    finish_with(150);  // three stars
    struct Moment {
        int frame;  // 0.05 s frames after the exit
        int stars;
        int winks;  // so far
        bool quake;
    };
    // At 0.05 s a frame, 0.4 s is 8 frames and 0.25 s is 5, so changes fall on frames 8, 13, 18
    // and 23. Each is checked one frame early and on its frame, which catches a wait that is a
    // frame too short or too long.
    const std::vector<Moment> moments{
        {7, 0, 0, false},  {8, 1, 0, true},    // 0.4 s: the first star, no sound
        {12, 1, 0, true},  {13, 2, 1, true},   // 0.25 s later, each with a wink
        {17, 2, 1, true},  {18, 3, 2, true},   //
        {22, 3, 2, true},  {23, 3, 3, false},  // one more wink as the shake ends
        {40, 3, 3, false},
    };
    int done = 0, winks = 0;
    for (const Moment& m : moments) {
        // Moments are counted from the exit, so just the difference is stepped. The winks are
        // summed because each trace() call empties the list.
        frames(m.frame - done, kFrame);
        done = m.frame;
        const Trace t = trace();
        winks += count(t, "sound Wink");
        SCOPED_TRACE(m.frame);
        EXPECT_EQ(stars_shown(), m.stars);
        EXPECT_EQ(winks, m.winks);
        EXPECT_EQ(quaking(), m.quake);
        // The event must come in the same frame as the last wink. The row for frame 40 also
        // excludes a second one.
        EXPECT_EQ(count(t, "event game_finish3stars"), m.frame == 23 ? 1 : 0);
    }
    // The shake left the camera where it was.
    EXPECT_EQ(find("MainCamera")->local_position(), kvx::Vec3(0.0f));
}

TEST_F(ExitTest, LeavingTheSceneCutsTheStarsShort) {
    enter(1);
    finish_with(150);
    frames(10, kFrame);
    // At frame 10 the first star is up and its wink is due at frame 13. Loading another level must
    // drop the waiting sequence, or that wink would sound in the new scene.
    enter(2);
    frames(30, kFrame);
    EXPECT_EQ(count(trace(), "sound Wink"), 0);
}

// The finish in its order: sound, controls, music, banking, points, unlock, then the leaderboard
// once SumPoints is stored.
TEST_F(ExitTest, FinishStepsInOrder) {
    // A total from earlier runs shows that the finish adds to it: 40 + 150 = 190.
    store.set_int(keys::SumPoints, 40);
    enter(1, {.startPoints = 160, .stepsPerPoint = 1});
    cross_start_line();
    // Ten steps at one step a point take 160 down to 150, enough for three stars in level 1.
    steps(10);
    GUI_Controller::score = 3;
    GUI_Controller::scoreMushrooms = 2;
    GUI_Controller::scoreFlowers = 1;
    // Drops the entries from entering the level and crossing the line, so the list below begins at
    // the exit.
    trace();
    reach_exit();
    // The whole trace is compared, so an extra or misplaced step fails too. No flower total
    // appears although the run holds one flower, because level 1 does not bank them. The
    // leaderboard entry carries 190, the total written two steps earlier.
    const Trace expected{
        "sound End_Level",
        "UltimateController.StopMoveBecausePopup",
        "musicSwitcher.StopVoices",
        "musicSwitcher.StopMusic",
        "set SaveTotalScore=3",
        "set SaveTotalScoreMushrooms=2",
        "set SumPoints=190",
        "set Level2_S01_score=l2s01unlock",
        "GPautentication.UpdateLeaderboardsEndLevel SumPoints=190",
        "set BestStars_Level1_S01=3",
    };
    EXPECT_EQ(trace(), expected);

    EndTimer2& x = exit();
    EXPECT_EQ(x.score, 150);
    EXPECT_EQ(x.scorePointsCurrentLevel, "150");
    EXPECT_EQ(x.sumPointsInt, 190);
    EXPECT_EQ(x.sumPointsString, "190");
    EXPECT_FALSE(clock().is_enabled());
    for (const char* hidden : {"finishTexture", "jostickObj", "onscreenGui", "onscreenGuiMap"})
        EXPECT_FALSE(active(hidden)) << hidden;
    EXPECT_TRUE(active("Popup_EndLab"));
    EXPECT_TRUE(GUI_Controller::Instance->inEndLevel);
    EXPECT_FALSE(GUI_Controller::Instance->inLevel);
    EXPECT_EQ(text("timeEndLab"), "150");
    EXPECT_EQ(text("sumPoints"), "190");
    EXPECT_EQ(text("earnedCoinsText"), "+3");
    EXPECT_EQ(text("numberLvl"), "1");
    EXPECT_EQ(store.get_int(keys::SumPoints), 190);

    // The timer is stopped for good.
    steps(20);
    // A running timer would have dropped to 130 in those 20 steps.
    EXPECT_EQ(clock().timePoints2, 150);
    frames(30, kFrame);
    EXPECT_EQ(only(trace(), {"sound", "event"}),
              (Trace{"sound Wink", "sound Wink", "sound Wink", "event game_finish3stars"}));
}

struct BankRow {
    int id;
    int32_t coins, flowers, mushrooms;
    bool banksFlowers;
    std::string figure;
};

TEST_F(ExitTest, CurrencyIsBankedAndShownByLevel) {
    // The panel shows one currency: flowers in levels 3 and 11, mushrooms in 25, 26, 27 and 32,
    // and coins in the other rows. The amount picked differs from the other two in its row, so the
    // text tells which was used. Level 28 with 4, 9 and 6 must read +4.
    const std::vector<BankRow> rows{
        {3, 10, 5, 0, true, "+5"},
        {11, 1, 2, 3, true, "+2"},
        {4, 10, 5, 0, false, "+10"},
        {1, 7, 1, 1, false, "+7"},
        {24, 7, 1, 1, false, "+7"},
        {25, 1, 2, 3, false, "+3"},
        {26, 4, 9, 7, false, "+7"},
        {27, 4, 9, 8, false, "+8"},
        {32, 4, 9, 6, false, "+6"},
        {28, 4, 9, 6, false, "+4"},
        {19, 4, 9, 6, false, "+4"},
        // Ids outside the level range show coins; the bit test is safe for any id.
        {33, 5, 6, 7, false, "+5"},
        {63, 5, 6, 7, false, "+5"},
        {64, 5, 6, 7, false, "+5"},
        {67, 5, 6, 7, false, "+5"},
        {-1, 5, 6, 7, false, "+5"},
        {1000, 5, 6, 7, false, "+5"},
    };
    for (const BankRow& r : rows) {
        SCOPED_TRACE(r.id);
        // The totals are set anew for each row, since the store carries over. Three different
        // bases make a sum written under the wrong key stand out.
        store.set_int(keys::SaveTotalScore, 100);
        store.set_int(keys::SaveTotalScoreFlowers, 10);
        store.set_int(keys::SaveTotalScoreMushrooms, 1000);
        LevelSetup level;
        // An id that is no level id is played under the scene name "bonus".
        if (!progress::is_level_id(r.id)) level.sceneName = "bonus";
        enter(r.id, level);
        GUI_Controller::score = r.coins;
        GUI_Controller::scoreFlowers = r.flowers;
        GUI_Controller::scoreMushrooms = r.mushrooms;
        finish_with(10);
        // Coins and mushrooms are banked at every id in the table, whichever currency the panel
        // shows. Flowers depend on the level.
        EXPECT_EQ(store.get_int(keys::SaveTotalScore), 100 + r.coins);
        EXPECT_EQ(store.get_int(keys::SaveTotalScoreMushrooms), 1000 + r.mushrooms);
        EXPECT_EQ(store.get_int(keys::SaveTotalScoreFlowers),
                  10 + (r.banksFlowers ? r.flowers : 0));
        EXPECT_EQ(text("earnedCoinsText"), r.figure);
        // This prefix matches the keys of all three currencies, so a flower total written in the
        // wrong level shows up as an extra entry.
        Trace writes = only(trace(), {"set SaveTotalScore"});
        Trace expected{"set SaveTotalScore=" + std::to_string(100 + r.coins),
                       "set SaveTotalScoreMushrooms=" + std::to_string(1000 + r.mushrooms)};
        if (r.banksFlowers)
            expected.push_back("set SaveTotalScoreFlowers=" + std::to_string(10 + r.flowers));
        EXPECT_EQ(writes, expected);
    }
}

// Absent keys read 0: a new installation stores exactly the run's figures.
TEST_F(ExitTest, FirstFinishStoresTheRunsFigures) {
    enter(3);
    GUI_Controller::score = 10;
    GUI_Controller::scoreFlowers = 5;
    finish_with(77);
    EXPECT_EQ(store.get_int(keys::SaveTotalScore), 10);
    EXPECT_EQ(store.get_int(keys::SaveTotalScoreMushrooms), 0);
    // Reading 0 cannot tell a stored zero from an absent key, so has_key proves that the zero was
    // written.
    EXPECT_TRUE(store.has_key(keys::SaveTotalScoreMushrooms));
    EXPECT_EQ(store.get_int(keys::SaveTotalScoreFlowers), 5);
    EXPECT_EQ(store.get_int(keys::SumPoints), 77);
    EXPECT_EQ(text("earnedCoinsText"), "+5");
}

TEST_F(ExitTest, LevelNumberWithinTheSeason) {
    // The number starts again every eight levels: 9 shows 1, and 30 = 3 * 8 + 6 shows 6. Past 32
    // the label keeps its text and levelNumberIDstring stays empty.
    const std::vector<std::pair<int, std::string>> rows{
        {1, "1"},  {8, "8"},  {9, "1"},  {11, "3"}, {16, "8"}, {17, "1"},
        {24, "8"}, {25, "1"}, {30, "6"}, {32, "8"}, {33, "-"}, {40, "-"},  // "-": left as it was
    };
    for (const auto& [id, shown] : rows) {
        SCOPED_TRACE(id);
        LevelSetup level;
        if (!progress::is_level_id(id)) level.sceneName = "bonus";
        enter(id, level);
        finish_with(10);
        EXPECT_EQ(text("numberLvl"), shown);
        EXPECT_EQ(exit().levelNumberIDstring, shown == "-" ? "" : shown);
    }
}

struct UnlockRow {
    const char* scene;
    const char* key;
    const char* code;
};

// Spelled out as the chain is published: the keys and codes sit on players' devices.
const std::vector<UnlockRow> kUnlockChain{
    {"level1_s01", "Level2_S01_score", "l2s01unlock"},
    {"level2_s01", "Level3_S01_score", "l3s01unlock"},
    {"level3_s01", "Level4_S01_score", "l4s01unlock"},
    {"level4_s01", "Level5_S01_score", "l5s01unlock"},
    {"level5_s01", "Level6_S01_score", "l6s01unlock"},
    {"level6_s01", "Level7_S01_score", "l7s01unlock"},
    {"level7_s01", "Level8_S01_score", "l8s01unlock"},
    {"level8_s01", "Level8_S01_finished", "l8s01finished"},
    {"level1_s02", "Level2_S02_score", "l2s02unlock"},
    {"level2_s02", "Level3_S02_score", "l3s02unlock"},
    {"level3_s02", "Level4_S02_score", "l4s02unlock"},
    {"level4_s02", "Level5_S02_score", "l5s02unlock"},
    {"level5_s02", "Level6_S02_score", "l6s02unlock"},
    {"level6_s02", "Level7_S02_score", "l7s02unlock"},
    {"level7_s02", "Level8_S02_score", "l8s02unlock"},
    {"level8_s02", "Level8_S02_finished", "l8s02finished"},
    {"level1_s03", "Level2_S03_score", "l2s03unlock"},
    {"level2_s03", "Level3_S03_score", "l3s03unlock"},
    {"level3_s03", "Level4_S03_score", "l4s03unlock"},
    {"level4_s03", "Level5_S03_score", "l5s03unlock"},
    {"level5_s03", "Level6_S03_score", "l6s03unlock"},
    {"level6_s03", "Level7_S03_score", "l7s03unlock"},
    {"level7_s03", "Level8_S03_score", "l8s03unlock"},
    {"level8_s03", "Level8_S03_finished", "l8s03finished"},
    {"level1_s04", "Level2_S04_score", "l2s04unlock"},
    {"level2_s04", "Level3_S04_score", "l3s04unlock"},
    {"level3_s04", "Level4_S04_score", "l4s04unlock"},
    {"level4_s04", "Level5_S04_score", "l5s04unlock"},
    {"level5_s04", "Level6_S04_score", "l6s04unlock"},
    {"level6_s04", "Level7_S04_score", "l7s04unlock"},
    {"level7_s04", "Level8_S04_score", "l8s04unlock"},
    {"level8_s04", "Level8_S04_finished", "l8s04finished"},
};

TEST_F(ExitTest, FinishingWritesTheNextUnlockOfItsSeasonOnly) {
    for (int id = 1; id <= 32; ++id) {
        // The table is in level order, so id 1 takes row 0 and id 32 the last row. Inserting or
        // moving a row breaks this pairing.
        const UnlockRow& r = kUnlockChain[static_cast<size_t>(id - 1)];
        SCOPED_TRACE(r.scene);
        enter(id);
        // Settles that the id and the row name the same scene before the keys are compared.
        ASSERT_EQ(engine().active_scene_name(), r.scene);
        finish_with(10);
        // The filter passes writes to keys that start with Level, and deletions, so a second
        // unlock or a removed key would fail. The best-stars key starts differently and is left
        // out.
        EXPECT_EQ(only(trace(), {"set Level", "delete"}),
                  Trace{"set " + std::string(r.key) + "=" + r.code});
        EXPECT_EQ(store.get_string(r.key), r.code);
    }
}

// "level8_s02" finishes season 2; nothing of season 3 appears.
TEST_F(ExitTest, FinishingASeasonUnlocksNothingElsewhere) {
    // 16 = 8 + 8 is the last level of season 2, the place where an unlock could spill over into
    // the next season.
    enter(16);
    finish_with(900);
    EXPECT_EQ(store.get_string("Level8_S02_finished"), "l8s02finished");
    for (const std::string& key : store.keys())
        EXPECT_EQ(key.find("_S03"), std::string::npos) << key;
}

TEST_F(ExitTest, OtherSceneNamesUnlockNothing) {
    // These are near misses: a ninth level, a capital letter, a fifth season, a season with one
    // digit and a name without numbers. The id stays 1 throughout, which would normally unlock
    // level 2, so the unlock has to follow the scene name and not the id.
    for (const char* name : {"level9_s01", "Level1_s01", "level1_s05", "level1_s1", "bonus"}) {
        SCOPED_TRACE(name);
        enter(1, {.sceneName = name});
        finish_with(10);
        EXPECT_TRUE(only(trace(), {"set Level", "delete"}).empty());
        EXPECT_TRUE(active("Popup_EndLab"));  // the finish itself goes on
    }
}

// A second entry (another collider of the player, being pushed back in) must not bank the run
// twice.
TEST_F(ExitTest, ASecondEntryBanksNothing) {
    store.set_int(keys::SumPoints, 5);
    enter(2);
    GUI_Controller::score = 4;
    finish_with(100);
    trace();
    // The first repeat comes at once, the second two frames later, while the first star is still
    // waiting for frame 8.
    reach_exit();
    frames(2, kFrame);
    reach_exit();
    // The prefix "set" covers every store write, so not even an unchanged value may be written
    // again.
    EXPECT_TRUE(only(trace(), {"set", "sound End_Level", "GPautentication"}).empty());
    EXPECT_EQ(store.get_int(keys::SaveTotalScore), 4);
    // Banking twice would give 205.
    EXPECT_EQ(store.get_int(keys::SumPoints), 105);
    frames(30, kFrame);
    EXPECT_EQ(count(trace(), "event game_finish1star"), 1);  // and one star sequence
}

// The level grid's best stars: written when a run beats the stored count, never lowered.
TEST_F(ExitTest, BestStarsAreKeptOnlyWhenARunBeatsThem) {
    struct Run {
        int id;
        int32_t points;
        int stored_after;  // 0: still absent
        bool written;
    };
    // The rows build on each other through the store. Level 10 is the second of its season, so 50
    // points give one star, 150 two and 200 three.
    const Run runs[] = {
        {10, -1, 0, false},                       // no star: nothing kept
        {10, 150, 2, true},  {10, 50, 2, false},  // one star does not lower two
        {10, 150, 2, false}, {10, 200, 3, true},
        {10, 120, 3, false}, {3, 20, 1, true},  // another level keeps its own
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(std::to_string(r.id) + " with " + std::to_string(r.points));
        enter(r.id);
        trace();
        finish_with(r.points);
        const std::string key = keys::best_stars(r.id);
        // Looks for a write of exactly the value expected afterwards. Rows that beat nothing must
        // not write that value again.
        EXPECT_EQ(count(trace(), "set " + key + "=" + std::to_string(r.stored_after)),
                  r.written ? 1 : 0);
        EXPECT_EQ(store.has_key(key), r.stored_after > 0);
        EXPECT_EQ(store.get_int(key), r.stored_after);
    }
    // The keys are spelled out here because the loop builds them with best_stars, and a changed
    // format would pass unnoticed there. Level 10 = 8 + 2 is Level2_S02.
    EXPECT_EQ(store.get_int("BestStars_Level2_S02"), 3);
    EXPECT_EQ(store.get_int("BestStars_Level3_S01"), 1);
}

TEST_F(ExitTest, OnlyThePlayerFinishes) {
    enter(1);
    for (const char* tag : {"Enemy", "arthur", "Untagged"}) touch("Exit", tag);
    // A refused touch leaves no sound, store write or call behind, and the timer goes on.
    EXPECT_TRUE(trace().empty());
    EXPECT_TRUE(clock().is_enabled());
    EXPECT_FALSE(active("Popup_EndLab"));
    EXPECT_FALSE(exit().exit_reached());
}

// A run that hit zero and was continued by a video finishes with 0: one star, 0 added.
TEST_F(ExitTest, AContinuedZeroPointsRunFinishesWithOneStar) {
    store.set_int(keys::SumPoints, 100);
    enter(1, {.startPoints = 2, .stepsPerPoint = 1});
    cross_start_line();
    // Two points at a step each are used up within these three steps, which brings up the
    // zero-points panel.
    steps(3);
    ASSERT_TRUE(active("gui_zeropoints"));
    find("gui_zeropoints")->set_active(false);  // the rewarded continue
    GUI_Controller::Instance->ImInLevel();
    // The count must stay at 0 however long the run goes on; at -1 the finish would earn no star.
    steps(50);
    EXPECT_EQ(clock().timePoints2, 0);
    trace();
    reach_exit();
    EXPECT_EQ(text("timeEndLab"), "0");
    EXPECT_EQ(text("sumPoints"), "100");
    EXPECT_EQ(store.get_int(keys::SumPoints), 100);
    frames(30, kFrame);
    EXPECT_EQ(stars_shown(), 1);
    EXPECT_EQ(only(trace(), {"sound Wink", "event"}),
              (Trace{"sound Wink", "event game_finish1star"}));
}

// Finishing before the start line: the timer's untouched points (1) are the score.
TEST_F(ExitTest, FinishingBeforeTheStartLineScoresOne) {
    enter(1);
    reach_exit();
    EXPECT_EQ(exit().score, 1);
    EXPECT_EQ(store.get_int(keys::SumPoints), 1);
}

struct ScreenRow {
    int width, height;
    bool scaled;
};

TEST_F(ExitTest, EndPanelIsPlacedAndScaledForWideTablets) {
    // The large scale needs a height of exactly 1440 and a width from 2800 to 3000, both ends
    // included. One pixel outside either limit gives the scale 2.
    const std::vector<ScreenRow> rows{
        {2800, 1440, true},  {2880, 1440, true},  {3000, 1440, true},  {2799, 1440, false},
        {3001, 1440, false}, {2880, 1439, false}, {2880, 1441, false}, {1280, 720, false},
    };
    for (const ScreenRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        // The size is set before enter because the panel is placed when the level starts, without
        // a finish.
        engine().screen_width = r.width;
        engine().screen_height = r.height;
        enter(1);
        kvx::Object& panel = *find("Popup_EndLab");
        EXPECT_EQ(panel.local_position(), kvx::Vec3(0.0f, 0.0f, -234.0f));
        EXPECT_EQ(panel.local_scale(), kvx::Vec3(r.scaled ? 23.71379f : 2.0f));
        EXPECT_EQ(exit().LevelName, "level1_s01");
        EXPECT_EQ(exit().levelNumberID, 1);
    }
}

TEST_F(ExitTest, UnPauseEndTimerBringsTimeBack) {
    enter(1);
    engine().set_time_scale(0.0f);
    // The method is reached by its name as a string, so the compiler would not notice a rename. A
    // true result means a receiver was found.
    EXPECT_TRUE(engine().send_message(*find("Exit"), "UnPauseEndTimer"));
    EXPECT_EQ(engine().time().time_scale, 1.0f);
}

// Music, player controller and game services are later subsystems: without them the finish
// runs the same and says nothing in the log.
TEST_F(ExitTest, FinishesWithoutTheLaterCollaborators) {
    // Level 9 is the first of season 2, so 300 points give three stars and the finish unlocks that
    // season's second level.
    enter(9, {.standIns = false});
    GUI_Controller::score = 2;
    finish_with(300);
    frames(30, kFrame);
    EXPECT_EQ(store.get_string("Level2_S02_score"), "l2s02unlock");
    EXPECT_EQ(stars_shown(), 3);
    // The message is evaluated just when the check fails, and then errors() has a first entry to
    // show.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
