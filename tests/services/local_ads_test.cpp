// The local ad service: fill and reachability, the callbacks and their delivery, the panel's
// countdowns and outcomes, consent kept across runs, the application key kept out of the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/ad_app_key.h"
#include "platform/services/local_ads.h"
#include "store/temp_dir.h"

using namespace kvx;

namespace {

// Drives a LocalAdService on a real Engine and checks which callbacks come out and in what order.
// Calls on the service raise callbacks, the next engine frame delivers them, and the fixture's
// handlers turn them into short texts that tests compare with an expected list. Countdowns move
// separately, when the service is updated with the frame's real length. Reachability is steered
// through the fixture, and consent is tested by rebuilding the service on the same directory. The
// last test exercises the consent text format alone.
constexpr std::string_view kKey = "5f3c1a9e";
constexpr double kFrame = 1.0 / 60.0;

// Joins the parts in a fixed order, leaving out an empty placement and a None error, as in
// "rewarded_clicked:Rewarded_Daily" or "banner_load_failed:error3". The availability kind ends in
// its flag even when that is false.
std::string describe(const AdCallback& c) {
    std::string out = ad_event_name(c.event);
    if (!c.placement.empty()) out += ":" + c.placement;
    if (c.error.code != AdErrorCode::None) out += ":error" + std::to_string(int(c.error.code));
    if (c.event == AdEvent::RewardedAvailabilityChanged) out += c.available ? ":true" : ":false";
    return out;
}

// An engine whose frames deliver the service's callbacks, and a record of every callback kind.
class LocalAds : public testing::Test {
protected:
    Engine engine;
    NetReach net = NetReach::Lan;
    // Reads net through the captured fixture. After net is assigned, a test calls refresh() so
    // that the new value is taken up; set_override() replaces it directly.
    Reachability reach{[this] { return net; }};
    // Declared after the engine and reach it is built with, so it is destroyed before them.
    std::unique_ptr<LocalAdService> ads;
    std::vector<std::string> seen;
    // Runs parallel to seen and seen_on until the first take(), which empties seen alone. Compare
    // indexes across the three only in a test that has not called it.
    std::vector<uint64_t> seen_at_frame;
    std::vector<std::thread::id> seen_on;
    std::vector<AdSubscription> subscriptions;

    void SetUp() override { make(":memory:"); }

    // Stands for a restart. The old service is destroyed before the new one is built, so two never
    // work on one data directory at the same time. Texts already in seen are kept.
    void make(const std::string& data_dir) {
        subscriptions.clear();
        ads.reset();
        LocalAdOptions options;
        options.data_dir = data_dir;
        ads = std::make_unique<LocalAdService>(engine.main_thread(), engine.log(), reach, options);
        // Subscribes to each kind by its number, which relies on the AdEvent values running from 0
        // to ad_event_count - 1.
        for (int i = 0; i < ad_event_count; ++i)
            subscriptions.push_back(ads->subscribe(AdEvent(i), [this](const AdCallback& c) {
                seen.push_back(describe(c));
                seen_at_frame.push_back(engine.time().frame_count);
                seen_on.push_back(std::this_thread::get_id());
            }));
    }

    // Initialises the two units in separate calls, so it raises init_succeeded twice, with the
    // rewarded unit's availability change between them.
    void initialise_all() {
        ads->initialise(kKey, {AdUnit::Rewarded});
        ads->initialise(kKey, {AdUnit::Interstitial});
    }

    // The app's order: the frame, then the service's countdown by the frame's real length.
    void frame() {
        engine.frame(kFrame);
        // Callbacks raised by this update come after the engine's frame, so they are delivered by
        // the following one.
        ads->update(engine.time().unscaled_delta_time);
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not
        // lose one: 5.0 seconds gives 300 frames and 14.9 gives 894.
        for (int i = 0; i < int(seconds / kFrame + 0.5); ++i) frame();
    }
    // Runs the engine's frame without updating the service, so collecting callbacks does not
    // advance a countdown. The clear() is needed because a moved-from vector has no guaranteed
    // content.
    std::vector<std::string> take() {
        engine.frame(kFrame);  // deliver what was raised
        auto out = std::move(seen);
        seen.clear();
        return out;
    }
    bool log_mentions(std::string_view text) {
        for (const auto& line : engine.log().lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

using Events = std::vector<std::string>;

TEST_F(LocalAds, ReadinessFollowsReachabilityAndFill) {
    struct Case {
        NetReach net;
        bool interstitial_fill, rewarded_fill;
        const char* load_result;
        bool ready, available;
    };
    // A load while offline gives error 3 and one without fill gives error 4. In the last row the
    // rewarded unit has no fill, which leaves the interstitial untouched.
    const Case cases[] = {
        {NetReach::Lan, true, true, "interstitial_ready", true, true},
        {NetReach::Carrier, true, true, "interstitial_ready", true, true},
        {NetReach::None, true, true, "interstitial_load_failed:error3", false, false},
        {NetReach::Lan, false, true, "interstitial_load_failed:error4", false, true},
        {NetReach::Lan, true, false, "interstitial_ready", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(net_reach_name(c.net)) + " " +
                     std::to_string(c.interstitial_fill) + std::to_string(c.rewarded_fill));
        // Initialising happens while online in every case, so the rows differ only in what is
        // changed afterwards.
        net = NetReach::Lan;
        make(":memory:");
        initialise_all();
        net = c.net;
        reach.refresh();
        ads->set_fill(AdUnit::Interstitial, c.interstitial_fill);
        ads->set_fill(AdUnit::Rewarded, c.rewarded_fill);
        // Throws away the callbacks of initialising and of the changes above, so the next take()
        // holds the load result alone.
        take();
        ads->load_interstitial();
        EXPECT_EQ(take(), Events{c.load_result});
        EXPECT_EQ(ads->interstitial_ready(), c.ready);
        EXPECT_EQ(ads->rewarded_available(), c.available);
    }
}

TEST_F(LocalAds, LoadedInterstitialIsNotReadyOfflineAndGoesWithItsFill) {
    initialise_all();
    ads->load_interstitial();
    ASSERT_TRUE(ads->interstitial_ready());
    // Going offline hides the loaded interstitial without discarding it: it is ready again below
    // with no new load.
    reach.set_override(NetReach::None);
    EXPECT_FALSE(ads->interstitial_ready());
    reach.set_override(NetReach::Lan);
    EXPECT_TRUE(ads->interstitial_ready());
    ads->set_fill(AdUnit::Interstitial, false);
    ads->set_fill(AdUnit::Interstitial, true);
    EXPECT_FALSE(ads->interstitial_ready()) << "switching fill off drops the loaded one";
}

TEST_F(LocalAds, OnlyInitialisedUnitsServe) {
    ads->load_interstitial();
    ads->load_banner();
    // Before any unit is initialised both loads give error 2.
    EXPECT_EQ(take(), (Events{"interstitial_load_failed:error2", "banner_load_failed:error2"}));
    EXPECT_FALSE(ads->rewarded_available());

    // Ads removed: the rewarded unit alone, still with a banner and rewarded videos.
    ads->initialise(kKey, {AdUnit::Rewarded});
    // The interstitial still gives error 2, as its unit is not initialised, while the banner now
    // loads with the rewarded unit alone.
    ads->load_interstitial();
    ads->load_banner();
    EXPECT_EQ(take(), (Events{"init_succeeded", "rewarded_availability_changed:true",
                              "interstitial_load_failed:error2", "banner_loaded"}));
    EXPECT_TRUE(ads->rewarded_available());
    EXPECT_TRUE(ads->banner().visible);
    EXPECT_EQ(ads->banner().position, BannerPosition::Top);

    // A later call adds a unit to those already initialised, and this one raises no availability
    // change.
    ads->initialise(kKey, {AdUnit::Interstitial});
    ads->load_interstitial();
    EXPECT_EQ(take(), (Events{"init_succeeded", "interstitial_ready"}));
}

TEST_F(LocalAds, CallbacksArriveOnTheMainThreadAtTheNextFrameInOrder) {
    ads->initialise("not-a-key", {AdUnit::Rewarded});
    initialise_all();
    // The connection drops and returns before a frame runs, so the banner load fails with error 3
    // but the expected list has no availability change for it.
    reach.set_override(NetReach::None);
    ads->load_banner();
    reach.set_override(NetReach::Lan);
    ads->load_banner();
    // One press on the banner raises four callbacks: clicked, screen presented, left application,
    // screen dismissed.
    ads->press_ad();  // on the banner
    ads->set_fill(AdUnit::Interstitial, false);
    ads->load_interstitial();
    ads->set_fill(AdUnit::Interstitial, true);
    ads->show_interstitial("SplashAd");  // none loaded
    ads->load_interstitial();
    // Opening the panel also makes rewarded videos unavailable, and closing it makes them
    // available again; both changes are in the expected list.
    ads->show_interstitial("SplashAd");
    ads->press_ad();
    EXPECT_TRUE(seen.empty()) << "nothing is delivered during the calls";

    const uint64_t frame_before = engine.time().frame_count;
    // 300 frames play out the interstitial's countdown, without which the close below would be
    // refused.
    run(5.0);
    ASSERT_TRUE(ads->press_close());
    ads->show_rewarded("Rewarded_Daily");
    ads->press_ad();
    // The video reaches its end inside this run, so ended and rewarded are raised before the close
    // adds its own callback.
    run(15.0);
    ASSERT_TRUE(ads->press_close());
    // With no panel open, losing the fill raises the availability change at once, ahead of the
    // failed show.
    ads->set_fill(AdUnit::Rewarded, false);
    ads->show_rewarded("Rewarded_Daily");
    engine.frame(kFrame);

    const Events expected{
        "init_failed:error1",
        "init_succeeded",
        "rewarded_availability_changed:true",
        "init_succeeded",
        "banner_load_failed:error3",
        "banner_loaded",
        "banner_clicked",
        "banner_screen_presented",
        "banner_left_application",
        "banner_screen_dismissed",
        "interstitial_load_failed:error4",
        "interstitial_show_failed:error5",
        "interstitial_ready",
        "interstitial_opened",
        "interstitial_show_succeeded",
        "rewarded_availability_changed:false",
        "interstitial_clicked",
        "interstitial_closed",
        "rewarded_availability_changed:true",
        "rewarded_opened",
        "rewarded_started",
        "rewarded_availability_changed:false",
        "rewarded_clicked:Rewarded_Daily",
        "rewarded_ended:Rewarded_Daily",
        "rewarded_rewarded:Rewarded_Daily",
        "rewarded_closed:Rewarded_Daily",
        "rewarded_availability_changed:true",
        "rewarded_availability_changed:false",
        "rewarded_show_failed:error4",
    };
    EXPECT_EQ(seen, expected);

    // Every kind was raised, and each was handled on this thread at the start of a later frame.
    std::set<std::string> kinds;
    // Cuts the text at the first colon to leave the kind. Without a colon find() returns npos and
    // substr() keeps the whole text.
    for (const auto& text : seen) kinds.insert(text.substr(0, text.find(':')));
    // A new kind added to AdEvent fails here until the scenario above raises it.
    for (int i = 0; i < ad_event_count; ++i)
        EXPECT_TRUE(kinds.contains(ad_event_name(AdEvent(i)))) << ad_event_name(AdEvent(i));
    for (auto id : seen_on) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(seen_at_frame.front(), frame_before + 1);
}

TEST_F(LocalAds, RewardedVideoGrantsTheRewardOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        double watch;                     // seconds watched before the ending
        std::optional<AdOutcome> finish;  // nullopt: the player's close button
        // The callbacks expected after the show, without the availability change that follows each
        // ending; the test checks that one separately and removes it.
        Events after_show;
    };
    // Closing at 14 seconds is accepted but earns nothing. At 15 seconds the reward is already
    // granted, so ClosedEarly cannot take it back. A failure raises show_failed with error 7 in
    // place of closed.
    const Case cases[] = {
        {"runner: rewarded",
         1.0,
         AdOutcome::Completed,
         {"rewarded_ended:R", "rewarded_rewarded:R", "rewarded_closed:R"}},
        {"runner: closed", 1.0, AdOutcome::ClosedEarly, {"rewarded_closed:R"}},
        {"runner: failed", 1.0, AdOutcome::Failed, {"rewarded_show_failed:error7"}},
        {"closed at 14 s", 14.0, std::nullopt, {"rewarded_closed:R"}},
        {"played out, then closed",
         15.0,
         std::nullopt,
         {"rewarded_ended:R", "rewarded_rewarded:R", "rewarded_closed:R"}},
        {"played out, runner closed",
         15.0,
         AdOutcome::ClosedEarly,
         {"rewarded_ended:R", "rewarded_rewarded:R", "rewarded_closed:R"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(":memory:");
        initialise_all();
        ads->show_rewarded("R");
        EXPECT_EQ(take(), (Events{"init_succeeded", "rewarded_availability_changed:true",
                                  "init_succeeded", "rewarded_opened", "rewarded_started",
                                  "rewarded_availability_changed:false"}));
        EXPECT_EQ(ads->showing(), AdPanelKind::Rewarded);
        run(c.watch);
        if (c.finish)
            EXPECT_TRUE(ads->finish(*c.finish));
        else
            EXPECT_TRUE(ads->press_close());
        EXPECT_EQ(ads->showing(), AdPanelKind::None);
        // Holds what was delivered during the run as well as what the ending raised, so a reward
        // granted at 15 seconds is in the same list as the close.
        Events got = take();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back(), "rewarded_availability_changed:true");
        got.pop_back();
        EXPECT_EQ(got, c.after_show);
    }
}

TEST_F(LocalAds, CountdownsRunOnRealTimeWhileTheGameIsStopped) {
    initialise_all();
    // A scale of 0 stops scaled time. The countdown goes on because frame() passes the unscaled
    // length to the service.
    engine.set_time_scale(0.0f);
    ads->show_rewarded("R");
    take();
    run(14.9);
    EXPECT_FALSE(ads->panel().completed);
    // 894 frames fell short of the 15 seconds; these 12 bring the total to 906, past the 900
    // needed.
    run(0.2);
    EXPECT_TRUE(ads->panel().completed);
    EXPECT_EQ(take(), (Events{"rewarded_ended:R", "rewarded_rewarded:R"}));
    EXPECT_EQ(ads->showing(), AdPanelKind::Rewarded) << "the player closes it";
}

TEST_F(LocalAds, InterstitialIsClosableOnlyAfterItsCountdown) {
    initialise_all();
    ads->load_interstitial();
    ads->show_interstitial();
    take();
    ASSERT_EQ(ads->showing(), AdPanelKind::Interstitial);
    run(4.9);
    EXPECT_FALSE(ads->panel().closable());
    // A close that comes too early returns false, raises nothing and leaves the panel open.
    EXPECT_FALSE(ads->press_close());
    EXPECT_EQ(take(), Events{});
    run(0.2);
    EXPECT_TRUE(ads->press_close());
    EXPECT_EQ(take(), (Events{"interstitial_closed", "rewarded_availability_changed:true"}));
    EXPECT_FALSE(ads->interstitial_ready()) << "a shown interstitial is spent";
    // With no panel open, the button and the runner's ending both return false, and the log says
    // so.
    EXPECT_FALSE(ads->press_close());
    EXPECT_FALSE(ads->finish(AdOutcome::ClosedEarly));
    EXPECT_TRUE(log_mentions("Ads: no advertisement is showing"));

    // The runner may end it at any time.
    ads->load_interstitial();
    ads->show_interstitial();
    EXPECT_TRUE(ads->finish(AdOutcome::ClosedEarly));
    ads->load_interstitial();
    ads->show_interstitial();
    EXPECT_TRUE(ads->finish(AdOutcome::Failed));
    Events got = take();
    EXPECT_NE(std::find(got.begin(), got.end(), "interstitial_closed"), got.end());
    // The last callback is the rewarded unit becoming available again, so the failure is the one
    // before it.
    EXPECT_EQ(got[got.size() - 2], "interstitial_show_failed:error7");
}

TEST_F(LocalAds, ASecondAdCannotOpenOverThePanel) {
    initialise_all();
    ads->load_interstitial();
    ads->show_rewarded("R");
    // The interstitial is loaded, yet not ready while another panel covers the screen. Both shows
    // below fail with error 6 instead of waiting for the panel to close.
    EXPECT_FALSE(ads->interstitial_ready());
    EXPECT_FALSE(ads->rewarded_available());
    ads->show_interstitial();
    ads->show_rewarded("R");
    Events got = take();
    EXPECT_EQ(got[got.size() - 2], "interstitial_show_failed:error6");
    EXPECT_EQ(got.back(), "rewarded_show_failed:error6");
}

TEST_F(LocalAds, ConsentAndMetadataHoldAcrossARestart) {
    test::TempDir dir;
    make(dir.path());
    // An unset optional means the player has not been asked, which is kept apart from a refusal.
    EXPECT_EQ(ads->consent(), std::nullopt);
    ads->set_consent(false);
    ads->set_metadata("do_not_sell", "true");
    EXPECT_FALSE(ads->personalised());
    // The file exists while the service is still running, so saving does not wait for it to be
    // destroyed.
    EXPECT_TRUE(std::filesystem::exists(dir.file("ads_consent.json")));

    make(dir.path());  // the next run
    EXPECT_EQ(ads->consent(), false);
    EXPECT_EQ(ads->metadata("do_not_sell"), "true");
    EXPECT_FALSE(ads->personalised());
    initialise_all();
    ads->show_rewarded("R");
    // The panel carries the personalisation flag of the restored choice, so the refusal from the
    // earlier run applies to a video shown in this one.
    EXPECT_FALSE(ads->panel().personalised);
    ads->finish(AdOutcome::ClosedEarly);

    ads->set_consent(true);
    ads->set_metadata("do_not_sell", "false");
    make(dir.path());
    EXPECT_EQ(ads->consent(), true);
    EXPECT_TRUE(ads->personalised());
}

TEST_F(LocalAds, InMemoryConsentLastsOneRunAndWritesNothing) {
    test::TempDir dir;
    const auto cwd = std::filesystem::current_path();
    // Working from an empty directory means that a file written to a relative path would be found
    // by the check below.
    std::filesystem::current_path(dir.path());
    make(":memory:");
    ads->set_consent(false);
    ads->set_metadata("do_not_sell", "true");
    EXPECT_EQ(ads->consent(), false);
    make(":memory:");
    EXPECT_EQ(ads->consent(), std::nullopt);
    // Metadata that was not set reads as an empty string.
    EXPECT_EQ(ads->metadata("do_not_sell"), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    // The working directory belongs to the whole process, so it is put back for later tests and
    // before the temporary directory goes away.
    std::filesystem::current_path(cwd);
}

TEST_F(LocalAds, AnUnreadableConsentFileIsMovedAsideAndTheServiceStartsUnasked) {
    test::TempDir dir;
    // JSON cut off in the middle of a value, as an interrupted write might leave it.
    test::write_file(dir.file("ads_consent.json"), "{\"consent\":fals");
    make(dir.path());
    EXPECT_EQ(ads->consent(), std::nullopt);
    EXPECT_TRUE(log_mentions("Ads: the consent file"));
    bool kept = false;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        kept = kept || e.path().filename().string().starts_with("ads_consent.json.corrupt-");
    EXPECT_TRUE(kept) << "the damaged file is kept aside, not deleted";
    // A new choice can be saved after the damaged file has been moved, and the next run reads it.
    ads->set_consent(false);
    make(dir.path());
    EXPECT_EQ(ads->consent(), false);
}

TEST_F(LocalAds, TheApplicationKeyNeverReachesTheLogInTheClear) {
    initialise_all();
    // Called so that the lines it may log are covered by the search below.
    ads->validate_integration();
    ads->initialise("0123456789abcdef-secret", {AdUnit::Interstitial});
    // Without this check an empty log would let the loop pass while testing nothing.
    ASSERT_FALSE(engine.log().lines().empty());
    for (const auto& line : engine.log().lines()) {
        EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("0123456789abcdef"), std::string::npos) << line.text;
    }
    EXPECT_TRUE(log_mentions("application key ******9e"));
    // Masking leaves the last two characters of the longer key above, but a key of four is hidden
    // completely and an empty one is shown as "(none)".
    EXPECT_EQ(mask_ad_app_key("abcd"), "****");
    EXPECT_EQ(mask_ad_app_key(""), "(none)");
    EXPECT_TRUE(valid_ad_app_key(build_ad_app_key));
    // The same digits in upper case are refused, so validity depends on letter case.
    EXPECT_FALSE(valid_ad_app_key("5F3C1A9E"));
}

TEST_F(LocalAds, DroppedHandlersAndServicesReceiveNothing) {
    initialise_all();
    int calls = 0;
    AdSubscription sub =
        ads->subscribe(AdEvent::InterstitialReady, [&](const AdCallback&) { ++calls; });
    ads->load_interstitial();
    // A handler is looked up at delivery, not when the callback is raised, so dropping the
    // subscription here is early enough.
    sub.reset();  // after the callback was raised, before it is delivered
    take();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(sub.active());

    // Callbacks still queued when the service goes are dropped with it, and a subscription may
    // outlive its service.
    AdSubscription kept =
        ads->subscribe(AdEvent::InterstitialReady, [&](const AdCallback&) { ++calls; });
    ads->load_interstitial();
    ads.reset();
    engine.frame(kFrame);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(kept.active());
    // Releasing a subscription whose service has gone must do nothing harmful.
    kept.reset();
}

TEST_F(LocalAds, TheBaseServiceAnswersNoAndCountsPlacementShowsAsShows) {
    // Overrides only the form without a placement. That declaration hides the inherited overload
    // taking one, so the test calls through an AdService reference; the base version forwards to
    // the override.
    struct Counting : AdService {
        int shows = 0;
        void show_interstitial() override { ++shows; }
    } counting;
    AdService& service = counting;
    service.show_interstitial("SplashAd");
    EXPECT_EQ(counting.shows, 1);
    EXPECT_FALSE(service.rewarded_available());
    // The base service returns an inactive subscription, so a caller can hold one without checking
    // which service it has.
    EXPECT_FALSE(service.subscribe(AdEvent::RewardedRewarded, [](const AdCallback&) {}).active());
}

TEST(AdConsentText, ReadsWhatItWritesAndRefusesDamage) {
    AdConsentState state;
    state.consent = false;
    state.metadata["do_not_sell"] = "true";
    // The quotes and the newline need escaping in JSON, and the value is a two-byte UTF-8
    // character; both must survive the round trip.
    state.metadata["odd \"key\"\n"] = "\xC5\x82";
    AdConsentState back;
    std::string why;
    ASSERT_TRUE(parse_ad_consent(format_ad_consent(state), back, why)) << why;
    EXPECT_EQ(back, state);

    // Outer spaces and the unknown nested "later" member are accepted. The escape 0142 becomes the
    // bytes C5 82, and the surrogate pair d83d de00 becomes the single four-byte character F0 9F
    // 98 80. A null consent clears the value left in back by the first read.
    ASSERT_TRUE(parse_ad_consent(
        " {\"metadata\":{\"a\":\"\\u0142\\ud83d\\ude00\"},\"later\":[1,{\"x\":null}],"
        "\"consent\":null} ",
        back, why))
        << why;
    EXPECT_EQ(back.consent, std::nullopt);
    EXPECT_EQ(back.metadata["a"], "\xC5\x82\xF0\x9F\x98\x80");

    // Covers wrong top-level types, truncation, trailing text, a number where a boolean or string
    // belongs, an empty metadata name, half a surrogate pair and a raw control character.
    for (const char* bad :
         {"", "[]", "{", "{\"consent\":1}", "{\"consent\":true} x", "{\"metadata\":{\"a\":1}}",
          "{\"metadata\":{\"\":\"v\"}}", "{\"metadata\":{\"a\":\"\\ud800\"}}",
          "{\"metadata\":{\"a\":\"\x01\"}}"}) {
        SCOPED_TRACE(bad);
        // Starts from a filled state, so a parser that wrote part of its result before failing
        // would be noticed.
        AdConsentState untouched = state;
        EXPECT_FALSE(parse_ad_consent(bad, untouched, why));
        EXPECT_EQ(untouched, state) << "a failed read changes nothing";
    }
}

}  // namespace
