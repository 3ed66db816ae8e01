/*
 * Exercises the progress functions against an in-memory key-value store, checking both what they
 * return and the raw entries they leave behind. A flag is a string entry whose presence is its
 * value, a counter or setting is an integer entry, and a group is a set of flags of which only the
 * chosen one stays. Reading the store directly pins key names and code texts as a stored format,
 * so a renamed key or changed code fails here. The fixture gives each test its own empty store, so
 * the tests can run in any order.
 */
#include "progress/progress_store.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/store/memory_store.h"
#include "progress/level_keys.h"

namespace {

class ProgressStore : public ::testing::Test {
protected:
    kvx::MemoryStore store;
};

TEST_F(ProgressStore, FlagIsItsPresenceAndWritesItsCode) {
    EXPECT_FALSE(progress::is_set(store, keys::GDPR_Accept));
    progress::set_flag(store, keys::GDPR_Accept);
    EXPECT_TRUE(progress::is_set(store, keys::GDPR_Accept));
    EXPECT_EQ(store.get_string("GDPR_Accept"), "gacc");
    progress::clear_flag(store, keys::GDPR_Accept);
    EXPECT_FALSE(store.has_key("GDPR_Accept"));

    // The result is dereferenced, so finishing level 8 must have a flag to write. Finishing a
    // season's last level must not create an entry for the next season.
    progress::set_flag(store, *keys::written_on_finishing(8));
    EXPECT_EQ(store.get_string("Level8_S01_finished"), "l8s01finished");
    EXPECT_FALSE(store.has_key("Level1_S02_score"));
}

TEST_F(ProgressStore, PortugueseDeletesPolishDespiteTheSharedCode) {
    progress::set_flag(store, keys::Language_Polish);
    progress::set_flag(store, keys::Language_English);
    // Polish and Portuguese both store "lapo", so the group has to tell its members apart by key.
    // Comparing codes would take Polish for the chosen flag and leave it in place.
    progress::set_one_of(store, keys::LanguageGroup, keys::Language_Portuguese);
    EXPECT_EQ(store.get_string("Language_Portuguese"), "lapo");
    EXPECT_FALSE(store.has_key("Language_Polish"));
    EXPECT_FALSE(store.has_key("Language_English"));
    EXPECT_EQ(store.keys(), std::vector<std::string>{"Language_Portuguese"});

    progress::set_one_of(store, keys::LanguageGroup, keys::Language_Polish);
    EXPECT_EQ(store.keys(), std::vector<std::string>{"Language_Polish"});
    EXPECT_EQ(store.get_string("Language_Polish"), "lapo");
}

TEST_F(ProgressStore, OppositeGroupsLeaveOnlyTheChosenFlag) {
    progress::set_one_of(store, keys::AudioGroup, keys::Audio_Muted);
    progress::set_one_of(store, keys::AudioGroup, keys::Audio_Unmuted);
    progress::set_one_of(store, keys::QualityGroup, keys::Hi_Quality);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"Audio_Unmuted", "Hi_Quality"}));
    EXPECT_EQ(store.get_string("Audio_Unmuted"), "auun");

    store.set_int("SaveTotalScore", 5);  // other keys are not touched
    // Each pass starts with the flag left by the pass before, so from the second one on this also
    // proves that the old choice is removed.
    for (const keys::Flag& chosen : keys::PlayGroup) {
        progress::set_one_of(store, keys::PlayGroup, chosen);
        int present = 0;
        for (const keys::Flag& flag : keys::PlayGroup) present += store.has_key(flag.key);
        EXPECT_EQ(present, 1) << chosen.key;
        EXPECT_EQ(store.get_string(chosen.key), chosen.code);
    }
    EXPECT_EQ(store.get_int("SaveTotalScore"), 5);
    EXPECT_TRUE(store.has_key("Audio_Unmuted"));
}

TEST_F(ProgressStore, CountersAddWithoutGuardOrClamp) {
    struct Case {
        std::optional<int32_t> stored;  // nullopt: absent
        int32_t amount;
        int32_t expected;
    };
    // An absent counter counts as 0, so adding 25 gives 25. The sum wraps in 32 bits: INT32_MAX
    // plus 1 is expected to be INT32_MIN, which plain signed addition does not guarantee.
    const Case cases[] = {
        {std::nullopt, 25, 25}, {100, 1000, 1100},         {-50, 25, -25},
        {10, -300, -290},       {INT32_MAX, 1, INT32_MIN}, {INT32_MIN, -1, INT32_MAX},
        {std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        // Without this the absent cases would add to the total of the case before.
        store.clear();
        if (c.stored) store.set_int("SaveTotalScore", *c.stored);
        EXPECT_EQ(progress::add_to_counter(store, keys::SaveTotalScore, c.amount), c.expected);
        EXPECT_EQ(store.get_int("SaveTotalScore"), c.expected);
        EXPECT_FALSE(store.is_string("SaveTotalScore"));
    }
}

TEST_F(ProgressStore, SettingsHoldOneOrZero) {
    EXPECT_FALSE(progress::setting_is_on(store, keys::GDPR_Analytics));
    progress::write_setting(store, keys::GDPR_Analytics, true);
    EXPECT_EQ(store.get_int("GDPR_Analytics"), 1);
    EXPECT_TRUE(progress::setting_is_on(store, keys::GDPR_Analytics));
    progress::write_setting(store, keys::GDPR_Analytics, false);
    // Unlike a flag, a setting that is off keeps its key and holds 0, so presence alone does not
    // mean on.
    EXPECT_TRUE(store.has_key("GDPR_Analytics"));
    EXPECT_EQ(store.get_int("GDPR_Analytics"), 0);
    EXPECT_FALSE(progress::setting_is_on(store, keys::GDPR_Analytics));
}

TEST_F(ProgressStore, ALevelIsOpenFirstOfItsSeasonOrOnceItsUnlockIsStored) {
    for (int s = 1; s <= progress::SeasonCount; ++s) {
        EXPECT_TRUE(progress::is_level_open(nullptr, progress::level_id_of(1, s)));
        EXPECT_TRUE(progress::is_level_open(&store, progress::level_id_of(1, s)));
    }
    EXPECT_FALSE(progress::is_level_open(&store, 10));
    EXPECT_FALSE(progress::is_level_open(nullptr, 10));
    // Level 2 of season 2 is id 10: eight levels of season 1, then two more.
    progress::set_flag(store, keys::level_unlock(2, 2));
    EXPECT_TRUE(progress::is_level_open(&store, 10));
    EXPECT_FALSE(progress::is_level_open(&store, 11));  // an unlock opens its own level only
    for (int id : {0, 33, -1}) EXPECT_FALSE(progress::is_level_open(&store, id));
}

}  // namespace
