// Loading the tables: which language wins, the fall-backs, the failures that keep what was
// loaded, and the lookups.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "localisation/LocalizationSetup.h"
#include "localisation_fixture.h"
#include "platform/ui/text.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"

namespace localisation_test {
namespace {

// Checks how the language is chosen, how a table is loaded or refused, what the lookups return,
// and how scene objects apply the result. Tests that call load() directly see failures as a
// LocalizationError, while tests that go through engine objects look for the same text in the log.
// Language, path and stored flags have to be set before loading, because the loader reads them
// then. Several tests compare the address of stringsXml to tell whether the table was read again.
constexpr const char* kCouldNotLoad =
    "Localization Support: Could not load strings XML file. It is either empty or doesn't exist.";
// Raised for a document that parses but has no strings element, unlike the message above, which
// also covers text that does not parse.
constexpr const char* kInvalid = "Localization Support: Strings XML is invalid.";

// The run starts as the menu's setup has it: the device's language, then the stored choice.
struct Choice {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Empty when the player has not chosen a language.
    std::optional<keys::Flag> stored;
    const char* device;
    Language expected;
    // The expected text of menu_play, which shows that the entries come from the right language
    // and not just that the language is reported correctly.
    const char* play;
};

class LanguageChoiceTest : public LocalisationTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(LanguageChoiceTest, StoredChoiceThenDeviceThenEnglish) {
    const Choice& c = GetParam();
    if (c.stored) progress::set_flag(store, *c.stored);
    // Sets the device's language first; a stored flag then overrides it during load(). With a
    // Spanish device and Polish stored, the result is Polish and "Graj".
    LocalizationSupport::SetUseSystemLanguage(true, c.device);
    load();
    EXPECT_EQ(LocalizationSupport::CurrentLanguage(), c.expected);
    EXPECT_TRUE(LocalizationSupport::StringsLoaded());
    EXPECT_EQ(translation("menu_play"), c.play);
}

// English is reached in different ways: German has no element in the table, and "Klingon" is no
// known language name. With Portuguese stored and a Polish device the result is also English,
// although the table holds Polish: once a choice is stored, the device's language is not tried as
// a second option.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoiceTest,
    ::testing::Values(
        Choice{"GermanDeviceNoTableGetsEnglish", std::nullopt, "German", Language::English, "Play"},
        Choice{"SpanishDevice", std::nullopt, "Spanish", Language::Spanish, "Jugar"},
        Choice{"StoredPolishBeatsSpanishDevice", keys::Language_Polish, "Spanish", Language::Polish,
               "Graj"},
        Choice{"StoredEnglishBeatsPolishDevice", keys::Language_English, "Polish",
               Language::English, "Play"},
        Choice{"StoredLanguageMissingFromTableGetsEnglish", keys::Language_Portuguese, "Polish",
               Language::English, "Play"},
        Choice{"UnknownDeviceName", std::nullopt, "Klingon", Language::English, "Play"}),
    [](const auto& info) { return std::string(info.param.name); });

// The stored Portuguese is not in the table: English is used, and the next scenes, seeing the
// tables loaded, do not read the table again.
TEST_F(LocalisationTest, MissingStoredLanguageFallsBackOnceAndStays) {
    progress::set_flag(store, keys::Language_Portuguese);
    // Adds one more support object and activates it, which runs the same start-up hook a new scene
    // would.
    auto next_scene = [&] {
        engine.create_object("LocalizationSupport").add<LocalizationSupport>();
        engine.activate_pending();
    };
    next_scene();
    // A new read would replace the document, so an unchanged address after two more scenes shows
    // that the first one was kept.
    const StringTableDocument* first = LocalizationSupport::stringsXml.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LocalizationSupport::CurrentLanguage(), Language::English);
    next_scene();
    next_scene();
    EXPECT_EQ(LocalizationSupport::stringsXml.get(), first);
    EXPECT_EQ(translation("menu_play"), "Play");
}

struct BadTable {
    const char* name;
    const char* content;  // nullptr: no file at all
    // Compared with the whole text of the exception, so a changed wording fails the test.
    const char* message;
};

class BadTableTest : public LocalisationTest, public ::testing::WithParamInterface<BadTable> {
protected:
    // Points the support at a table called "Broken" and requires load() to throw this exact
    // message. Reaching the line after load() means that nothing was thrown.
    void expect_raises(const char* message) {
        const BadTable& c = GetParam();
        // An empty string is not nullptr, so the "Empty" case writes a file of zero bytes while
        // "Missing" writes none.
        if (c.content) write("Broken", c.content);
        LocalizationSupport::SetStringsXMLPath("Broken");
        try {
            load();
            ADD_FAILURE() << "no error raised";
        } catch (const LocalizationError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
};

TEST_P(BadTableTest, RaisesAndKeepsTheLoadedTables) {
    progress::set_flag(store, keys::Language_Polish);
    // A good load comes first, so there is something that the failing one could damage.
    load();
    ASSERT_EQ(translation("menu_play"), "Graj");
    expect_raises(GetParam().message);
    EXPECT_EQ(translation("menu_play"), "Graj");
    // Strings and images are checked separately: a failed load must leave both as they were, not
    // replace one of them.
    EXPECT_EQ(LocalizationSupport::images->at("Logo"), "logo_pl");
    // The earlier tables still count as loaded, even though the path now names the broken one.
    EXPECT_TRUE(LocalizationSupport::StringsLoaded());
}

TEST_P(BadTableTest, OnTheFirstLoadNothingIsLoaded) {
    // Asks for English outright, so the last case fails here because its only language is German.
    // In the test above the same table fails with Polish wanted.
    LocalizationSupport::SetUseSystemLanguage(false, "English");
    expect_raises(GetParam().message);
    EXPECT_FALSE(LocalizationSupport::strings);
    EXPECT_FALSE(LocalizationSupport::images);
    EXPECT_FALSE(LocalizationSupport::StringsLoaded());
}

// A missing, empty or unparsable file gives one shared message, because none of them yields a
// document. The last two cases do parse and fail later, at the strings element and at the choice
// of language.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTableTest,
    ::testing::Values(
        BadTable{"Missing", nullptr, kCouldNotLoad}, BadTable{"Empty", "", kCouldNotLoad},
        BadTable{"Unparsable", "<strings><English><string id='a'>x</English>", kCouldNotLoad},
        BadTable{"NoStringsElement", "<table><English/></table>", kInvalid},
        BadTable{"NeitherWantedNorEnglish",
                 "<strings><German><string id='menu_play'>Spielen</string></German></strings>",
                 "Localization Support: Strings XML holds neither the wanted language nor "
                 "English."}),
    [](const auto& info) { return std::string(info.param.name); });

// What a hook does with the error: one error line, no exception.
TEST_F(LocalisationTest, HooksLogTheErrorInsteadOfRaising) {
    LocalizationSupport::SetStringsXMLPath("Nowhere");
    engine.create_object("LocalizationSupport").add<LocalizationSupport>();
    // Activation runs the loading hook, and the frame after it runs the translation, which must
    // cope with there being no strings.
    EXPECT_NO_THROW(engine.activate_pending());
    EXPECT_NO_THROW(engine.frame(1.0 / 60));
    EXPECT_TRUE(logged(kCouldNotLoad));
    EXPECT_FALSE(LocalizationSupport::strings);
}

TEST_F(LocalisationTest, DuplicateIdIsLoggedAndTheFirstTranslationStays) {
    // Replaces the table the constructor wrote; nothing has read that one yet.
    write("Strings",
          "<strings><English><string id='menu_play'>Play</string>"
          "<string id='menu_play'>Play again</string></English></strings>");
    load();
    EXPECT_EQ(translation("menu_play"), "Play");
    EXPECT_TRUE(logged("Localization Support: Duplicate string found: menu_play"));
}

TEST_F(LocalisationTest, StringToLanguageIgnoresCaseAndRefusesUnknownNames) {
    EXPECT_EQ(LocalizationSupport::StringToLanguage("English"), Language::English);
    EXPECT_EQ(LocalizationSupport::StringToLanguage("pOLISH"), Language::Polish);
    EXPECT_EQ(LocalizationSupport::StringToLanguage("portuguese"), Language::Portuguese);
    // A name can be valid without the table having an element for it.
    EXPECT_EQ(LocalizationSupport::StringToLanguage("SerboCroatian"), Language::SerboCroatian);
    // The name must match in full: a shortened name, a trailing space, a language code and the
    // language's own name for itself are all refused.
    for (const char* bad : {"", "Englis", "English ", "pl", "Polski"}) {
        SCOPED_TRACE(bad);
        try {
            LocalizationSupport::StringToLanguage(bad);
            ADD_FAILURE() << "accepted";
        } catch (const LocalizationError& error) {
            EXPECT_STREQ(error.what(), "Localization Configuration: Language name is invalid!");
        }
    }
}

TEST_F(LocalisationTest, CurrentLanguageIsIgnoredWhileTheDevicesIsFollowed) {
    LocalizationSupport::SetUseSystemLanguage(true, "Spanish");
    // Has no effect, because the device's language is being followed; the next line still sees
    // Spanish.
    LocalizationSupport::SetCurrentLanguage(Language::Polish);
    EXPECT_EQ(LocalizationSupport::CurrentLanguage(), Language::Spanish);
    load();
    // Stops following the device, so the same SetCurrentLanguage call now takes effect and Spanish
    // moves to previousLanguage.
    LocalizationSupport::SetUseSystemLanguage(false, "Spanish");
    LocalizationSupport::SetCurrentLanguage(Language::Polish);
    EXPECT_EQ(LocalizationSupport::CurrentLanguage(), Language::Polish);
    EXPECT_EQ(LocalizationSupport::previousLanguage, Language::Spanish);
    EXPECT_FALSE(LocalizationSupport::StringsLoaded());  // Spanish tables, Polish wanted
}

TEST_F(LocalisationTest, GetStringErrors) {
    // Asked before any load: the result is an empty optional and a log line, not an exception.
    EXPECT_FALSE(LocalizationSupport::GetString(engine.log(), "menu_play"));
    EXPECT_TRUE(logged(
        "Localization Support: Tried to get string: menu_play while Strings XML is not loaded!"));
    load();
    EXPECT_EQ(LocalizationSupport::GetString(engine.log(), "menu_quit"), "Quit");
    EXPECT_FALSE(LocalizationSupport::GetString(engine.log(), "menu_nothing"));
    EXPECT_TRUE(
        logged("Localization Support: Tried to get string which does not exist: "
               "menu_nothing"));
}

TEST_F(LocalisationTest, GetImageErrors) {
    // An image is found in two steps, from its id to a sprite name in the table and from that name
    // to a path in the library. Each step has its own error, and this call stops before the first.
    EXPECT_FALSE(LocalizationSupport::GetImage(engine.log(), "Logo"));
    EXPECT_TRUE(
        logged("Localization Support: Tried to get image: Logo while Strings XML is not loaded!"));
    load();
    // No library in the run: its own error, no exception.
    EXPECT_FALSE(LocalizationSupport::GetImage(engine.log(), "Logo"));
    EXPECT_TRUE(
        logged("Localization Sprite Library: The sprite library has not been initialized! Place an "
               "object with a LocalizationSpriteLibrary holding the sprites in the scene."));
    // "Logo" gives logo_en in the table and then ui/logo_english here. "Banner" gives banner_en,
    // which this library lacks, so it fails at the second step.
    library({{"logo_en", "ui/logo_english"}});
    EXPECT_EQ(LocalizationSupport::GetImage(engine.log(), "Logo"), "ui/logo_english");
    EXPECT_FALSE(LocalizationSupport::GetImage(engine.log(), "Banner"));
    EXPECT_TRUE(
        logged("Localization Support: Tried to get image: Banner while it doesn't exist "
               "in the sprite library!"));
    // This id is missing from the table itself, so the library is not what fails here.
    EXPECT_FALSE(LocalizationSupport::GetImage(engine.log(), "Nothing"));
    EXPECT_TRUE(logged("Localization Support: Tried to get image which does not exist: Nothing"));
}

TEST_F(LocalisationTest, SpriteLibraryIsBuiltOnceByTheFirstObject) {
    // Asked directly without a library, these calls throw; GetImage turns the same situation into
    // a log line.
    EXPECT_THROW(LocalizationSpriteLibrary::SpriteExists("a"), LocalizationError);
    EXPECT_THROW(LocalizationSpriteLibrary::GetSprite("a"), LocalizationError);
    // The name "a" appears twice in one library and the first path stays.
    library({{"a", "first/a"}, {"b", "first/b"}, {"a", "first/a_again"}});
    // A second object adds nothing: "a" keeps its path and "c" stays unknown.
    library({{"a", "second/a"}, {"c", "second/c"}});
    EXPECT_EQ(LocalizationSpriteLibrary::GetSprite("a"), "first/a");
    EXPECT_TRUE(LocalizationSpriteLibrary::SpriteExists("b"));
    EXPECT_FALSE(LocalizationSpriteLibrary::SpriteExists("c"));
    // Once a library exists, an unknown name gives an empty result instead of an exception.
    EXPECT_EQ(LocalizationSpriteLibrary::GetSprite("c"), std::nullopt);
}

// --- Scene start -------------------------------------------------------------------------------

TEST_F(LocalisationTest, FirstFrameTranslatesIdTextsAndLocalisedImages) {
    progress::set_flag(store, keys::Language_Polish);
    library({{"logo_pl", "ui/logo_polski"}});
    kvx::Object& canvas = engine.create_object("Canvas");
    auto text = [&](const char* name, const char* value, kvx::Object* parent) -> kvx::Text& {
        kvx::Text& t = engine.create_object(name, parent).add<kvx::Text>();
        t.text = value;
        return t;
    };
    kvx::Text& play = text("Play", "menu_play", &canvas);
    // The parent is switched off and the text below it is not, which shows that the translation
    // also reaches elements under inactive parents.
    kvx::Object& hidden = engine.create_object("Hidden", &canvas);
    hidden.set_active(false);
    kvx::Text& quit = text("Quit", "menu_quit", &hidden);
    kvx::Text& number = text("Counter", "42", &canvas);
    kvx::Text& near_id = text("Near", "menu_play ", &canvas);
    // An image is matched by the name of its object: "Logo" is an image id in the table, "Other"
    // is not and keeps its sprite.
    kvx::Image& logo = engine.create_object("Logo", &canvas).add<kvx::Image>();
    logo.sprite = "ui/logo";
    kvx::Image& other = engine.create_object("Other", &canvas).add<kvx::Image>();
    other.sprite = "ui/other";
    engine.create_object("LocalizationSupport").add<LocalizationSupport>();
    // Loads the table but leaves the texts alone; they change on the first frame.
    engine.activate_pending();
    EXPECT_EQ(play.text, "menu_play");  // not before the first frame

    engine.frame(1.0 / 60);
    EXPECT_EQ(play.text, "Graj");
    EXPECT_EQ(quit.text, "Wyjdź");  // inactive elements too
    EXPECT_EQ(number.text, "42");
    EXPECT_EQ(near_id.text, "menu_play ");  // only a whole text is an id
    EXPECT_EQ(logo.sprite, "ui/logo_polski");
    EXPECT_EQ(other.sprite, "ui/other");
}

TEST_F(LocalisationTest, ImageWhoseSpriteIsNotInTheLibraryIsLeftWithAWarning) {
    // An empty library still counts as initialised, so the result is a warning about one sprite
    // and not the error for a missing library.
    library({});
    kvx::Image& logo = engine.create_object("Logo").add<kvx::Image>();
    logo.sprite = "ui/logo";
    engine.create_object("LocalizationSupport").add<LocalizationSupport>();
    engine.activate_pending();
    engine.frame(1.0 / 60);
    EXPECT_EQ(logo.sprite, "ui/logo");
    EXPECT_TRUE(
        logged("Localization Support: An image named: logo_en is declared, but not "
               "present in the sprite library. Skipping."));
}

// --- Setup -------------------------------------------------------------------------------------

TEST(LocalizationSetupPath, FileNameWithoutFolderAndExtension) {
    // Both kinds of slash separate folders, and only the last extension is dropped, so
    // "Table.backup.xml" gives "Table.backup". A leading dot does not start an extension, which
    // keeps ".hidden" whole. A path that ends in a slash or in ".." names no file and gives no
    // value.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Strings", "Strings"},
        {"Strings.xml", "Strings"},
        {"strings/Strings.xml", "Strings"},
        {"Assets\\Resources\\Other.xml", "Other"},
        {"/abs/path/Table.backup.xml", "Table.backup"},
        {".hidden", ".hidden"},
        {"", std::nullopt},
        {"folder/", std::nullopt},
        {"..", std::nullopt},
        {"../..", std::nullopt},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(LocalizationSetup::ResourceName(path), expected);
    }
}

class SetupTest : public LocalisationTest {
protected:
    LocalizationSetup& setup(bool system, const char* language, const char* resource) {
        LocalizationSetup& s = engine.create_object("LocalizationSetup").add<LocalizationSetup>();
        // The fields must be filled in between add and activate_pending, because the setup reads
        // them when it is activated.
        s.UseSystemLanguage = system;
        s.Language = language;
        s.StringsXmlResource = resource;
        engine.activate_pending();
        return s;
    }
};

TEST_F(SetupTest, FixedLanguageAndResourcePathLoadTheTable) {
    engine.system_language = "Spanish";
    // The field is matched without regard to case, and the folder and extension are cut from the
    // path. The device's Spanish plays no part, since the first argument is false.
    setup(false, "polish", "strings/Strings.xml");
    EXPECT_EQ(LocalizationSupport::StringsXMLPath(), "Strings");
    EXPECT_EQ(LocalizationSupport::CurrentLanguage(), Language::Polish);
    EXPECT_EQ(translation("menu_play"), "Graj");
}

TEST_F(SetupTest, SystemLanguageWinsOverTheField) {
    engine.system_language = "Spanish";
    setup(true, "Polish", "Strings");
    EXPECT_EQ(translation("menu_play"), "Jugar");
}

TEST_F(SetupTest, BadFieldsAreLoggedAndTheRestStillApplies) {
    // Each bad field is reported on its own and leaves its setting unchanged: the path stays
    // "Strings" and English is loaded from it.
    setup(false, "Elvish", "folder/");
    EXPECT_TRUE(logged("Localization Configuration: Language name is invalid!"));
    EXPECT_TRUE(logged("Localization Configuration: Strings XML Path string is invalid!"));
    EXPECT_EQ(LocalizationSupport::StringsXMLPath(), "Strings");
    EXPECT_EQ(translation("menu_play"), "Play");
}

// Loaded tables are read again only for another table or language.
TEST_F(SetupTest, ReloadsOnlyForAnotherTable) {
    setup(false, "English", "Strings");
    const StringTableDocument* first = LocalizationSupport::stringsXml.get();
    // "Strings.xml" is reduced to "Strings", the table already loaded, so the document stays the
    // same object.
    setup(false, "English", "Strings.xml");
    EXPECT_EQ(LocalizationSupport::stringsXml.get(), first);
    write("Other", "<strings><English><string id='menu_play'>Start</string></English></strings>");
    setup(false, "English", "Other");
    EXPECT_EQ(translation("menu_play"), "Start");
}

// With a setup in the scene the support leaves the loading to it.
TEST_F(SetupTest, SupportWithASetupDoesNotLoad) {
    LocalizationSupport& support =
        engine.create_object("LocalizationSupport").add<LocalizationSupport>();
    support.LocalizationSetupObjectOptional =
        engine.ref(engine.create_object("Setup").add<LocalizationSetup>());
    // Naming a table that does not exist makes each attempt to load leave one log line, which can
    // be counted.
    support.LocalizationSetupObjectOptional->StringsXmlResource = "Missing";
    engine.activate_pending();
    EXPECT_FALSE(LocalizationSupport::strings);
    int failures = 0;  // only the setup's own load
    // The comparison adds 1 for each matching line. A load by the support as well would bring the
    // total to 2.
    for (const auto& line : engine.log().lines()) failures += line.text == kCouldNotLoad;
    EXPECT_EQ(failures, 1);
}

}  // namespace
}  // namespace localisation_test
