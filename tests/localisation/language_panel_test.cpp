// The game with the shipped table: the language at launch and the language panel's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game_app.h"
#include "localisation/LocalizationSupport.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "services/skyvane_init_bfr.h"
#include "shell/GUI_Controller.h"
#include "support/memory_app.h"

namespace {

// Runs the full game app on in-memory options and checks which language the menu shows after
// launch and after a language button is pressed. Tests that need a device language or a stored
// flag set it before start(), because the language is settled during launch. The helpers look
// objects up by name, report a missing one as a test failure and hand back an empty value instead
// of dereferencing null. A press changes the stored key and the loaded strings at once, while the
// labels change only after the menu has been reloaded, so those tests run the app for a second in
// between.
class LanguagePanelTest : public ::testing::Test {
protected:
    kvx3::GameApp app{test_support::memory_options()};

    // The app member is already constructed when this body runs but has not been started, so the
    // flag is in place before start().
    LanguagePanelTest() { skyvane_init_bfr::isSkyvaneInit = true; }

    std::string text(const char* name) {
        kvx::Object* o = app.engine().find_object(name);
        kvx::Text* t = o ? o->get<kvx::Text>() : nullptr;
        // A missing object and an object without a Text both arrive here as null. EXPECT is used
        // because ASSERT needs a function that returns void.
        EXPECT_NE(t, nullptr) << name;
        return t ? t->text : "";
    }
    // The daily video's label: read by the hub after translation, so it shows what was read.
    std::string daily_label() {
        GUI_Controller* hub = GUI_Controller::Instance.get();
        EXPECT_NE(hub, nullptr);
        return hub ? hub->TimerAdsString : "";
    }
    // A language button, with its panel open.
    bool press(const char* name) {
        // A missing panel does not fail the press by itself; the button lookup below decides.
        if (kvx::Object* panel = app.engine().find_object("GUI_Menu_Settings_Languages"))
            panel->set_active(true);
        kvx::Object* o = app.engine().find_object(name);
        kvx::Button* b = o ? o->get<kvx::Button>() : nullptr;
        EXPECT_NE(b, nullptr) << name;
        return b && b->click();
    }
    int plays(std::string_view file) {
        // Counts Play entries for one file, so other kinds of call in the journal do not disturb
        // the number.
        int n = 0;
        for (const kvx::SampleCall& c : app.sample_pool().journal())
            if (c.kind == kvx::SampleCall::Kind::Play && c.file == file) ++n;
        return n;
    }
};

TEST_F(LanguagePanelTest, GermanDeviceWithoutAChoiceGetsEnglish) {
    app.engine().system_language = "German";
    app.start();
    EXPECT_EQ(LocalizationSupport::CurrentLanguage(), Language::English);
    EXPECT_EQ(text("TimerAds"), "Free coins");
    EXPECT_EQ(daily_label(), "Free coins");
    EXPECT_EQ(text("LoadingScreen_Text"), "Loading");
}

TEST_F(LanguagePanelTest, StoredPolishBeatsASpanishDevice) {
    app.engine().system_language = "Spanish";
    progress::set_flag(app.store(), keys::Language_Polish);
    app.start();
    EXPECT_EQ(LocalizationSupport::CurrentLanguage(), Language::Polish);
    EXPECT_EQ(text("TimerAds"), "Darmowe monety");
    EXPECT_EQ(daily_label(), "Darmowe monety");
    EXPECT_EQ(text("lockedOwlTXT"), "Zablokowana");
}

TEST_F(LanguagePanelTest, SpanishDeviceWithoutAChoiceGetsSpanish) {
    app.engine().system_language = "Spanish";
    app.start();
    EXPECT_EQ(text("TimerAds"), "Monedas gratis");
}

TEST_F(LanguagePanelTest, PortugueseButtonStoresLoadsAndReloadsTheMenu) {
    // Two flags are stored at once: launch takes English over Spanish, and the press must then
    // clear both.
    progress::set_flag(app.store(), keys::Language_English);
    progress::set_flag(app.store(), keys::Language_Spanish);
    app.start();
    ASSERT_EQ(text("TimerAds"), "Free coins");
    // Kept for comparing addresses only; the reload replaces the controller, so this pointer must
    // not be dereferenced afterwards.
    GUI_Controller* before = GUI_Controller::Instance.get();
    // Events and sounds from the launch are dropped here, so the counts of exactly 1 below belong
    // to the press alone.
    app.analytics().take_new();
    app.sample_pool().clear_journal();

    ASSERT_TRUE(press("Button_Language_Portuguese"));
    EXPECT_TRUE(app.store().has_key(keys::Language_Portuguese));
    EXPECT_EQ(app.store().get_string(keys::Language_Portuguese), "lapo");
    for (const keys::Flag& other :
         {keys::Language_English, keys::Language_Polish, keys::Language_Spanish})
        EXPECT_FALSE(app.store().has_key(other.key)) << other.key;
    // No frame has run since the click, so the language and its strings were switched inside the
    // click itself and not by the menu's reload.
    EXPECT_EQ(LocalizationSupport::CurrentLanguage(), Language::Portuguese);
    EXPECT_TRUE(LocalizationSupport::StringsLoaded());
    EXPECT_EQ(LocalizationSupport::strings->at("earn_free_coins"), "Moedas grátis");
    const auto events = app.analytics().take_new();
    EXPECT_EQ(std::count(events.begin(), events.end(), "game_langPortuguese"), 1);
    EXPECT_EQ(plays("plop.wav"), 1);

    // The menu comes again through the loading screen, in Portuguese.
    app.seconds(1.0);
    EXPECT_EQ(app.engine().active_scene_index(), 0);
    ASSERT_NE(GUI_Controller::Instance.get(), nullptr);
    EXPECT_NE(GUI_Controller::Instance.get(), before);
    EXPECT_EQ(text("TimerAds"), "Moedas grátis");
    EXPECT_EQ(daily_label(), "Moedas grátis");
}

TEST_F(LanguagePanelTest, EachButtonStoresItsOwnKey) {
    struct Case {
        const char* button;
        keys::Flag flag;
        const char* event;
        const char* label;
    };
    const Case cases[] = {
        {"Button_Language_Polish", keys::Language_Polish, "game_langPolish", "Darmowe monety"},
        {"Button_Language_Spanish", keys::Language_Spanish, "game_langSpanish", "Monedas gratis"},
        {"Button_Language_English", keys::Language_English, "game_langEnglish", "Free coins"},
    };
    app.start();
    // The passes share one app, so each starts from the choice the one before left: Polish, then
    // Spanish, then English. A key that was not cleared would make the count of language keys 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        app.analytics().take_new();
        ASSERT_TRUE(press(c.button));
        EXPECT_EQ(app.store().get_string(c.flag.key), c.flag.code);
        int language_keys = 0;
        for (const keys::Flag& f : keys::LanguageGroup) language_keys += app.store().has_key(f.key);
        EXPECT_EQ(language_keys, 1);
        const auto events = app.analytics().take_new();
        EXPECT_NE(std::find(events.begin(), events.end(), c.event), events.end());
        // Lets the menu reload before its label is read and before the next pass looks up its
        // button.
        app.seconds(1.0);
        EXPECT_EQ(text("TimerAds"), c.label);
    }
}

// A level scene applies the language loaded in the menu, without a setup of its own.
TEST_F(LanguagePanelTest, LevelsUseTheMenusLanguage) {
    progress::set_flag(app.store(), keys::Language_Spanish);
    app.start();
    const StringTableDocument* table = LocalizationSupport::stringsXml.get();
    // Goes straight to the first level, then runs one frame because texts are translated on a
    // scene's first frame.
    app.engine().load_now(1);
    app.frame();
    EXPECT_EQ(LocalizationSupport::stringsXml.get(), table);  // not read again
    EXPECT_EQ(text("LoadingScreen_Text"), "Cargando");
}

}  // namespace
