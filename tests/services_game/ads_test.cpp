// The ad bridge: initialisation, the banner, the interstitial listener, the reward dispatch and
// the singletons across scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_fixture.h"
#include "platform/core/object.h"
#include "progress/progress_keys.h"
#include "services/vantor_ads.h"

namespace ads_test {
namespace {

using kvx::AdUnit;

// Runs the launched game against the local ad service and checks what the bridge between them
// logs, stores and shows. A request goes through the hub, the service puts the ad on screen, the
// test presses or finishes it, and the following frame delivers the callbacks that become
// analytics events and rewards. The fixture's start() and enter_level() discard the events so far,
// so events() returns just what came after them. Settings meant for the launch must be stored
// before start().
TEST_F(AdsGameTest, LaunchInitialisesRewardedThenInterstitialWithoutBanner) {
    start();
    EXPECT_TRUE(ads().initialised(AdUnit::Rewarded));
    EXPECT_TRUE(ads().initialised(AdUnit::Interstitial));
    EXPECT_FALSE(ads().initialised(AdUnit::Banner));
    EXPECT_TRUE(ads().banner().loaded);
}

// "UADS" switches every ad off but the rewarded video, which still grants its reward.
TEST_F(AdsGameTest, AdsSwitchedOffLeaveOnlyRewardedVideos) {
    store().set_string(keys::UADS, "1");
    // Makes each interstitial load fail, so that a bridge that was listening would have something
    // to log.
    ads().set_fill(AdUnit::Interstitial, false);
    start();
    EXPECT_TRUE(ads().initialised(AdUnit::Rewarded));
    EXPECT_FALSE(ads().initialised(AdUnit::Interstitial));
    EXPECT_FALSE(ads().banner().loaded);

    // Before a level no interstitial shows, and the failed loads of each scene start go unheard.
    hub().Load_ID_Level(1);
    EXPECT_EQ(ads().showing(), kvx::AdPanelKind::None);
    // Gives the level time to load; the ASSERT below makes sure the scene really changed before
    // the events are judged.
    app.frames(10);
    ASSERT_EQ(engine().active_scene_index(), 1);
    // Searches the whole record and not only the new entries, because start() has already taken
    // those of the launch.
    EXPECT_TRUE(starting_with(app.analytics().events(), "ad_interstitial").empty());

    // Back to the menu, where the daily video is requested.
    engine().load_now(0);
    app.frame();
    hub().Show_Rewarded_Video_Daily();
    ASSERT_EQ(ads().showing(), kvx::AdPanelKind::Rewarded);
    finish_video();
    // The daily reward is 25 points, added to a store that held none.
    EXPECT_EQ(store().get_int(keys::SaveTotalScore), 25);
}

// Only the listener goes: the interstitial is still loaded and shown before a level.
TEST_F(AdsGameTest, TempHideInterstitialShowsAdsWithoutTheirEvents) {
    store().set_string(keys::TempHideInterstitial, "1");
    start();
    ASSERT_TRUE(ads().interstitial_ready());
    hub().Load_ID_Level(1);
    EXPECT_EQ(ads().showing(), kvx::AdPanelKind::Interstitial);
    // The press would log an event if the listener were there; the next test takes the same steps
    // with it in place.
    ads().press_ad();
    app.frames(2);
    const std::vector<std::string> all = events();
    EXPECT_TRUE(starting_with(all, "ad_interstitial").empty());
}

TEST_F(AdsGameTest, InterstitialEventsAreLoggedWhenListening) {
    start();
    ASSERT_TRUE(ads().interstitial_ready());
    hub().Load_ID_Level(1);
    ASSERT_EQ(ads().showing(), kvx::AdPanelKind::Interstitial);
    ads().press_ad();
    app.frame();
    const std::vector<std::string> all = events();
    EXPECT_TRUE(contains(all, "ad_interstitialOpened"));
    EXPECT_TRUE(contains(all, "ad_interstitialLeaving"));
}

// The first banner loaded in the menu is hidden at once and again a quarter second later.
TEST_F(AdsGameTest, FirstMenuBannerIsHiddenTwice) {
    // Calls the app directly: the fixture's start() would run the first frame and discard the
    // events, and both are checked here.
    app.start();
    EXPECT_TRUE(ads().banner().visible);  // loaded; its callback comes with the next frame
    app.frame();
    EXPECT_FALSE(ads().banner().visible);
    EXPECT_TRUE(Vantor_Banner::firstLoad);
    EXPECT_TRUE(contains(events(), "ad_bannerOpened"));

    ads().show_banner();  // a service that shows its banner late
    // 0.1 seconds is before the second hiding, so the banner shown again is still visible. The
    // next 0.2 bring the total to 0.3, past the quarter second.
    app.seconds(0.1);
    EXPECT_TRUE(ads().banner().visible);
    app.seconds(0.2);
    EXPECT_FALSE(ads().banner().visible);
}

TEST_F(AdsGameTest, BannerFirstLoadedInALevelStaysVisible) {
    // The menu's load has to fail, so that the first banner to load does so in a level.
    ads().set_fill(AdUnit::Banner, false);
    start();
    // start() has already taken the new entries, so the failure has to be looked up in the whole
    // record.
    EXPECT_TRUE(contains(app.analytics().events(), "ad_bannerFailed"));
    ads().set_fill(AdUnit::Banner, true);
    enter_level(3);
    Vantor_Banner::instance->LoadBannerAgain();
    // Half a second is well past the quarter second at which a menu banner would be hidden again.
    app.seconds(0.5);
    EXPECT_TRUE(ads().banner().visible);
    EXPECT_FALSE(Vantor_Banner::firstLoad);
}

TEST_F(AdsGameTest, NoBannerSettingHidesLoadedBannerAndBlocksReloads) {
    ads().set_fill(AdUnit::Banner, false);
    start();
    ads().set_fill(AdUnit::Banner, true);
    enter_level(3);
    store().set_string(keys::RCONF_NOBANNER_ADS, "1");
    // With the setting stored, the bridge doesn't ask for a banner at all, so none is loaded.
    Vantor_Banner::instance->LoadBannerAgain();
    EXPECT_FALSE(ads().banner().loaded);

    // Goes past the bridge straight to the service. The banner does load, and the bridge hides it
    // when the callback arrives with the next frame.
    ads().load_banner();  // loaded by the service on its own
    app.frame();
    EXPECT_FALSE(ads().banner().visible);
}

// The expected events are compared as a complete list, so an extra, missing or swapped event fails
// the case.
struct DispatchCase {
    const char* show;  // the hub's request
    int level;         // scene it is asked in
    std::vector<std::string> events;
};

class RewardDispatch : public AdsGameTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(RewardDispatch, LogsTheRewardsEventsInOrder) {
    const DispatchCase& c = GetParam();
    start();
    // start() already leaves the game in scene 0, the menu.
    if (c.level != 0) enter_level(c.level);
    // Calls the hub's method by its name, which lets the table hold plain strings; a name that
    // nothing answers fails here.
    ASSERT_TRUE(engine().send_message(hub().object(), c.show));
    ASSERT_EQ(ads().showing(), kvx::AdPanelKind::Rewarded);
    finish_video();
    // The prefix keeps the events of the reward and drops the others of the same video, such as
    // its opening.
    EXPECT_EQ(starting_with(events(), "ad_rewardedReward"), c.events);
}

// The general event comes last in each row, after the specific ones. The daily reward logs two
// spellings that differ only in case, and both are expected. The level matters for Continue alone,
// whose second event carries its number, 12.
INSTANTIATE_TEST_SUITE_P(
    Rewards, RewardDispatch,
    ::testing::Values(DispatchCase{"Show_Rewarded_Video_Daily",
                                   0,
                                   {"ad_rewardedReward_daily", "ad_rewardedReward_Daily",
                                    "ad_rewardedReward"}},
                      DispatchCase{"Show_Rewarded_Video_Continue",
                                   12,
                                   {"ad_rewardedReward_Continue",
                                    "ad_rewardedReward_Continue_id_12", "ad_rewardedReward"}},
                      DispatchCase{"Show_Rewarded_Video_UnlockKivexy",
                                   0,
                                   {"ad_rewardedReward_UnlockKivexy", "ad_rewardedReward"}},
                      DispatchCase{"Show_Rewarded_Video_UnlockMonster1",
                                   0,
                                   {"ad_rewardedReward_UnlockMonster1", "ad_rewardedReward"}}));

TEST_F(AdsGameTest, UnlockRewardsStoreTheirCharacter) {
    start();
    hub().Show_Rewarded_Video_UnlockKivexy();
    finish_video();
    EXPECT_EQ(store().get_string(keys::Unlocked_Kivexy.key), keys::Unlocked_Kivexy.code);
    // Checked between the two videos, to show that the first unlocked its own character and not
    // both.
    EXPECT_FALSE(store().has_key(keys::Unlocked_Monster1.key));
    hub().Show_Rewarded_Video_UnlockMonster1();
    finish_video();
    EXPECT_EQ(store().get_string(keys::Unlocked_Monster1.key), keys::Unlocked_Monster1.code);
}

TEST_F(AdsGameTest, VideoClosedEarlyOrFailedGrantsNothing) {
    start();
    hub().Show_Rewarded_Video_Daily();
    finish_video(kvx::AdOutcome::ClosedEarly);
    hub().Show_Rewarded_Video_UnlockKivexy();
    finish_video(kvx::AdOutcome::Failed);
    const std::vector<std::string> all = events();
    EXPECT_TRUE(starting_with(all, "ad_rewardedReward").empty());
    EXPECT_TRUE(contains(all, "ad_rewardedFailed"));
    // Asks for the key and not its value: a video without a reward must not even write a zero.
    EXPECT_FALSE(store().has_key(keys::SaveTotalScore));
    EXPECT_FALSE(store().has_key(keys::Unlocked_Kivexy.key));
}

// Each menu load brings new copies of the ad objects; they must leave without a trace, or one
// video would pay out twice.
TEST_F(AdsGameTest, BackToTheMenuKeepsOneSubscriptionEach) {
    start();
    // Plain addresses kept for comparison: after the reloads the instances must be these same
    // objects, not new copies that took their place.
    VantorInit* init = VantorInit::Instance.get();
    Vantor_Rewarded* rewarded = Vantor_Rewarded::instance.get();
    for (int round = 0; round < 2; ++round) {
        enter_level(1);
        enter_level(0);
    }
    EXPECT_EQ(VantorInit::Instance.get(), init);
    EXPECT_EQ(Vantor_Rewarded::instance.get(), rewarded);

    hub().Show_Rewarded_Video_Daily();
    finish_video();
    EXPECT_EQ(starting_with(events(), "ad_rewardedReward"),
              (std::vector<std::string>{"ad_rewardedReward_daily", "ad_rewardedReward_Daily",
                                        "ad_rewardedReward"}));
    // A second subscription would pay twice and leave 50 here, besides doubling the events above.
    EXPECT_EQ(store().get_int(keys::SaveTotalScore), 25);
    EXPECT_EQ(GUI_Controller::score, 25);
}

TEST_F(AdsGameTest, AdsRemovedTakesThePelgoObjectsAway) {
    start();
    EXPECT_NE(find("pelgoAgent"), nullptr);
    EXPECT_NE(find("pelgoListener"), nullptr);
    store().set_string(keys::adRem, "1");
    // The setting takes effect when the menu loads, so the scene is entered again; the objects
    // found before must then be gone.
    enter_level(0);
    EXPECT_EQ(find("pelgoAgent"), nullptr);
    EXPECT_EQ(find("pelgoListener"), nullptr);
}

TEST_F(AdsGameTest, IntegrationHelperSwitchesAdapterDebugOn) {
    start();
    ASSERT_FALSE(ads().adapters_debug());
    // The debug switch is off until this component joins the scene, so the change must come from
    // it.
    engine().create_object("helper", nullptr).add<Vantor_integration_helper>();
    engine().activate_pending();
    app.frame();
    EXPECT_TRUE(ads().adapters_debug());
}

}  // namespace
}  // namespace ads_test
