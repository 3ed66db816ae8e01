// The sound and quality switches, the first-run consent, the privacy settings panel, the policy
// links and the cookie banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/AndroidNativeSound.h"
#include "game_app.h"
#include "platform/audio/silent_sample_pool.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/services/analytics_platform.h"
#include "platform/services/local_ads.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "services/skyvane_init_bfr.h"
#include "shell/CookieConsentScript.h"
#include "shell/GUI_Controller.h"
#include "shell/privacy_links.h"
#include "support/memory_app.h"

namespace {

using test_support::memory_options;

// Each event with the state of the services at the moment it was sent, so "before" and "after"
// can be told apart.
struct Seen {
    // A copy, because the sink is handed only a string_view.
    std::string name;
    bool collecting = false;
    // Empty is a third state beside true and false, so comparisons are made against a filled
    // optional and a choice never passed on does not pass for a refusal.
    std::optional<bool> ad_consent;
};
// Stands in front of the app's own analytics: it notes the event with the service state, then
// passes the event on. What the tests read is therefore the state on arrival, not the state after
// the operation has finished.
class WitnessSink : public kvx::AnalyticsSink {
public:
    // Must be set before the first event, as log_event() uses it without a check; the fixture's
    // constructor does so.
    kvx3::GameApp* app = nullptr;
    std::vector<Seen> seen;
    void log_event(std::string_view name) override {
        // Both states are read here, inside the call. Reading them after the operation would give
        // the same answer whether the event went out before or after the switch was thrown.
        seen.push_back({std::string(name), app->analytics_platform().analytics_collection_enabled(),
                        app->ads().consent()});
        app->analytics().log_event(name);
    }
};

// A whole game with its store in memory. Tests act through hub operations or the real buttons and
// toggles, then compare four things: stored keys, service state, recorded events and the sample
// pool's journal.
class SettingsConsentTest : public ::testing::Test {
protected:
    kvx3::GameApp app{memory_options()};
    WitnessSink sink;

    // The sink goes in before start(), so the events of the very first scene are recorded too.
    SettingsConsentTest() {
        sink.app = &app;
        app.engine().services().analytics = &sink;
        // A static flag that outlives a test. Setting it here for each test keeps the one that
        // clears it from silencing the events of those that run later.
        skyvane_init_bfr::isSkyvaneInit = true;
    }

    kvx::Engine& engine() { return app.engine(); }
    kvx::Store& store() { return app.store(); }
    kvx::SilentSamplePool& pool() { return app.sample_pool(); }
    GUI_Controller& hub() { return *GUI_Controller::Instance.get(); }

    // An ASSERT in a helper leaves only the helper, so a missing hub is reported here but the test
    // body carries on.
    void start() {
        app.start();
        ASSERT_NE(GUI_Controller::Instance.get(), nullptr);
    }
    // Another start of a scene: its hub runs its first frame again.
    void enter_scene(int index) {
        // Loading alone is not enough: the settings are checked after the frame that follows.
        engine().load_now(index);
        app.frame();
    }
    // Sends the operation by name to the hub's object. An unknown name would otherwise do nothing
    // quietly, so the result is checked and the name printed.
    void call(std::string_view op, const kvx::OpArg& arg = {}) {
        EXPECT_TRUE(engine().send_message(hub().object(), op, arg)) << op;
    }
    // A missing object fails the test by itself; without that, EXPECT_FALSE(active(...)) would
    // pass on a misspelt name.
    bool active(std::string_view name) {
        kvx::Object* o = engine().find_object(name);
        EXPECT_NE(o, nullptr) << name;
        return o && o->active_self();
    }
    // Drains the record: a second call returns only what was sent since the first. Tests that
    // check several names keep the returned list.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const Seen& s : sink.seen) out.push_back(s.name);
        sink.seen.clear();
        return out;
    }
    // An empty file name matches every file. Unlike events(), this leaves the journal as it is, so
    // counts add up until forget().
    int count(kvx::SampleCall::Kind kind, std::string_view file = {}) {
        int n = 0;
        for (const kvx::SampleCall& c : pool().journal())
            if (c.kind == kind && (file.empty() || c.file == file)) ++n;
        return n;
    }
    int plops() { return count(kvx::SampleCall::Kind::Play, "plop.wav"); }
    // Clears the records only; stored keys, switches and service state stay. Called after the
    // setup steps so that the exact counts below cover just the action under test.
    void forget() {
        sink.seen.clear();
        pool().clear_journal();
    }
};

TEST_F(SettingsConsentTest, FirstLaunchOpensTheConsentPanelAndLeavesTheSwitchesAlone) {
    start();
    EXPECT_TRUE(active("GUI_GDPR_Panel"));
    EXPECT_FALSE(active("Button_Menu_Play"));
    EXPECT_FALSE(active("Menu_Owl_Animation"));
    const std::vector<std::string> sent = events();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "panel_gdpr"), sent.end());
    // The two counts are added, so a zero rules out both events at once.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "game_muted") +
                  std::count(sent.begin(), sent.end(), "game_unmuted"),
              0);

    // With nothing stored the quality is 3 and yet its toggle is off, whereas a stored Hi_Quality
    // gives 3 with the toggle on. The toggle follows the stored choice, not the level.
    EXPECT_EQ(engine().listener_volume, 1.0f);
    EXPECT_EQ(engine().quality_level, 3);
    EXPECT_FALSE(hub().Quality_Settings->is_on());
    // A launch must not store a choice the player has not made.
    for (const keys::Flag& f :
         {keys::Audio_Muted, keys::Audio_Unmuted, keys::Hi_Quality, keys::Lo_Quality})
        EXPECT_FALSE(store().has_key(f.key)) << f.key;
    // Sound with no stored choice counts as on, so the pool is built.
    EXPECT_EQ(count(kvx::SampleCall::Kind::MakePool), 1);
}

TEST_F(SettingsConsentTest, AcceptingWritesBothChoicesAndTheCheckBoxesShowThem) {
    start();
    // Opened before accepting: with no choices stored both boxes show unchecked. The forget()
    // below drops this opening's own event, so the empty list after the tap speaks for the tap
    // alone.
    call("Open_GDPR_Settings_Menu");
    EXPECT_FALSE(active("GUI_GDPR_pp_ads_checked"));
    EXPECT_TRUE(active("GUI_GDPR_pp_ads_unchecked"));
    EXPECT_FALSE(active("GUI_GDPR_pp_anal_checked"));
    EXPECT_TRUE(active("GUI_GDPR_pp_anal_unchecked"));
    forget();

    kvx::Object* accept = engine().find_object("Button_GDPR_Accept");
    ASSERT_NE(accept, nullptr);
    ASSERT_TRUE(accept->get<kvx::Button>()->click());
    EXPECT_FALSE(active("GUI_GDPR_Panel"));
    EXPECT_TRUE(active("Menu_Owl_Animation"));
    EXPECT_TRUE(active("Button_Menu_Play"));
    EXPECT_EQ(store().get_string(keys::GDPR_Accept.key), keys::GDPR_Accept.code);
    EXPECT_EQ(store().get_int(keys::GDPR_PersonalAds), 1);
    EXPECT_EQ(store().get_int(keys::GDPR_Analytics), 1);
    EXPECT_EQ(app.ads().consent(), std::optional<bool>(true));
    // The metadata is the inverse of the consent: consent true gives do_not_sell "false".
    EXPECT_EQ(app.ads().metadata("do_not_sell"), "false");
    EXPECT_TRUE(events().empty());

    // Opened again, since the boxes are checked against the stored choices as the panel opens.
    call("Open_GDPR_Settings_Menu");
    EXPECT_TRUE(active("GUI_GDPR_pp_ads_checked"));
    EXPECT_FALSE(active("GUI_GDPR_pp_ads_unchecked"));
    EXPECT_TRUE(active("GUI_GDPR_pp_anal_checked"));
    EXPECT_FALSE(active("GUI_GDPR_pp_anal_unchecked"));
    EXPECT_EQ(events(), std::vector<std::string>{"panel_settings"});

    enter_scene(0);
    EXPECT_FALSE(active("GUI_GDPR_Panel")) << "accepted once is accepted for good";
}

TEST_F(SettingsConsentTest, MutedSoundIsAppliedAgainAtEverySceneStart) {
    start();
    forget();
    // Changing the toggle runs the same handler as a tap, so volume, stored flag, pool and event
    // are all expected from this one line.
    hub().Sounds_Settings->set_is_on(false);  // the player's tap
    EXPECT_EQ(engine().listener_volume, 0.0f);
    EXPECT_EQ(store().get_string(keys::Audio_Muted.key), keys::Audio_Muted.code);
    // The two audio flags exclude each other: setting one removes the other. The way back is
    // checked at the end of the test.
    EXPECT_FALSE(store().has_key(keys::Audio_Unmuted.key));
    EXPECT_EQ(count(kvx::SampleCall::Kind::ReleasePool), 1);
    EXPECT_EQ(plops(), 0) << "the plop after muting finds no pool";
    EXPECT_EQ(events(), std::vector<std::string>{"game_muted"});

    // Menu, level scene and menu again, so the mute has to hold in both kinds of scene and on a
    // return.
    for (int scene : {0, 1, 0}) {
        forget();
        // Turned up by hand first. Otherwise the 0 left from the scene before would pass even if
        // the new scene applied nothing.
        engine().listener_volume = 1.0f;
        enter_scene(scene);
        EXPECT_EQ(engine().listener_volume, 0.0f) << scene;
        EXPECT_FALSE(hub().Sounds_Settings->is_on());
        const std::vector<std::string> sent = events();
        // Counted rather than compared with a whole list, because a scene start may send other
        // events as well.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "game_muted"), 1) << scene;
        EXPECT_EQ(count(kvx::SampleCall::Kind::MakePool), 0) << scene;
    }

    forget();
    hub().Sounds_Settings->set_is_on(true);
    EXPECT_EQ(engine().listener_volume, 1.0f);
    // Muting released the pool, so unmuting has to build a new one, and just one.
    EXPECT_EQ(count(kvx::SampleCall::Kind::MakePool), 1);
    EXPECT_EQ(store().get_string(keys::Audio_Unmuted.key), keys::Audio_Unmuted.code);
    EXPECT_FALSE(store().has_key(keys::Audio_Muted.key));
    EXPECT_EQ(events(), std::vector<std::string>{"game_unmuted"});
}

TEST_F(SettingsConsentTest, MutedLaunchBuildsNoPool) {
    progress::set_flag(store(), keys::Audio_Muted);
    start();
    // One more frame, so that a pool built a little late would be counted too.
    app.frame();
    EXPECT_EQ(count(kvx::SampleCall::Kind::MakePool), 0);
    EXPECT_EQ(engine().listener_volume, 0.0f);
}

TEST_F(SettingsConsentTest, StoredSoundOnBuildsOnePoolAtLaunch) {
    progress::set_flag(store(), keys::Audio_Unmuted);
    start();
    app.frame();
    // Applying the stored "on" must not build a second pool on top of the launch's own.
    EXPECT_EQ(count(kvx::SampleCall::Kind::MakePool), 1);
    EXPECT_TRUE(AndroidNativeSound::Instance->soundPoolPresent);
    EXPECT_TRUE(hub().Sounds_Settings->is_on());
    const std::vector<std::string> sent = events();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "game_unmuted"), 1);
}

// A stored flag with the quality level and the toggle position it must lead to.
struct QualityCase {
    keys::Flag stored;
    int level;
    bool toggle_on;
};
class StoredQualityTest : public SettingsConsentTest,
                          public ::testing::WithParamInterface<QualityCase> {};

TEST_P(StoredQualityTest, EverySceneStartAppliesItWithOnePlop) {
    const QualityCase c = GetParam();
    progress::set_flag(store(), c.stored);
    // Starts from the other level, 2 when 3 is expected and 3 when 2 is, so the launch has to
    // change it for the test to pass.
    engine().quality_level = c.level == 3 ? 2 : 3;
    start();
    EXPECT_EQ(engine().quality_level, c.level);
    EXPECT_EQ(hub().Quality_Settings->is_on(), c.toggle_on);
    for (int scene : {0, 1}) {
        forget();
        enter_scene(scene);
        EXPECT_EQ(plops(), 1) << "the pool has been built once: scene " << scene;
        EXPECT_EQ(engine().quality_level, c.level);
    }
    EXPECT_TRUE(store().has_key(c.stored.key));
    // Each has_key() counts as 0 or 1, so a sum of 1 means exactly one flag of the pair is stored.
    EXPECT_EQ(store().has_key(keys::Hi_Quality.key) + store().has_key(keys::Lo_Quality.key), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, StoredQualityTest,
                         ::testing::Values(QualityCase{keys::Hi_Quality, 3, true},
                                           QualityCase{keys::Lo_Quality, 2, false}));

TEST_F(SettingsConsentTest, QualityEventOnlyWhileInSettings) {
    start();
    forget();
    // Outside the settings the toggle's operation logs nothing. The same call is repeated with
    // inSettings set, so that flag is the only difference.
    call("GA_Quality_Settings_Toggle", true);
    EXPECT_TRUE(events().empty());
    hub().inSettings = true;
    call("GA_Quality_Settings_Toggle", true);
    call("GA_Quality_Settings_Toggle", false);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(events(), (std::vector<std::string>{"game_highQuality", "game_lowQuality"}));
}

TEST_F(SettingsConsentTest, AnalyticsSwitchLogsDisabledBeforeAndEnabledAfter) {
    start();
    forget();
    call("PP_Anal_Disable");
    // An ASSERT, because the lines below index the first entry.
    ASSERT_EQ(sink.seen.size(), 1u);
    EXPECT_EQ(sink.seen[0].name, "gdpr_analytics_disabled");
    // An event sent once collection is off would be lost, so switching off has to log first and
    // switching on has to log last. Both events therefore see collection enabled.
    EXPECT_TRUE(sink.seen[0].collecting) << "logged before collection stops";
    EXPECT_FALSE(app.analytics_platform().analytics_collection_enabled());
    EXPECT_FALSE(app.analytics_platform().crash_collection_enabled());
    EXPECT_EQ(store().get_int(keys::GDPR_Analytics), 0);
    EXPECT_TRUE(active("GUI_GDPR_pp_anal_unchecked"));
    EXPECT_FALSE(active("GUI_GDPR_pp_anal_checked"));
    forget();

    call("PP_Anal_Enable");
    ASSERT_EQ(sink.seen.size(), 1u);
    EXPECT_EQ(sink.seen[0].name, "gdpr_analytics_enabled");
    EXPECT_TRUE(sink.seen[0].collecting) << "logged after collection restarts";
    EXPECT_TRUE(app.analytics_platform().crash_collection_enabled());
    EXPECT_EQ(store().get_int(keys::GDPR_Analytics), 1);
    EXPECT_TRUE(active("GUI_GDPR_pp_anal_checked"));
    EXPECT_EQ(plops(), 1);
}

TEST_F(SettingsConsentTest, AdsSwitchLogsDisabledBeforeAndEnabledAfter) {
    start();
    // Accepting sets the ad consent to true, which gives the disable event a "before" value to
    // show. When enabling, the consent starts as false, so true in the event means "after".
    call("Accept_GDPR");
    forget();
    call("PP_Ads_Disable");
    ASSERT_EQ(sink.seen.size(), 1u);
    EXPECT_EQ(sink.seen[0].name, "gdpr_ads_disabled");
    EXPECT_EQ(sink.seen[0].ad_consent, std::optional<bool>(true));
    EXPECT_EQ(app.ads().consent(), std::optional<bool>(false));
    EXPECT_EQ(app.ads().metadata("do_not_sell"), "true");
    EXPECT_EQ(store().get_int(keys::GDPR_PersonalAds), 0);
    EXPECT_TRUE(active("GUI_GDPR_pp_ads_unchecked"));
    forget();

    call("PP_Ads_Enable");
    ASSERT_EQ(sink.seen.size(), 1u);
    EXPECT_EQ(sink.seen[0].name, "gdpr_ads_enabled");
    EXPECT_EQ(sink.seen[0].ad_consent, std::optional<bool>(true));
    EXPECT_EQ(app.ads().metadata("do_not_sell"), "false");
    EXPECT_EQ(store().get_int(keys::GDPR_PersonalAds), 1);
    EXPECT_TRUE(active("GUI_GDPR_pp_ads_checked"));
}

TEST_F(SettingsConsentTest, PrivacyPanelOpensFromSettingsAndReturnsThere) {
    start();
    call("Accept_GDPR");
    call("Open_Settings_GUI");
    forget();
    kvx::Object* open = engine().find_object("Button_Settings_Privacy");
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->get<kvx::Button>()->click());
    EXPECT_TRUE(active("GUI_GDPR_ppPanel"));
    EXPECT_FALSE(active("GUI_Menu_Settings"));
    EXPECT_FALSE(active("Button_Menu_Play"));
    EXPECT_TRUE(active("GUI_GDPR_pp_ads_checked"));
    // The order counts: the panel's general event comes first, then the one for opening it from
    // the settings.
    EXPECT_EQ(events(), (std::vector<std::string>{"panel_settings", "gdpr_openPPpanelSettings"}));

    call("Exit_PP_Panel");
    EXPECT_FALSE(active("GUI_GDPR_ppPanel"));
    EXPECT_TRUE(active("GUI_Menu_Settings"));
    EXPECT_TRUE(active("Menu_Owl_Animation"));
    // Counted since before the panel was opened, so opening and leaving play one plop between
    // them.
    EXPECT_EQ(plops(), 1);
}

// An operation of the hub, the address it must open and the event it must send.
struct LinkCase {
    const char* operation;
    const char* url;
    const char* event;
};
class PolicyLinkTest : public SettingsConsentTest,
                       public ::testing::WithParamInterface<LinkCase> {};

TEST_P(PolicyLinkTest, OpensItsDocumentWithAPlopAndAnEvent) {
    const LinkCase c = GetParam();
    start();
    forget();
    call(c.operation);
    // The opened address is read back from the engine's log.
    EXPECT_TRUE(engine().log().contains(std::string("Open link: ") + c.url));
    EXPECT_EQ(plops(), 1);
    EXPECT_EQ(events(), std::vector<std::string>{c.event});
    // Two truth values are compared: Open_PP_tarvik must store the PP key and the other two links
    // must not.
    EXPECT_EQ(store().has_key(keys::PP.key), std::string_view(c.operation) == "Open_PP_tarvik");
}

INSTANTIATE_TEST_SUITE_P(
    Links, PolicyLinkTest,
    ::testing::Values(LinkCase{"Open_PP_tarvik", privacy_links::Maker, "gdpr_privacypolicy"},
                      LinkCase{"PP_GDPR_ADS", privacy_links::Ads, "gdpr_privacypolicy_ads"},
                      LinkCase{"PP_GDPR_ADS_ANALYTICS", privacy_links::Analytics,
                               "gdpr_privacypolicy_analytics"}));

TEST_F(SettingsConsentTest, EventsAreDroppedBeforeTheGuardButTheActionIsDone) {
    // Set after the fixture has raised it and before start(), so the whole run is without events.
    skyvane_init_bfr::isSkyvaneInit = false;
    start();
    forget();
    call("PP_Anal_Disable");
    EXPECT_TRUE(events().empty());
    // The choice is still stored and collection still stops; only the report of it is dropped.
    EXPECT_EQ(store().get_int(keys::GDPR_Analytics), 0);
    EXPECT_FALSE(app.analytics_platform().analytics_collection_enabled());
}

TEST_F(SettingsConsentTest, CookieBannerShowsUntilAccepted) {
    start();
    kvx::Object& holder = engine().create_object("CookieConsent", nullptr);
    kvx::Object& banner = engine().create_object("CookieBanner", nullptr);
    // Hidden first, so that seeing it after the frame proves the script showed it.
    banner.set_active(false);
    auto& cookies = holder.add<CookieConsentScript>();
    // The reference is set before activate_pending(), so the script has its banner by the time it
    // first runs.
    cookies.cookiesConsentBanner = banner.ref();
    engine().activate_pending();
    app.frame();
    EXPECT_TRUE(banner.active_self());

    ASSERT_TRUE(engine().send_message(holder, "UserAccepted"));
    EXPECT_FALSE(banner.active_self());
    EXPECT_EQ(store().get_string(keys::CookiesAccepted.key), keys::CookiesAccepted.code);

    ASSERT_TRUE(engine().send_message(holder, "GoToPrivacyPolicy"));
    EXPECT_TRUE(engine().log().contains(std::string("Open link: ") + privacy_links::Maker));
}

}  // namespace
