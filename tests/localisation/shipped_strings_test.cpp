// The shipped string table: four complete languages, and an entry for every text id the scenes
// carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "game_app.h"
#include "localisation/string_table.h"
#include "platform/ui/text.h"
#include "progress/level_keys.h"
#include "support/memory_app.h"

namespace {

// Guards the string table that ships with the game against gaps. One test reads the real file
// through the game's own loader and compares the ids of the four languages with the English ones.
// The other builds the scenes and reports texts with letters in them that are not ids in the
// table. Every failed step in shipped() is recorded as a test failure and gives empty entries, so
// callers need no null check.
constexpr const char* kLanguages[] = {"English", "Polish", "Spanish", "Portuguese"};

StringTableEntries shipped(const char* language) {
    const auto text = load_text_resource(default_text_resources_dir(), "Strings");
    if (!text) {
        ADD_FAILURE() << "assets/strings/Strings.xml cannot be read";
        return {};
    }
    const auto doc = StringTableDocument::parse(*text);
    if (!doc) {
        ADD_FAILURE() << "Strings.xml is not well-formed";
        return {};
    }
    auto entries = doc->language(language);
    if (!entries) {
        ADD_FAILURE() << "no " << language << " element";
        return {};
    }
    return std::move(*entries);
}

std::set<std::string> ids_of(const StringTableEntries& e) {
    std::set<std::string> out;
    for (const auto& [id, text] : e.strings) out.insert(id);
    return out;
}

TEST(ShippedStringsTest, FourLanguagesWithTheSameIdsAndNothingSkipped) {
    // English is the reference for the other languages. It must not be empty, or empty sets would
    // compare as equal.
    const std::set<std::string> english = ids_of(shipped("English"));
    ASSERT_FALSE(english.empty());
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        const StringTableEntries entries = shipped(language);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(entries.duplicates.empty()) << entries.duplicates.front();
        EXPECT_EQ(entries.skipped_without_id, 0u);
        EXPECT_EQ(ids_of(entries), english);
        for (const auto& [id, text] : entries.strings) {
            EXPECT_FALSE(text.empty()) << id;
            EXPECT_FALSE(std::isspace(static_cast<unsigned char>(text.front())) ||
                         std::isspace(static_cast<unsigned char>(text.back())))
                << id << ": \"" << text << "\"";
        }
    }
}

// Words the player reads; counters ("0", "+1000") and empty texts are not.
bool has_letter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters and count as letters. The cast
        // is needed because isalpha is undefined for negative char values.
        return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
    });
}

// Every scene as built, before its first frame: each text with words in it must be an id of the
// table, so that the first frame translates it.
TEST(ShippedStringsTest, EveryTextTheScenesCarryIsAnId) {
    const std::set<std::string> ids = ids_of(shipped("English"));
    kvx3::GameApp app{test_support::memory_options()};
    // Keyed by the text, so one that appears in several scenes is reported once, with the first
    // place it was found.
    std::map<std::string, std::string> unknown;  // text -> where
    // Scene 0 is the menu and the levels follow it, so the upper bound is included.
    for (int scene = 0; scene <= progress::LevelCount; ++scene) {
        // Loads the scene without running a frame, so the texts still hold their ids and not the
        // translations.
        ASSERT_TRUE(app.engine().load_now(scene)) << scene;
        for (const auto& object : app.engine().objects())
            for (const kvx::Text* t : object->get_all<kvx::Text>())
                if (has_letter(t->text) && !ids.contains(t->text))
                    unknown.emplace(t->text,
                                    app.engine().active_scene_name() + "/" + object->name());
    }
    for (const auto& [text, where] : unknown) ADD_FAILURE() << "\"" << text << "\" at " << where;
}

}  // namespace
