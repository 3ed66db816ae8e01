// The services' own panels over the game: the advertisement's state machine as the player drives
// it (close delay in real time, the close-the-video question, completion, the back key), the game
// held and paused behind a full-screen advertisement, and the dialogs and screens answered by
// their buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/services/ad_app_key.h"
#include "platform/services/service_panels.h"

using namespace kvx;
using Kind = ServicePanels::Kind;

namespace {

// Counts the pauses the engine hands to behaviours, and the game time they see.
class PauseRecorder : public Behaviour {
public:
    KVX_BEHAVIOUR(PauseRecorder)
    std::vector<bool> pauses;
    // The sum of the frames' delta times. It stays exactly equal across a stretch of frames only
    // if each of them handed out zero game time.
    double game_time = 0.0;
    void application_pause(bool paused) override { pauses.push_back(paused); }
    void frame() override { game_time += engine().time().delta_time; }
};

// Keeps the data in memory, which also decides some results below: a shared picture, for one, is
// not saved.
kvx3::AppOptions memory_options() {
    kvx3::AppOptions o;
    o.data_dir = ":memory:";
    return o;
}

// Runs the app without its start(), so the fixture initialises the ads itself. The engine's object
// owns the recorder and the pointer merely refers to it. The subscriptions write into `seen` and
// are declared after it, so they are destroyed first.
class ServicePanelsTest : public testing::Test {
protected:
    kvx3::GameApp app{memory_options()};
    PauseRecorder* recorder = nullptr;
    std::vector<std::string> seen;
    std::vector<AdSubscription> subs;

    ServicePanelsTest() {
        Object& o = app.engine().create_object("Recorder");
        recorder = &o.add<PauseRecorder>();
        app.engine().activate_pending();
        app.ads().initialise(build_ad_app_key, {AdUnit::Rewarded, AdUnit::Interstitial});
        // Only these four events reach `seen`. Others, such as a click on a rewarded video, leave
        // no entry, and the expected lists below rely on that.
        for (AdEvent e : {AdEvent::RewardedRewarded, AdEvent::RewardedClosed,
                          AdEvent::InterstitialClosed, AdEvent::InterstitialClicked})
            subs.push_back(app.ads().subscribe(
                e, [this](const AdCallback& c) { seen.push_back(ad_event_name(c.event)); }));
        app.frame();
    }
    // Shuts the engine down while the recorder pointer, the list and the subscriptions are still
    // in place, before the members are destroyed.
    ~ServicePanelsTest() override { app.engine().shutdown(); }

    ServicePanels& panels() { return app.panels(); }
    void frames(int n) { app.frames(n); }
    // A finger on the named button of the panel in front, lifted a frame later.
    void tap(std::string_view name) {
        // Looked up at each tap, since the buttons belong to whichever panel is in front. A
        // disabled button has a point too, so tapping one is a valid test. The ASSERT leaves only
        // tap(), not the calling test.
        const std::optional<Vec2> at = panels().button_point(name);
        ASSERT_TRUE(at) << "no button " << name;
        // Both phases are queued at once, and the two frames below give each of them its turn.
        app.engine().input().queue_touch(5, TouchPhase::Began, at->x, at->y);
        app.engine().input().queue_touch(5, TouchPhase::Ended, at->x, at->y);
        frames(2);
    }
    void back() {
        app.engine().input().queue_back_key();
        frames(1);
    }
    // A button that isn't there also reads as false, so a false answer alone doesn't prove that
    // the button is shown but disabled.
    bool enabled(std::string_view name) {
        for (const auto& b : panels().buttons())
            if (b.name == name) return b.enabled;
        return false;
    }
};

}  // namespace

TEST_F(ServicePanelsTest, InterstitialClosesOnlyAfterItsDelayInRealTimeByButtonOrBack) {
    app.engine().set_time_scale(0.0f);  // a paused game: the countdown still runs
    app.ads().load_interstitial();
    app.ads().show_interstitial("Level");
    frames(1);
    EXPECT_EQ(panels().front(), Kind::Interstitial);
    EXPECT_FALSE(enabled("AdClose"));
    tap("AdClose");
    back();
    EXPECT_EQ(panels().front(), Kind::Interstitial) << "neither works during the countdown";
    // Five seconds of real time take the countdown past its end even though the time scale is
    // zero.
    app.seconds(5.0);
    EXPECT_TRUE(enabled("AdClose"));
    back();
    frames(1);
    EXPECT_EQ(panels().front(), Kind::None);
    // One event in all: the tap and the back key tried during the countdown left none behind.
    EXPECT_EQ(seen, std::vector<std::string>{"interstitial_closed"});
    EXPECT_FALSE(app.engine().input().back_key_released()) << "the back key never reached the game";
}

TEST_F(ServicePanelsTest, RewardedVideoAsksBeforeClosingAndRewardsOnlyAtItsEnd) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;  // buttons, "back", or "watch" (the whole video)
        std::vector<std::string> events;
        Kind after;
    };
    // The question comes only while the video is unfinished; once it has been watched, the close
    // button or the back key closes at once. The reward is announced at the end of the video,
    // before the closing. In the two rows that leave the video open, neither event may appear.
    const Case cases[] = {
        {"skip, then yes", {"AdClose", "AdSkipYes"}, {"rewarded_closed"}, Kind::None},
        {"skip, no, watched, closed",
         {"AdClose", "AdSkipNo", "watch", "AdClose"},
         {"rewarded_rewarded", "rewarded_closed"},
         Kind::None},
        {"back asks, back again goes on", {"back", "back"}, {}, Kind::Rewarded},
        {"back asks, yes closes", {"back", "AdSkipYes"}, {"rewarded_closed"}, Kind::None},
        {"watched, then back closes", {"watch", "back"}, {"rewarded_rewarded", "rewarded_closed"},
         Kind::None},
        {"the learn-more card is a click, not a close", {"AdCard"}, {}, Kind::Rewarded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.ads().finish(AdOutcome::ClosedEarly);  // whatever the last case left
        // Lets the closing of the previous video deliver its event before the list is cleared;
        // otherwise it would count towards this case.
        frames(2);
        seen.clear();
        app.ads().show_rewarded("Rewarded_Daily");
        frames(1);
        ASSERT_EQ(panels().front(), Kind::Rewarded);
        for (const std::string& step : c.steps) {
            if (step == "back")
                back();
            else if (step == "watch")
                app.seconds(15.5);
            else
                tap(step);
        }
        frames(1);
        EXPECT_EQ(seen, c.events);
        EXPECT_EQ(panels().front(), c.after);
    }
}

TEST_F(ServicePanelsTest, TheQuestionStopsTheVideoUntilAnswered) {
    app.ads().show_rewarded("R");
    frames(1);
    tap("AdClose");
    ASSERT_TRUE(app.ads().panel().confirming_close);
    // Copied as a number before the wait, so the later check compares two moments. The 20 seconds
    // are longer than the 15.5 that the cases above use for a whole video, so a video that kept
    // running would have completed.
    const double left = app.ads().panel().remaining;
    app.seconds(20.0);
    EXPECT_EQ(app.ads().panel().remaining, left);
    EXPECT_FALSE(app.ads().panel().completed);
    tap("AdSkipNo");
    // The time left plus a small margin, enough to reach the end once the video runs again.
    app.seconds(left + 0.1);
    EXPECT_TRUE(app.ads().panel().completed);
}

TEST_F(ServicePanelsTest, AFullScreenAdPausesTheGameAndHoldsItsInput) {
    frames(2);
    const double before = recorder->game_time;
    app.ads().show_rewarded("R");
    frames(1);
    // A single entry: the pause is announced when it begins, not on each frame behind the video.
    EXPECT_EQ(recorder->pauses, std::vector<bool>{true});
    EXPECT_TRUE(app.engine().game_time_held());
    // Pressed behind the ad and not released. The game must not see it now, but must find it held
    // as soon as the ad is gone, without a second press event.
    app.engine().input().queue_key(Key::Up, true);
    app.seconds(3.0);
    EXPECT_EQ(recorder->game_time, before) << "not a moment of game time behind the video";
    EXPECT_FALSE(app.engine().input().key_held(Key::Up));
    app.ads().finish(AdOutcome::ClosedEarly);
    frames(1);
    EXPECT_EQ(recorder->pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(app.engine().game_time_held());
    EXPECT_TRUE(app.engine().input().key_held(Key::Up));
    // Releases the key that was pressed behind the ad.
    app.engine().input().queue_key(Key::Up, false);
}

TEST_F(ServicePanelsTest, SignInDialogMakesALocalProfileThenGreetsIt) {
    GameServices& gs = app.game_services();
    std::vector<bool> answers;
    gs.authenticate([&](bool ok) { answers.push_back(ok); });
    frames(1);
    ASSERT_EQ(panels().front(), Kind::SignIn);
    EXPECT_TRUE(panels().wants_text());
    // Empties the field, so that what is typed below is the whole name.
    panels().set_name_field("");
    EXPECT_FALSE(enabled("SignIn")) << "a name first";
    // The control character is dropped, leaving "Ann" and a two-byte letter. The erase removes
    // both of its bytes, and the added "e" gives "Anne".
    panels().type_text("Ann\x01\xc3\xa9");  // a control character is left out
    panels().erase_last_character();         // the whole two-byte character
    panels().type_text("e");
    tap("SignIn");
    frames(1);  // the answer arrives
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(gs.player_name(), "Anne");
    EXPECT_EQ(panels().greeting(), "Signed in as Anne");
    app.seconds(3.0);
    // The greeting disappears by itself within three seconds.
    EXPECT_EQ(panels().greeting(), "");

    // Signing out keeps the profile, so the second dialog asks for no name. Leaving it by the back
    // key answers false, which joins the earlier true in the list.
    gs.sign_out();
    gs.authenticate([&](bool ok) { answers.push_back(ok); });
    frames(1);
    EXPECT_FALSE(panels().wants_text()) << "the profile is known now";
    back();
    frames(1);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(panels().front(), Kind::None);
}

TEST_F(ServicePanelsTest, ScreensAndDialogsCloseByTheirButtonsAndTheBackKey) {
    GameServices& gs = app.game_services();
    gs.show_leaderboards();
    frames(1);
    EXPECT_EQ(panels().front(), Kind::Leaderboards);
    // Two separate holds: a screen of the services takes the input but lets game time run, while a
    // full-screen ad does both.
    EXPECT_TRUE(app.engine().input().held_by_service()) << "modal";
    EXPECT_FALSE(app.engine().game_time_held()) << "but not a pause";
    tap("ScreenClose");
    EXPECT_EQ(panels().front(), Kind::None);
    gs.show_achievements();
    frames(1);
    back();
    EXPECT_EQ(panels().front(), Kind::None);

    app.rate_us().show();
    frames(1);
    ASSERT_EQ(panels().front(), Kind::RateUs);
    // Choosing stars leaves the dialog open, so the next tap still finds its button.
    tap("RateStar3");
    tap("RateUsLater");
    EXPECT_EQ(panels().front(), Kind::None);
    EXPECT_EQ(app.store().get_int("RateUs_Later"), 1);

    app.device().open_link("https://example.org/privacy");  // headless: no browser
    frames(1);
    ASSERT_EQ(panels().front(), Kind::LinkSheet);
    EXPECT_EQ(app.device().sheet().link, "https://example.org/privacy");
    tap("SheetClose");
    EXPECT_EQ(panels().front(), Kind::None);

    // Four bytes will do, since the test looks at the sheet and not at the picture.
    const std::vector<uint8_t> png{0x89, 'P', 'N', 'G'};
    app.device().share_picture(png, "shot.png");
    frames(1);
    ASSERT_EQ(panels().front(), Kind::ShareSheet);
    EXPECT_FALSE(app.device().sheet().picture.saved) << "a data folder in memory keeps none";
    // With no saved picture there is no folder to open, so the button is absent and not merely
    // disabled.
    EXPECT_FALSE(panels().button_point("ShareOpenFolder"));
    back();
    EXPECT_EQ(panels().front(), Kind::None);
}

TEST_F(ServicePanelsTest, AnAdComesInFrontOfADialogAndOnlyTheFrontPanelAnswers) {
    app.game_services().show_leaderboards();
    app.ads().show_rewarded("R");
    frames(1);
    EXPECT_EQ(panels().front(), Kind::Rewarded);
    // activate() names a button without a touch, so this shows that the refusal comes from the
    // panel order and not from where a finger lands. The check below confirms that the screen
    // stays open behind the video.
    EXPECT_FALSE(panels().activate("ScreenClose")) << "the screen is behind the video";
    EXPECT_EQ(app.game_services().screen(), GameServices::Screen::Leaderboards);
}
