// The 32 level files the game ships: each reads cleanly and is a level worth playing.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/level_file.h"
#include "progress/level_keys.h"

namespace {

using content::ItemKind;
using content::LevelFile;

// The assumptions the timer settings were chosen with (tools/make_levels.py).
constexpr double FastSpeed = 4.0;      // metres per second along the shortest way
// Applied to the fast run's time, not its speed: a route that takes 20 seconds at FastSpeed counts
// as 50 seconds for a careful player.
constexpr double CarefulFactor = 2.5;  // a careful first run takes this many times as long
constexpr int StepsPerSecond = 50;

// Star thresholds by the level's place in its season.
constexpr int ThreeStars[8] = {120, 200, 250, 350, 450, 550, 650, 850};
// The highest score that still earns one star, not the lowest: stars() compares with a strict
// greater-than, so in a season's first level 60 points give one star and 61 give two.
constexpr int OneStar[8] = {60, 100, 100, 200, 200, 200, 200, 400};

// n is the place in the season from 1 to 8 and indexes the tables as n - 1, so any other value
// reads outside them. The checks run from the top down: for n = 1, 120 points or more give three
// stars, 61 to 119 two, 0 to 60 one, and a score below zero none.
int stars(int n, int points) {
    if (points < 0) return 0;
    if (points >= ThreeStars[n - 1]) return 3;
    if (points > OneStar[n - 1]) return 2;
    return 1;
}

// What the timer shows after a run of the given length from the start line.
int points_after(const LevelFile& level, double seconds) {
    // The cast drops a partly finished step, so 10.01 seconds still count as 500 steps. With a
    // pointSlowerNumber of 5 those steps cost 100 points. Nothing stops the result at zero, which
    // is how a run that is too slow reaches the no-star case in stars().
    const int steps = static_cast<int>(seconds * StepsPerSecond);
    return level.startPointsNumber - steps / level.pointSlowerNumber;
}

// Length in cells of the shortest way from the start line to the exit. The player's walk to the
// start line is left out because the points only fall from there on. The distance is taken without
// a check, so a level must have such a way before this is called.
int route_cells(const LevelFile& level) {
    const content::PlacedItem& start = level.start_line();
    const content::PlacedItem& exit = level.exit();
    return content::floor_distance(level, start.column, start.row, exit.column, exit.row).value();
}

// Reads the level files once for the whole suite and shares them between the tests through a const
// reference. A test that needs a changed level has to work on its own copy.
class ShippedLevels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        levels_ = new std::vector<LevelFile>;
        for (int id = 1; id <= progress::LevelCount; ++id) {
            const std::string path =
                std::string(KVX3_ASSETS_DIR) + "/levels/" + progress::scene_name(id) + ".lvl";
            content::LevelFileResult result = content::load_level_file(path);
            // A file that fails to load is reported and skipped, so one run names every broken
            // file. The list is then shorter and later levels move down a place, which means
            // position id - 1 holds level id only when all files have loaded.
            if (!result) {
                ADD_FAILURE() << result.error;
                continue;
            }
            levels_->push_back(std::move(*result.level));
        }
    }
    static void TearDownTestSuite() {
        delete levels_;
        levels_ = nullptr;
    }
    static const std::vector<LevelFile>& levels() { return *levels_; }

    // Static because GoogleTest runs the suite's set-up and tear-down without a fixture object,
    // while each test gets a new one.
    static std::vector<LevelFile>* levels_;
};

std::vector<LevelFile>* ShippedLevels::levels_ = nullptr;

TEST_F(ShippedLevels, EveryLevelReadsWithItsOwnSceneAndTheme) {
    // Fatal, because the loop below indexes up to 31 and relies on each level standing at its id
    // minus one.
    ASSERT_EQ(levels().size(), 32u);
    const content::LevelTheme themes[4] = {content::LevelTheme::Spring, content::LevelTheme::Summer,
                                           content::LevelTheme::Autumn,
                                           content::LevelTheme::Cemetery};
    for (int id = 1; id <= 32; ++id) {
        const LevelFile& level = levels()[static_cast<size_t>(id - 1)];
        SCOPED_TRACE(level.file_name);
        EXPECT_EQ(level.scene_name, progress::scene_name(id));
        EXPECT_EQ(level.build_index, id);
        EXPECT_EQ(level.theme, themes[level.season - 1]);
        EXPECT_GT(level.count_of(ItemKind::Coin), 5);
    }
}

TEST_F(ShippedLevels, EveryWayToTheExitCrossesTheStartLine) {
    for (const LevelFile& level : levels()) {
        SCOPED_TRACE(level.file_name);
        const content::PlacedItem& exit = level.exit();
        EXPECT_TRUE(content::floor_distance(level, level.player_column, level.player_row,
                                            exit.column, exit.row));
        // With the start line's cell walled up, the exit is out of reach: the timer always runs.
        LevelFile blocked = level;
        const content::PlacedItem& start = level.start_line();
        // Cells are stored row by row: in a maze 15 columns wide, row 2, column 3 is cell 2 * 15 +
        // 3 = 33. Only the copy is walled up, so the shared levels stay as loaded for the other
        // tests.
        blocked.cells[static_cast<size_t>(start.row * level.columns + start.column)] =
            content::LevelCell::Wall;
        EXPECT_FALSE(content::floor_distance(blocked, level.player_column, level.player_row,
                                             exit.column, exit.row));
    }
}

// Area is compared level by level and may stay the same, also from one season's last level to the
// next season's first. Route length is compared only as a season's mean, which must strictly rise,
// so a single level may have a shorter way than the one before it.
TEST_F(ShippedLevels, MazesGrowThroughTheSeasons) {
    int previous_area = 0;
    double previous_season_route = 0;
    for (int season = 1; season <= 4; ++season) {
        // A double, so that the mean keeps its fraction: 100 cells over eight levels are 12.5, not
        // 12.
        double route = 0;
        for (int n = 1; n <= 8; ++n) {
            // Seasons and places both count from 1: season 3, place 2 is index 8 * 2 + 2 - 1 = 17,
            // the level with id 18.
            const LevelFile& level = levels()[static_cast<size_t>(8 * (season - 1) + n - 1)];
            SCOPED_TRACE(level.file_name);
            EXPECT_GE(level.columns * level.rows, previous_area);
            previous_area = level.columns * level.rows;
            route += route_cells(level);
        }
        EXPECT_GT(route / 8, previous_season_route) << "season " << season;
        previous_season_route = route / 8;
    }
    EXPECT_LE(levels().front().columns, 15);
    EXPECT_GE(levels().back().columns, 29);
}

TEST_F(ShippedLevels, FastRunEarnsThreeStarsAndCarefulRunOneOrTwo) {
    for (const LevelFile& level : levels()) {
        SCOPED_TRACE(level.file_name);
        const int n = level.level_in_season;
        // Cells times metres per cell, divided by metres per second: 40 cells of 2 metres take 20
        // seconds. Changing a maze, its cell size or its timer settings can each move a level out
        // of its star range.
        const double fast = route_cells(level) * level.cell_size / FastSpeed;
        const double careful = fast * CarefulFactor;
        EXPECT_EQ(stars(n, points_after(level, fast)), 3) << points_after(level, fast);
        const int careful_stars = stars(n, points_after(level, careful));
        // Fails on both sides: three stars mean the timer is too generous for a slow run, none
        // means the points fell below zero before the exit.
        EXPECT_TRUE(careful_stars == 1 || careful_stars == 2) << points_after(level, careful);
    }
}

TEST_F(ShippedLevels, CurrencyWhereTheExitBanksIt) {
    for (const LevelFile& level : levels()) {
        SCOPED_TRACE(level.file_name);
        const int id = level.build_index;
        // Only a lower limit for the levels named here; flowers or mushrooms in other levels do
        // not fail the test.
        if (id == 3 || id == 11) {
            EXPECT_GE(level.count_of(ItemKind::Flower), 5);
        }
        if (id >= 25) {
            EXPECT_GE(level.count_of(ItemKind::Mushroom), 5);
        }
    }
}

TEST_F(ShippedLevels, DynamiteNamesAreUniqueOverAllLevels) {
    std::map<std::string, std::string> seen;
    int per_season[4] = {};
    for (const LevelFile& level : levels()) {
        for (const content::PlacedItem* stick : level.items_of(ItemKind::Dynamite)) {
            // try_emplace leaves an existing entry alone, so on a repeated name the iterator
            // points to the file that used it first and the message can name both. A name used
            // twice within one level fails too.
            const auto [it, added] = seen.try_emplace(stick->name, level.file_name);
            EXPECT_TRUE(added) << stick->name << " in " << level.file_name << " and " << it->second;
            ++per_season[level.season - 1];
        }
    }
    const LevelFile& tutorial = levels().front();
    // Fatal, since the next line reads the first stick.
    ASSERT_EQ(tutorial.items_of(ItemKind::Dynamite).size(), 1u);
    EXPECT_EQ(tutorial.items_of(ItemKind::Dynamite)[0]->name, "dinamyte_Level_Tutorial");
    for (int count : per_season) EXPECT_GE(count, 3);
}

TEST_F(ShippedLevels, TrapsFromTheFourthLevelOn) {
    for (const LevelFile& level : levels()) {
        SCOPED_TRACE(level.file_name);
        for (ItemKind trap : {ItemKind::Mine, ItemKind::Ice, ItemKind::Trapdoor}) {
            if (level.build_index < 4) {
                EXPECT_EQ(level.count_of(trap), 0);
            } else {
                EXPECT_GE(level.count_of(trap), 1);
            }
        }
        // The tap-to-shoot enemy is found by its object name, so a level holds one at most.
        EXPECT_LE(level.count_of(ItemKind::ShootEnemy), 1);
    }
    // Index 3 is level 4, the first with traps; the last level must hold strictly more mines than
    // it.
    EXPECT_GT(levels().back().count_of(ItemKind::Mine), levels()[3].count_of(ItemKind::Mine));
}

TEST_F(ShippedLevels, StoryCutscenesStandBeforeTheStartLine) {
    for (const LevelFile& level : levels()) {
        SCOPED_TRACE(level.file_name);
        const std::vector<const content::PlacedItem*> cutscenes =
            level.items_of(ItemKind::Cutscene);
        // Only the first five levels of season 1 carry a cutscene, exactly one each, and its
        // "level" value must match the level's place in the season.
        if (level.season != 1 || level.level_in_season > 5) {
            EXPECT_TRUE(cutscenes.empty());
            continue;
        }
        ASSERT_EQ(cutscenes.size(), 1u);
        EXPECT_EQ(cutscenes[0]->whole("level", 0), level.level_in_season);
        // Nearer the player than the start line: watching it costs no points.
        const content::PlacedItem& start = level.start_line();
        // Both distances are measured from the player's starting cell, so they can be compared
        // directly.
        const auto to = [&](int column, int row) {
            return content::floor_distance(level, level.player_column, level.player_row, column,
                                           row);
        };
        EXPECT_LT(to(cutscenes[0]->column, cutscenes[0]->row), to(start.column, start.row));
    }
}

TEST_F(ShippedLevels, TheTutorialHasItsHintsAndTheEnemyFlyPast) {
    // A set, so the order of the hints does not matter and a repeated hint goes unnoticed; a
    // missing or an unknown one fails.
    std::set<std::string> hints;
    for (const content::PlacedItem* hint : levels().front().items_of(ItemKind::Tutorial)) {
        hints.insert(hint->text("hint"));
    }
    EXPECT_EQ(hints,
              (std::set<std::string>{"move", "turn", "attack", "get_close", "gold", "congrats"}));
    EXPECT_EQ(levels().front().count_of(ItemKind::EnemyZoom), 1);
    EXPECT_EQ(levels().front().count_of(ItemKind::ShootEnemy), 1);
    for (size_t i = 1; i < levels().size(); ++i) {
        EXPECT_EQ(levels()[i].count_of(ItemKind::Tutorial), 0) << levels()[i].file_name;
        EXPECT_EQ(levels()[i].count_of(ItemKind::EnemyZoom), 0) << levels()[i].file_name;
    }
}

}  // namespace

// Each of the five special places stands once in the game, where the player can walk to it.
TEST_F(ShippedLevels, EverySpecialPlaceOfTheAchievementsIsInOneLevelWithinReach) {
    // Counts by place over all levels. Comparing the whole map at the end catches a missing place,
    // one that stands twice and a name that is not expected.
    std::map<std::string, int> found;
    for (const LevelFile& level : levels()) {
        for (const content::PlacedItem* item : level.items_of(ItemKind::Achievement)) {
            SCOPED_TRACE(level.file_name + " " + item->text("place"));
            ++found[item->text("place")];
            EXPECT_TRUE(content::floor_distance(level, level.player_column, level.player_row,
                                                item->column, item->row));
        }
    }
    const std::map<std::string, int> each_once{
        {"love", 1}, {"mechanic", 1}, {"mines", 1}, {"gotTime", 1}, {"secret2", 1}};
    EXPECT_EQ(found, each_once);
}
