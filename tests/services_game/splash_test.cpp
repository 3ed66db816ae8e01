// The menu's start: the splash of each run, the shop's offline message and its probes, the
// version in the settings and the screen kept awake.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/services/ads.h"
#include "platform/services/device.h"
#include "platform/ui/text.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "shell/GUI_Controller.h"
#include "shell/InternetChecker.h"
#include "shell/splash_screen.h"
#include "support/memory_app.h"

namespace {

// Always has an interstitial and remembers the placements it was asked to show.
class ReadyAds : public kvx::AdService {
public:
    // In the order asked for; a placement shown twice appears twice.
    std::vector<std::string> placements;
    // With an ad always at hand, whether one is shown depends on the game's switches alone.
    bool interstitial_ready() override { return true; }
    void show_interstitial(std::string_view placement) override {
        placements.emplace_back(placement);
    }
};

using test_support::memory_options;

// The game with its store in memory, not yet started, so that a test can set flags, network and
// services first. Time moves only through app.seconds() and app.frame().
class MenuStartTest : public ::testing::Test {
protected:
    kvx3::GameApp app{memory_options()};

    kvx::Engine& engine() { return app.engine(); }
    kvx::Object& object(std::string_view name) {
        kvx::Object* o = engine().find_object(name);
        EXPECT_NE(o, nullptr) << "no object " << name;
        static kvx::Object none;
        return o ? *o : none;
    }
    bool active(std::string_view name) { return object(name).active_self(); }
    // Called before start(); without this flag the consent keeps the mascot hidden even after the
    // splash.
    void consent_given() { progress::set_flag(app.store(), keys::GDPR_Accept); }
    void reload_menu() {
        engine().load_now(progress::MenuSceneId);
        app.frame();
    }
    // The hub is looked up on every call, as a reload of the menu brings another one.
    void call_hub(std::string_view op) {
        GUI_Controller* hub = GUI_Controller::Instance.get();
        ASSERT_NE(hub, nullptr);
        EXPECT_TRUE(engine().send_message(hub->object(), op, {})) << op;
    }
    void set_net(kvx::NetReach reach) { app.reachability().set_override(reach); }
};

// --- Splash ------------------------------------------------------------------------------------

TEST_F(MenuStartTest, SplashCoversTheFirstMenuOfARunFor4Point2Seconds) {
    consent_given();
    app.start();
    EXPECT_TRUE(active("fakeSplash"));
    EXPECT_FALSE(active("Menu_Owl_Animation"));
    // The checks lie 0.1 s either side of the end: still covered at 4.1 s, gone at 4.3 s.
    app.seconds(4.1);
    EXPECT_TRUE(active("fakeSplash"));
    app.seconds(0.2);
    EXPECT_FALSE(active("fakeSplash"));
    EXPECT_TRUE(active("Menu_Owl_Animation"));
}

TEST_F(MenuStartTest, LaterMenuLoadsOfTheRunDropTheSplashAtOnce) {
    consent_given();
    app.start();
    // Past the 4.2 s, so the first splash has run out before the level is entered.
    app.seconds(5);
    engine().load_now(progress::level_id_of(1, 1));
    app.frame();
    reload_menu();
    EXPECT_FALSE(active("fakeSplash"));
    EXPECT_TRUE(active("Menu_Owl_Animation"));  // not hidden for a splash that is not shown
    // Waits out a full splash time again, in case a late step of the splash would still hide the
    // mascot.
    app.seconds(5);
    EXPECT_TRUE(active("Menu_Owl_Animation"));
}

TEST_F(MenuStartTest, AReloadDuringTheSplashDoesNotStartItAgain) {
    consent_given();
    app.start();
    app.seconds(1);
    // At 1 s the splash had 3.2 s to go; the reload ends it rather than resuming or restarting it.
    reload_menu();
    EXPECT_FALSE(active("fakeSplash"));
}

TEST_F(MenuStartTest, WithoutConsentTheMascotStaysHiddenUntilAccepted) {
    app.start();
    // The splash has ended by now, so only the missing consent can be hiding the mascot.
    app.seconds(4.3);
    EXPECT_FALSE(active("fakeSplash"));
    EXPECT_FALSE(active("Menu_Owl_Animation"));
    call_hub("Accept_GDPR");
    EXPECT_TRUE(active("Menu_Owl_Animation"));
}

TEST_F(MenuStartTest, StopSplashAfterAdOpenDropsTheImage) {
    consent_given();
    app.start();
    kvx::Object& holder = object("splash_screen");
    EXPECT_TRUE(engine().send_message(holder, "StopSplashAfterAdOpen", {}));
    // No time has passed since the start, so the image goes because of the message and not by its
    // own timer.
    EXPECT_FALSE(active("fakeSplash"));
}

// Three switches and the outcome. The ad needs show_key set and both uads and no_interstitial
// clear; each refused case has just one of these wrong.
struct SplashAdCase {
    const char* name;
    bool show_key;
    bool uads;
    bool no_interstitial;
    bool shown;
};

class SplashAdTest : public MenuStartTest, public ::testing::WithParamInterface<SplashAdCase> {};

TEST_P(SplashAdTest, ShownAfter4SecondsOnlyWhenAllowed) {
    const SplashAdCase& c = GetParam();
    ReadyAds ads;
    // Replaced before start(), so the splash finds this service from its first frame.
    engine().services().ads = &ads;
    consent_given();
    if (c.show_key) app.store().set_string(keys::RCONF_SHOW_SPLASH_AD, "1");
    if (c.uads) app.store().set_string(keys::UADS, "1");
    if (c.no_interstitial) progress::set_flag(app.store(), keys::RCONF_NOINTERSTITIAL_ADS);
    app.start();
    // Nothing at 3.9 s, the ad by 4.1 s: it is due at 4 s, shortly before the image would go at
    // 4.2 s.
    app.seconds(3.9);
    EXPECT_TRUE(ads.placements.empty());
    app.seconds(0.2);
    const std::vector<std::string> expected =
        c.shown ? std::vector<std::string>{"SplashAd"} : std::vector<std::string>{};
    EXPECT_EQ(ads.placements, expected);
    // Set only when an ad was really shown, not whenever the moment for one has passed.
    EXPECT_EQ(splash_screen::wasShownThisSession, c.shown);
    reload_menu();  // once per run
    app.seconds(5);
    // Compares the whole list, so a second "SplashAd" after the reload would fail as well as a
    // late first one.
    EXPECT_EQ(ads.placements, expected);
    // The local service ends with this function while the app lives on in the fixture, so the
    // app's own service is put back first.
    engine().services().ads = &app.ads();
}

INSTANTIATE_TEST_SUITE_P(Switches, SplashAdTest,
                         ::testing::Values(SplashAdCase{"NoKey", false, false, false, false},
                                           SplashAdCase{"Allowed", true, false, false, true},
                                           SplashAdCase{"AdsRemoved", true, true, false, false},
                                           SplashAdCase{"NoInterstitials", true, false, true,
                                                        false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Shop connectivity --------------------------------------------------------------------------

class ShopTest : public MenuStartTest {
protected:
    // The shop is the earn-coins panel of the characters panel; its checker starts when the
    // panel first shows.
    void open_shop() {
        // The characters panel is opened first because the earn-coins panel lies within it.
        call_hub("Open_Characters_GUI");
        call_hub("Open_EarnCoins_GUI");
        app.frame();
    }
    // The three content objects and the message must be opposites. Both showing, or neither, fails
    // here whatever the caller expects.
    bool shop_online() {
        const bool content = active("offline_shop_gold") && active("offline_shop_others") &&
                             active("offline_shop_content");
        const bool offline = active("offline_shop_text");
        EXPECT_NE(content, offline) << "content and offline message shown together";
        return content && !offline;
    }
    InternetChecker& checker() {
        InternetChecker* c = object("GUI_Menu_EarnCoins").get<InternetChecker>();
        EXPECT_NE(c, nullptr);
        static InternetChecker none;
        return c ? *c : none;
    }
};

TEST_F(ShopTest, OnlineShowsTheContent) {
    app.start();
    open_shop();
    EXPECT_TRUE(shop_online());
    // Reachable at the start, so no probing is left to do.
    EXPECT_TRUE(checker().stopPinging);
}

TEST_F(ShopTest, OfflineStartComesBackAtTheNextProbe) {
    set_net(kvx::NetReach::None);
    app.start();
    open_shop();
    EXPECT_FALSE(shop_online());
    // Probes come every 3 s: at 3, 6 and 9 s they find no network. It returns at 10 s, nothing
    // changes at 11.8 s, and the probe at 12 s, the fourth, brings the content back by 12.2 s.
    app.seconds(10);
    set_net(kvx::NetReach::Carrier);
    app.seconds(1.8);
    EXPECT_FALSE(shop_online());  // no probe until 12 s
    app.seconds(0.4);
    EXPECT_TRUE(shop_online());
    EXPECT_EQ(checker().i, 4);
}

TEST_F(ShopTest, ProbingStopsAfter18ProbesAnd54Seconds) {
    set_net(kvx::NetReach::None);
    app.start();
    open_shop();
    // 18 probes of 3 s make 54 s: 17 are done at 53.9 s, and the last has run at 54.1 s.
    app.seconds(53.9);
    EXPECT_EQ(checker().i, 17);
    app.seconds(0.2);
    EXPECT_EQ(checker().i, 18);
    app.seconds(10);
    EXPECT_EQ(checker().i, 18);
    // The network is back, but with the probes used up nothing looks for it.
    set_net(kvx::NetReach::Lan);
    app.seconds(10);
    EXPECT_FALSE(shop_online());  // the message stays

    // Start again on the same object: reachable now, so the content returns.
    EXPECT_TRUE(engine().send_message(object("GUI_Menu_EarnCoins"), "Start", {}));
    EXPECT_TRUE(shop_online());
}

TEST_F(ShopTest, ALaterStartProbesOnlyTheRemainingCount) {
    set_net(kvx::NetReach::None);
    app.start();
    open_shop();
    // Longer than the 54 s of probing, so none of the 18 probes remain.
    app.seconds(60);
    EXPECT_TRUE(engine().send_message(object("GUI_Menu_EarnCoins"), "Start", {}));
    app.seconds(10);
    // The count is kept across Start on the same object: 18 less 18 leaves none, so it stays at 18
    // instead of beginning again.
    EXPECT_EQ(checker().i, 18);
    EXPECT_FALSE(shop_online());
}

TEST_F(ShopTest, ANewMenuLoadBringsAFreshChecker) {
    set_net(kvx::NetReach::None);
    app.start();
    open_shop();
    app.seconds(60);
    reload_menu();
    open_shop();
    // The count belongs to the checker in the scene, so a reload starts at 0 with all probes
    // ahead.
    EXPECT_EQ(checker().i, 0);
    set_net(kvx::NetReach::Lan);
    // Just past the first probe at 3 s.
    app.seconds(3.1);
    EXPECT_TRUE(shop_online());
}

// --- Version and screen -------------------------------------------------------------------------

TEST_F(MenuStartTest, VersionTextAndScreenKeptAwake) {
    // Checked before the start too, so the later true is known to come from the launch.
    EXPECT_FALSE(app.device().screen_kept_on());
    app.start();
    kvx::Text* version = object("versionInSettings").get<kvx::Text>();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text, "ver. " + app.device().version_string());
    EXPECT_TRUE(app.device().screen_kept_on());
}

}  // namespace
