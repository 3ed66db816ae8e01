#pragma once

// The game as launched, with an ad service the test drives, a silent sample pool whose journal
// counts the clicks, and the analytics guard raised so events can be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game_app.h"
#include "platform/audio/silent_sample_pool.h"
#include "platform/core/engine.h"
#include "platform/services/ads.h"
#include "platform/ui/button.h"
#include "progress/progress_keys.h"
#include "services/skyvane_init_bfr.h"
#include "shell/GUI_Controller.h"
#include "support/memory_app.h"

namespace shell_test {

// Answers "ready" as told and counts what the game asks of it.
class TestAds : public kvx::AdService {
public:
    bool ready = false;
    int loads = 0;
    int shows = 0;
    bool interstitial_ready() override { return ready; }
    void load_interstitial() override { ++loads; }
    void show_interstitial() override { ++shows; }
};

using Flag = bool GUI_Controller::*;
struct NamedFlag {
    std::string_view name;
    Flag field;
};
inline constexpr std::array<NamedFlag, 12> kMenuFlags{{
    {"inMainMenu", &GUI_Controller::inMainMenu},
    {"inLevelChoose", &GUI_Controller::inLevelChoose},
    {"inCharacterChoose", &GUI_Controller::inCharacterChoose},
    {"inEarnCoins", &GUI_Controller::inEarnCoins},
    {"inLackCoins", &GUI_Controller::inLackCoins},
    {"inSettings", &GUI_Controller::inSettings},
    {"inSettingsCredits", &GUI_Controller::inSettingsCredits},
    {"inSettingsPP", &GUI_Controller::inSettingsPP},
    {"inSettingsLanguages", &GUI_Controller::inSettingsLanguages},
    {"inSettingsGPG", &GUI_Controller::inSettingsGPG},
    {"inQuitGame", &GUI_Controller::inQuitGame},
    {"inNoInternet", &GUI_Controller::inNoInternet},
}};
inline constexpr std::array<NamedFlag, 5> kLevelFlags{{
    {"inLevel", &GUI_Controller::inLevel},
    {"inPause", &GUI_Controller::inPause},
    {"inEndLevel", &GUI_Controller::inEndLevel},
    {"inZeroPoints", &GUI_Controller::inZeroPoints},
    {"inNoInternetInGame", &GUI_Controller::inNoInternetInGame},
}};

using test_support::memory_options;

class ShellTest : public ::testing::Test {
protected:
    // Declared before the app: the engine's shutdown may still reach them.
    TestAds ads;
    kvx::SilentSamplePool pool;
    kvx3::GameApp app{memory_options()};

    ShellTest() : pool(nullptr) {
        app.engine().services().ads = &ads;
        app.engine().services().sample_pool = &pool;
        skyvane_init_bfr::isSkyvaneInit = true;
    }

    // A launch: the menu and its first frame. Clicks and events of the start are dropped.
    // Unless a test says otherwise, consent was given on an earlier run, so the menu is not
    // covered by the consent panel.
    bool consent_given = true;
    void start() {
        if (consent_given && !app.store().has_key(keys::GDPR_Accept))
            app.store().set_string(keys::GDPR_Accept, "gacc");
        app.start();
        forget();
    }
    // A level scene built at once, with its first frame.
    void enter_level(int id) {
        app.engine().load_now(id);
        app.frame();
        forget();
    }
    void forget() {
        app.analytics().take_new();
        pool.clear_journal();
    }

    kvx::Engine& engine() { return app.engine(); }
    GUI_Controller& hub() {
        GUI_Controller* h = GUI_Controller::Instance.get();
        EXPECT_NE(h, nullptr) << "no hub in the scene";
        return *h;
    }
    // Calls a hub operation by name, as a button or message does.
    void call(std::string_view op, const kvx::OpArg& arg = {}) {
        EXPECT_TRUE(engine().send_message(hub().object(), op, arg)) << op;
    }
    void back_key() {
        engine().input().queue_back_key();
        app.frame();
    }
    // A tap on the button of that object.
    bool press(std::string_view name) {
        kvx::Button* b = object(name).get<kvx::Button>();
        EXPECT_NE(b, nullptr) << "no button on " << name;
        return b && b->click();
    }

    kvx::Object& object(std::string_view name) {
        kvx::Object* o = engine().find_object(name);
        EXPECT_NE(o, nullptr) << "no object " << name;
        static kvx::Object none;
        return o ? *o : none;
    }
    bool active(std::string_view name) { return object(name).active_self(); }
    bool exists(std::string_view name) { return engine().find_object(name) != nullptr; }

    std::vector<std::string> events() { return app.analytics().take_new(); }
    // Menu_Plop requests since the last look (each asks the pool to play "plop.wav").
    int clicks() {
        int n = 0;
        for (const kvx::SampleCall& c : pool.journal())
            if (c.kind == kvx::SampleCall::Kind::Play && c.file == "plop.wav") ++n;
        pool.clear_journal();
        return n;
    }

    // The one true flag of each group ("" when none is set).
    std::string menu_state() { return true_flag(kMenuFlags); }
    std::string level_state() { return true_flag(kLevelFlags); }
    template <size_t N>
    std::string true_flag(const std::array<NamedFlag, N>& group) {
        std::string found;
        for (const NamedFlag& f : group) {
            if (!(hub().*f.field)) continue;
            EXPECT_TRUE(found.empty()) << "two flags of one group: " << found << ", " << f.name;
            found = f.name;
        }
        return found;
    }

    // Runs frames until the predicate holds; false when it never did.
    bool run_until(const std::function<bool()>& done, int max_frames = 120) {
        for (int i = 0; i < max_frames; ++i) {
            if (done()) return true;
            app.frame();
        }
        return done();
    }
    bool run_until_scene(int index) {
        return run_until([&] { return engine().active_scene_index() == index; });
    }
    std::string last_error() {
        for (auto it = engine().log().lines().rbegin(); it != engine().log().lines().rend(); ++it)
            if (it->level == kvx::Log::Level::Error) return it->text;
        return {};
    }
};

}  // namespace shell_test
