/*
 * Checks the numbering of levels and the spelling of the keys and short codes under which progress
 * is stored. A level id leads to its season, its place there, its scene name and two flags: the
 * one that unlocks it and the one written on finishing it. Written-out tables are compared with
 * the generated level flags and with the character roster, so a changed spelling shows up here
 * before it orphans stored progress. The fixed keys are then checked for clashes with each other,
 * the level flags and the reserved names.
 */
#include "progress/progress_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// One level with its expected numbering and flags. The texts are written out rather than built, so
// the test does not repeat the rule it checks.
struct LevelRow {
    int id;
    int season;
    int n;
    const char* scene;
    const char* unlock_key;  // nullptr: the first level of a season has none
    const char* unlock_code;
    const char* finishing_key;  // what finishing this level writes
    const char* finishing_code;
};

// Rows sit at the edges of seasons, where the numbering turns over: id 8 ends season 1 and id 9
// starts season 2.
const LevelRow Levels[] = {
    {1, 1, 1, "level1_s01", nullptr, nullptr, "Level2_S01_score", "l2s01unlock"},
    {2, 1, 2, "level2_s01", "Level2_S01_score", "l2s01unlock", "Level3_S01_score", "l3s01unlock"},
    {8, 1, 8, "level8_s01", "Level8_S01_score", "l8s01unlock", "Level8_S01_finished",
     "l8s01finished"},
    {9, 2, 1, "level1_s02", nullptr, nullptr, "Level2_S02_score", "l2s02unlock"},
    {10, 2, 2, "level2_s02", "Level2_S02_score", "l2s02unlock", "Level3_S02_score", "l3s02unlock"},
    {19, 3, 3, "level3_s03", "Level3_S03_score", "l3s03unlock", "Level4_S03_score", "l4s03unlock"},
    {25, 4, 1, "level1_s04", nullptr, nullptr, "Level2_S04_score", "l2s04unlock"},
    {32, 4, 8, "level8_s04", "Level8_S04_score", "l8s04unlock", "Level8_S04_finished",
     "l8s04finished"},
};

TEST(LevelNumbering, IdToSeasonLevelSceneAndKeys) {
    // Eight levels to a season: id 19 gives season (19 - 1) / 8 + 1 = 3 and level (19 - 1) % 8 + 1
    // = 3.
    for (const LevelRow& row : Levels) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(progress::season_of(row.id), row.season);
        EXPECT_EQ(progress::level_in_season(row.id), row.n);
        EXPECT_EQ(progress::level_id_of(row.n, row.season), row.id);
        EXPECT_EQ(progress::scene_name(row.id), row.scene);
        EXPECT_EQ(progress::scene_id_from_name(row.scene), row.id);

        const auto unlock = keys::unlock_of_level(row.id);
        if (row.unlock_key) {
            ASSERT_TRUE(unlock.has_value());
            EXPECT_EQ(unlock->key, row.unlock_key);
            EXPECT_EQ(unlock->code, row.unlock_code);
        } else {
            EXPECT_FALSE(unlock.has_value());
        }
        // Finishing a level writes the unlock flag of the next one, so level 1 writes the flag
        // that level 2 reads. The eighth level writes its season's finished flag instead; the
        // first level of the next season has no unlock flag to write.
        const auto finishing = keys::written_on_finishing(row.id);
        ASSERT_TRUE(finishing.has_value());
        EXPECT_EQ(finishing->key, row.finishing_key);
        EXPECT_EQ(finishing->code, row.finishing_code);
    }
}

TEST(LevelNumbering, MenuAndNamesThatAreNoScene) {
    EXPECT_EQ(progress::scene_name(0), "menu");
    EXPECT_EQ(progress::scene_id_from_name("menu"), 0);
    // Ids just outside the range give an empty name, not a neighbouring scene.
    EXPECT_EQ(progress::scene_name(33), "");
    EXPECT_EQ(progress::scene_name(-1), "");
    EXPECT_FALSE(keys::unlock_of_level(0).has_value());
    EXPECT_FALSE(keys::written_on_finishing(0).has_value());
    EXPECT_FALSE(keys::written_on_finishing(33).has_value());
    // The match is exact: lower case, one digit from 1 to 8 for the level, two digits from 01 to
    // 04 for the season, and nothing after them.
    for (const char* name :
         {"", "Menu", "level0_s01", "level9_s01", "level1_s05", "level1_s00", "level1_s1",
          "level10_s01", "level01_s01", "Level1_s01", "level1_s01 ", "level1-s01", "levelx_s01"}) {
        EXPECT_FALSE(progress::scene_id_from_name(name).has_value()) << name;
    }
    // Id 0, the menu, takes part in the round trip as well.
    for (int id = 0; id <= progress::LevelCount; ++id)
        EXPECT_EQ(progress::scene_id_from_name(progress::scene_name(id)), id);
}

TEST(LevelKeys, AllThirtyTwoAsListed) {
    // Season by season: the unlocks of levels 2 to 8, then the finished flag. That makes 8 flags a
    // season and 32 in all.
    const std::vector<std::string> listed = {
        "Level2_S01_score", "Level3_S01_score", "Level4_S01_score", "Level5_S01_score",
        "Level6_S01_score", "Level7_S01_score", "Level8_S01_score", "Level8_S01_finished",
        "Level2_S02_score", "Level3_S02_score", "Level4_S02_score", "Level5_S02_score",
        "Level6_S02_score", "Level7_S02_score", "Level8_S02_score", "Level8_S02_finished",
        "Level2_S03_score", "Level3_S03_score", "Level4_S03_score", "Level5_S03_score",
        "Level6_S03_score", "Level7_S03_score", "Level8_S03_score", "Level8_S03_finished",
        "Level2_S04_score", "Level3_S04_score", "Level4_S04_score", "Level5_S04_score",
        "Level6_S04_score", "Level7_S04_score", "Level8_S04_score", "Level8_S04_finished"};
    std::vector<std::string> generated;
    for (const auto& flag : keys::all_level_flags()) generated.push_back(flag.key);
    EXPECT_EQ(generated, listed);

    const auto unlocks = keys::all_level_unlocks();
    // Seven unlocks in each of four seasons; the finished flags are left out.
    ASSERT_EQ(unlocks.size(), 28u);
    EXPECT_EQ(unlocks.front(), (keys::LevelFlag{"Level2_S01_score", "l2s01unlock"}));
    // Season 1 takes indices 0 to 6, so index 12 is the sixth unlock of season 2, which is level
    // 7.
    EXPECT_EQ(unlocks[12], (keys::LevelFlag{"Level7_S02_score", "l7s02unlock"}));
    EXPECT_EQ(unlocks.back(), (keys::LevelFlag{"Level8_S04_score", "l8s04unlock"}));
    for (const auto& flag : unlocks) EXPECT_EQ(flag.key.find("finished"), std::string::npos);
    EXPECT_EQ(keys::season_finished(3), (keys::LevelFlag{"Level8_S03_finished", "l8s03finished"}));
}

TEST(CharacterKeys, PlayKeysAndCodes) {
    const std::pair<const char*, const char*> listed[] = {
        {"Play_Kivexr", "plma"},   {"Play_Kivexy", "plmay"},  {"Play_Owl", "plow"},
        {"Play_Monster1", "plm1"}, {"Play_Dog", "pldo"},      {"Play_Fox", "plfo"},
        {"Play_Monster2", "plm2"}, {"Play_Monster3", "plm3"}, {"Play_Monster4", "plm4"},
        {"Play_Monster5", "plm5"}, {"Play_Monster6", "plm6"}, {"Play_Monster7", "plm7"},
        {"Play_Monster8", "plm8"}, {"Play_Monster9", "plm9"}, {"Play_Ghost", "plgh"}};
    // Stops here on a size mismatch, since the loop below indexes PlayGroup and Roster by the
    // position in this list.
    ASSERT_EQ(keys::PlayGroup.size(), std::size(listed));
    for (size_t i = 0; i < std::size(listed); ++i) {
        EXPECT_EQ(keys::PlayGroup[i].key, listed[i].first);
        EXPECT_EQ(keys::PlayGroup[i].code, listed[i].second);
        // The roster must keep the order of the play group, so that one index means the same
        // character in both.
        EXPECT_EQ(keys::Roster[i].play.key, listed[i].first);
    }
}

TEST(CharacterKeys, RosterInPageOrder) {
    // Shown name, internal name and unlock code, in page order. The codes follow no single pattern
    // of case or length, so they are listed in full.
    const std::tuple<const char*, const char*, const char*> pages[] = {
        {"Kivexr", "Kivexr", nullptr},  {"Kivexy", "Kivexy", "unkivex"},
        {"Owl", "Owl", "UnOw"},         {"Mug", "Monster1", "Unm1"},
        {"Doge", "Dog", "Undo"},        {"Fox", "Fox", "UnFo"},
        {"Steve", "Monster2", "Unm2"},  {"Chicken", "Monster3", "Unm3"},
        {"Sheep", "Monster4", "Unm4"},  {"Fred", "Monster5", "Unm5"},
        {"Bruno", "Monster6", "Unm6"},  {"Rookie", "Monster7", "Unm7"},
        {"Jumper", "Monster8", "Unm8"}, {"Puncher", "Monster9", "Unm9"},
        {"Ghost", "Ghost", "Ungh"}};
    ASSERT_EQ(keys::Roster.size(), std::size(pages));
    for (size_t page = 0; page < std::size(pages); ++page) {
        const auto& [name, internal, unlock_code] = pages[page];
        const keys::RosterEntry& entry = keys::Roster[page];
        SCOPED_TRACE(name);
        EXPECT_EQ(entry.name, name);
        EXPECT_EQ(entry.internal, internal);
        // Keys are built from the internal name, not the shown one: Mug is stored under
        // Play_Monster1 and Unlocked_Monster1.
        EXPECT_EQ(entry.play.key, "Play_" + std::string(internal));
        if (unlock_code) {
            ASSERT_TRUE(entry.unlocked.has_value());
            EXPECT_EQ(entry.unlocked->key, "Unlocked_" + std::string(internal));
            EXPECT_EQ(entry.unlocked->code, unlock_code);
        } else {
            EXPECT_FALSE(entry.unlocked.has_value());  // the default character
        }
    }
}

TEST(FixedKeys, NamesAreDistinctAndAvoidLevelAndReservedNames) {
    std::set<std::string_view> seen;
    // insert reports false in second when the key is already in the set, which is how a duplicate
    // fails.
    for (std::string_view key : keys::FixedKeys) EXPECT_TRUE(seen.insert(key).second) << key;
    // Level flags are only looked up, not added: the set holds views and would not keep the
    // generated strings alive.
    for (const auto& flag : keys::all_level_flags()) EXPECT_FALSE(seen.count(flag.key)) << flag.key;
    for (std::string_view key : keys::Reserved) EXPECT_FALSE(seen.count(key)) << key;
    // Names that start with a digit keep their stored spelling.
    EXPECT_EQ(keys::_1000_Prize.key, "1000_Prize");
    EXPECT_EQ(keys::_24hTimer, "24hTimer");
    EXPECT_EQ(keys::_1000GoldEndGame_Collected.code, "egc");
}

}  // namespace

// The place in the season comes first, then the season in two digits: id 10 is level 2 of season
// 2, hence 2s02.
TEST(LevelNumbering, LevelButtonNames) {
    EXPECT_EQ(progress::level_button_name(1), "button_level_1s01");
    EXPECT_EQ(progress::level_button_name(10), "button_level_2s02");
    EXPECT_EQ(progress::level_button_name(32), "button_level_8s04");
}
