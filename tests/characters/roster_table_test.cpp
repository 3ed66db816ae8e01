// The roster table itself: what a wrong row would break without another test noticing (a shared
// name, a key written by two characters, an operation or controller that does not exist, a field
// binding out of step with the rows).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "characters/ImageDisplayXYVertical.h"
#include "characters/character_animations.h"
#include "characters/instCharacterK3.h"
#include "content/character_models.h"
#include "platform/core/engine.h"
#include "progress/roster.h"
#include "services/GPautentication.h"

namespace {

using keys::Unlock;

// Member pointers have no order, only equality.
template <class T>
bool all_distinct(const std::vector<T>& v) {
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j)
            if (v[i] == v[j]) return false;
    return true;
}

bool bought(Unlock u) {
    return u == Unlock::Coins || u == Unlock::Flowers || u == Unlock::Mushrooms;
}

// Each column whose values name one character must hold distinct values (empty ones aside).
TEST(RosterTable, NamesKeysObjectsAndOperationsAreDistinct) {
    const std::vector<std::pair<const char*, std::string_view keys::RosterEntry::*>> columns{
        {"name", &keys::RosterEntry::name},
        {"internal", &keys::RosterEntry::internal},
        {"achievement", &keys::RosterEntry::achievement},
        {"achievement_id", &keys::RosterEntry::achievement_id},
        {"unlock_effect", &keys::RosterEntry::unlock_effect},
        {"level_object", &keys::RosterEntry::level_object},
        {"model_object", &keys::RosterEntry::model_object},
        {"menu_page", &keys::RosterEntry::menu_page},
        {"menu_effect", &keys::RosterEntry::menu_effect},
        {"voice", &keys::RosterEntry::voice},
    };
    for (const auto& [column, field] : columns) {
        std::set<std::string_view> seen;
        for (const keys::RosterEntry& entry : keys::Roster)
            if (!(entry.*field).empty()) {
                EXPECT_TRUE(seen.insert(entry.*field).second) << column << " " << entry.*field;
            }
    }
    std::set<std::string_view> flag_keys, flag_codes;
    for (const keys::RosterEntry& entry : keys::Roster) {
        EXPECT_TRUE(flag_keys.insert(entry.play.key).second) << entry.play.key;
        EXPECT_TRUE(flag_codes.insert(entry.play.code).second) << entry.play.code;
        if (entry.unlocked) {
            EXPECT_TRUE(flag_keys.insert(entry.unlocked->key).second) << entry.unlocked->key;
            EXPECT_TRUE(flag_codes.insert(entry.unlocked->code).second) << entry.unlocked->code;
        }
    }
}

// Only the default character is unlocked from the start; a bought one has a price and a
// refusal event, a video one neither; every unlock reports an achievement and plays an effect.
TEST(RosterTable, EachUnlockHasWhatItNeeds) {
    for (size_t page = 0; page < keys::RosterSize; ++page) {
        const keys::RosterEntry& entry = keys::Roster[page];
        SCOPED_TRACE(entry.name);
        const bool always = entry.unlock == Unlock::Always;
        EXPECT_EQ(always, page == 0) << "the carousel opens on the default character";
        EXPECT_EQ(entry.unlocked.has_value(), !always);
        EXPECT_EQ(entry.achievement.empty(), always);
        EXPECT_EQ(entry.achievement_id.empty(), always);
        EXPECT_EQ(entry.unlock_effect.empty(), always);
        EXPECT_EQ(entry.price > 0, bought(entry.unlock));
        EXPECT_EQ(!entry.failed_event.empty(), bought(entry.unlock));
    }
}

TEST(RosterTable, SpawnRanksAreEachPlaceOnce) {
    std::set<int> ranks;
    for (const keys::RosterEntry& entry : keys::Roster) {
        EXPECT_GE(entry.spawn_rank, 0);
        EXPECT_LT(entry.spawn_rank, static_cast<int>(keys::RosterSize));
        ranks.insert(entry.spawn_rank);
    }
    EXPECT_EQ(ranks.size(), keys::RosterSize);
}

// The controller exists, and the jump flag agrees with its clips.
TEST(RosterTable, EachControllerExistsAndAgreesOnTheJump) {
    for (const keys::RosterEntry& entry : keys::Roster) {
        SCOPED_TRACE(entry.name);
        const CharacterController* controller = find_character_controller(entry.controller);
        ASSERT_NE(controller, nullptr) << entry.controller;
        ASSERT_NE(controller->clips, nullptr);
        EXPECT_EQ(entry.can_jump, controller->clips->jump_form != JumpForm::None);
    }
}

// The operations the rows name exist where they are sent: the achievement on the game services,
// the unlock effect on the page's menu model.
TEST(RosterTable, EachNamedOperationExists) {
    kvx::Engine engine;
    GPautentication& gp = engine.create_object("GPautentication").add<GPautentication>();
    for (size_t page = 1; page < keys::RosterSize; ++page) {
        const keys::RosterEntry& entry = keys::Roster[page];
        SCOPED_TRACE(entry.name);
        EXPECT_NE(gp.operations()->find(entry.achievement), nullptr) << entry.achievement;
        kvx::Object& model =
            content::build_menu_model(engine, static_cast<content::CharacterModel>(page), nullptr);
        engine.activate_pending();
        EXPECT_TRUE(engine.send_message(model, entry.unlock_effect)) << entry.unlock_effect;
    }
}

// The behaviours' per-character fields: one distinct field per page, present where the row
// needs it.
TEST(RosterTable, FieldBindingsFollowTheRows) {
    using Display = ImageDisplayXYVertical;
    std::vector<Display::ObjectField> objects;
    std::vector<Display::FlagField> flags;
    for (size_t page = 0; page < keys::RosterSize; ++page) {
        const keys::RosterEntry& entry = keys::Roster[page];
        const Display::PageFields& f = Display::Pages()[page];
        SCOPED_TRACE(entry.name);
        flags.push_back(f.shown);
        for (Display::ObjectField o : {f.model, f.lockedTXT, f.unlockedTXT, f.effect})
            if (o) objects.push_back(o);
        EXPECT_NE(f.model, nullptr);
        EXPECT_EQ(f.lockedTXT != nullptr, page > 0);
        EXPECT_EQ(f.unlockedTXT != nullptr, page > 0);
        EXPECT_EQ(f.effect != nullptr, page > 0);
        EXPECT_EQ(f.priceText != nullptr, bought(entry.unlock));
        EXPECT_EQ(f.priceAmount != nullptr, bought(entry.unlock));
    }
    EXPECT_TRUE(all_distinct(flags));
    EXPECT_TRUE(all_distinct(objects));

    std::vector<instCharacterK3::ObjectField> characters;
    std::vector<instCharacterK3::FlagField> chosen;
    std::vector<instCharacterK3::ClipsField> clips;
    for (const instCharacterK3::CharacterFields& f : instCharacterK3::Characters()) {
        characters.push_back(f.character);
        chosen.push_back(f.flag);
        clips.push_back(f.clips);
    }
    EXPECT_TRUE(all_distinct(characters));
    EXPECT_TRUE(all_distinct(chosen));
    EXPECT_TRUE(all_distinct(clips));
}

}  // namespace
