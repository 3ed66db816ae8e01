// Rewarded videos from the player's side: the requests, what each reward grants, the daily
// video's 10-minute cooldown and the 24-hour daily-reward countdown.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "ads_fixture.h"
#include "level/timer.h"
#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "player/UltimateController.h"
#include "progress/moment_text.h"
#include "progress/progress_keys.h"
#include "services/ad_timers.h"

namespace ads_test {
namespace {

constexpr kvx::Vec4 kGrey{0.32f, 0.32f, 0.32f, 1.0f};
constexpr kvx::Vec4 kGold{0.54f, 0.55f, 0.0f, 1.0f};
constexpr kvx::Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

class RewardsTest : public AdsGameTest {
protected:
    // The clock stands still unless a test moves it: the countdowns read whole seconds, which a
    // slow build would otherwise tip over.
    RewardsTest() {
        app.wall_clock().set_source([t = std::chrono::system_clock::now()] { return t; });
    }
    progress::Moment now() { return progress::to_moment(app.wall_clock().now()); }
    // A timer started `minutes_ago` by the wall clock, before the game starts. Half a second
    // later than that, so that the running clock does not tip the whole seconds shown.
    void stored_start(std::string_view key, double minutes_ago) {
        app.wall_clock().advance(-minutes_ago);
        progress::write_moment(store(), key, now() + std::chrono::milliseconds(500));
        app.wall_clock().advance(minutes_ago);
    }
    // Characters, then earn coins: where the daily video button is.
    void open_earn_coins() {
        hub().Open_Characters_GUI();
        hub().Open_EarnCoins_GUI();
        ASSERT_TRUE(find("button_shop_videoad")->active_in_hierarchy());
    }
    std::string label() { return hub().TimerAds->text; }
    kvx::Vec4 button_colour() { return hub().button_shop_videoad->color; }
    kvx::Vec4 tv_colour() { return hub().button_shop_videoad_tv->color; }
    bool press(std::string_view name) {
        kvx::Object* o = find(name);
        EXPECT_NE(o, nullptr) << name;
        kvx::Button* b = o ? o->get<kvx::Button>() : nullptr;
        return b && b->click();
    }
    bool popup_open() { return find("PopupMenu_DailyReward")->active_self(); }
};

TEST(TwoDigits, PadsEachPartToTwoDigits) {
    EXPECT_EQ(ad_timers::two_digits(0), "00");
    EXPECT_EQ(ad_timers::two_digits(9), "09");
    EXPECT_EQ(ad_timers::two_digits(59), "59");
    EXPECT_EQ(ad_timers::two_digits(-5), "-05");
}

// --- Daily coin video ------------------------------------------------------------------------

TEST_F(RewardsTest, DailyVideoGrantsTwentyFiveCoinsAndStartsTheCooldown) {
    store().set_int(keys::SaveTotalScore, 100);
    start();
    open_earn_coins();
    const std::string saved_label = label();
    ASSERT_TRUE(press("button_shop_videoad"));
    EXPECT_EQ(GUI_Controller::myRewardIs, "daily");
    ASSERT_EQ(ads().showing(), kvx::AdPanelKind::Rewarded);
    EXPECT_EQ(ads().panel().placement, "Rewarded_Daily");
    finish_video();

    EXPECT_EQ(store().get_int(keys::SaveTotalScore), 125);
    EXPECT_EQ(GUI_Controller::score, 125);
    EXPECT_EQ(hub().DisplayCounter->text, "125");
    EXPECT_EQ(plays("unlocked_character.ogg"), 1);
    EXPECT_TRUE(store().has_key(keys::AdsTimer));
    EXPECT_EQ(button_colour(), kGrey);
    EXPECT_EQ(tv_colour(), kGrey);
    app.wall_clock().advance(1.0 / 60.0);  // a second later
    app.frame();
    EXPECT_EQ(label(), "09:59");

    // During the cooldown: the refusal, no video.
    forget();
    ASSERT_TRUE(press("button_shop_videoad"));
    EXPECT_EQ(ads().showing(), kvx::AdPanelKind::None);
    EXPECT_EQ(plays("access-denied.wav"), 1);

    // Once it is over another video can be watched at once; the 24 hours do not gate it.
    app.wall_clock().advance(10);
    app.frame();
    EXPECT_EQ(label(), saved_label);
    EXPECT_EQ(button_colour(), kGold);
    EXPECT_EQ(tv_colour(), kWhite);
    EXPECT_FALSE(store().has_key(keys::AdsTimer));
    ASSERT_TRUE(press("button_shop_videoad"));
    finish_video();
    EXPECT_EQ(store().get_int(keys::SaveTotalScore), 150);
}

TEST_F(RewardsTest, CooldownStartedThreeMinutesAgoCountsDownFromSeven) {
    stored_start(keys::AdsTimer, 3);
    app.start();
    EXPECT_EQ(button_colour(), kGrey);  // at once, before any frame of the countdown
    EXPECT_EQ(label(), "07:00");
    app.wall_clock().advance(2.0 + 55.0 / 60.0);
    app.frame();
    EXPECT_EQ(label(), "04:05");
    EXPECT_EQ(hub()._countdownTimerAds->get<countdownTimerAds>()->xMinutesAds, 4);

    app.wall_clock().advance(4.0 + 5.0 / 60.0);
    app.frame();
    EXPECT_EQ(label(), "Free coins");
    EXPECT_EQ(button_colour(), kGold);
    EXPECT_FALSE(store().has_key(keys::AdsTimer));
}

TEST_F(RewardsTest, CooldownThatEndedLongAgoIsOverOnTheFirstFrame) {
    stored_start(keys::AdsTimer, 120);
    app.start();
    EXPECT_EQ(label(), "Free coins");
    EXPECT_EQ(button_colour(), kGold);
    EXPECT_FALSE(store().has_key(keys::AdsTimer));
    EXPECT_FALSE(hub()._countdownTimerAds->get<countdownTimerAds>()->startCAds);
}

// A start moment that does not read back would hold the cooldown for good; it is dropped.
TEST_F(RewardsTest, UnreadableCooldownStartIsDropped) {
    store().set_string(keys::AdsTimer, "not a moment");
    start();
    open_earn_coins();
    EXPECT_FALSE(store().has_key(keys::AdsTimer));
    ASSERT_TRUE(press("button_shop_videoad"));
    EXPECT_EQ(ads().showing(), kvx::AdPanelKind::Rewarded);
}

// --- Daily-reward popup ----------------------------------------------------------------------

TEST_F(RewardsTest, DailyPopupOpensAfterTwentyFourHoursAndRestartsFromThen) {
    start();
    ASSERT_TRUE(store().has_key(keys::_24hTimer));
    EXPECT_FALSE(popup_open());
    app.wall_clock().advance(1439);
    app.frame();
    EXPECT_FALSE(popup_open());

    app.wall_clock().advance(2);  // noticed a minute late
    app.frame();
    EXPECT_TRUE(popup_open());
    const std::optional<progress::Moment> restart =
        progress::read_moment(store(), keys::_24hTimer, engine().log());
    ASSERT_TRUE(restart);
    EXPECT_LE(now() - *restart, std::chrono::seconds(1));

    ASSERT_TRUE(press("Button_DailyReward_Close"));
    app.wall_clock().advance(1439.5);  // past the old end + 24 h, short of the new one
    app.frame();
    EXPECT_FALSE(popup_open());
    app.wall_clock().advance(1);
    app.frame();
    EXPECT_TRUE(popup_open());
}

TEST_F(RewardsTest, DailyPopupDueWhileClosedOpensOnTheFirstMenuFrame) {
    stored_start(keys::_24hTimer, 25 * 60);
    app.start();
    EXPECT_TRUE(popup_open());
}

TEST_F(RewardsTest, DailyPopupKeepsItsStartAcrossLaunches) {
    stored_start(keys::_24hTimer, 60);
    const std::string stored = store().get_string(keys::_24hTimer);
    app.start();
    EXPECT_FALSE(popup_open());
    EXPECT_EQ(store().get_string(keys::_24hTimer), stored);
}

// --- Continue -------------------------------------------------------------------------------

TEST_F(RewardsTest, ContinueRewardResumesTheLevelWithNoPoints) {
    start();
    enter_level(5);
    app.seconds(1.5);  // the chosen character appears
    timer* t = timer::Instance.get();
    UltimateController* player = UltimateController::Instance.get();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(player, nullptr);
    t->timePoints2 = 0;
    t->TimePoints_Zero();
    player->StopMoveBecausePopup();
    hub().ImInZeroPoints();
    app.frame();
    ASSERT_TRUE(find("gui_zeropoints")->active_self());

    ASSERT_TRUE(press("Button_ZeroPoints_Continue"));
    EXPECT_EQ(ads().panel().placement, "Rewarded_Continue_game");
    finish_video();
    EXPECT_FALSE(find("gui_zeropoints")->active_self());
    EXPECT_TRUE(hub().inLevel);
    EXPECT_FALSE(hub().inZeroPoints);
    EXPECT_FALSE(player->stopMovingPopup);

    app.seconds(2);
    EXPECT_EQ(t->timePoints2, 0);
    EXPECT_FALSE(find("gui_zeropoints")->active_self());
}

TEST_F(RewardsTest, ContinueRewardInTheMenuDoesNothing) {
    start();
    hub().Show_Rewarded_Video_Continue();
    finish_video();
    EXPECT_TRUE(hub().inMainMenu);
}

// --- No video ------------------------------------------------------------------------------

TEST_F(RewardsTest, NoVideoOfflineOpensTheNoInternetPanel) {
    start();
    open_earn_coins();
    app.reachability().set_override(kvx::NetReach::None);
    ASSERT_TRUE(press("button_shop_videoad"));
    EXPECT_EQ(ads().showing(), kvx::AdPanelKind::None);
    EXPECT_EQ(plays("access-denied.wav"), 1);
    EXPECT_EQ(GUI_Controller::myRewardIs, "daily");
    EXPECT_TRUE(find("GUI_Menu_NoInternet")->active_self());
    EXPECT_TRUE(hub().inNoInternet);
    EXPECT_FALSE(store().has_key(keys::SaveTotalScore));
}

TEST_F(RewardsTest, NoVideoInALevelOpensTheInGamePanel) {
    start();
    enter_level(2);
    app.reachability().set_override(kvx::NetReach::None);
    hub().Show_Rewarded_Video_Continue();
    EXPECT_EQ(GUI_Controller::myRewardIs, "continue");
    EXPECT_EQ(plays("access-denied.wav"), 1);
    EXPECT_TRUE(find("GUI_Menu_NoInternet")->active_self());
    EXPECT_TRUE(hub().inNoInternetInGame);
}

}  // namespace
}  // namespace ads_test
