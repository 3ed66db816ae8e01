// The services' panels in a real window, clicked with real mouse events (xdotool) while a script
// on the game's standard input sets the scene and checks the outcome between the clicks: a
// sign-in, the interstitial before a level, a continue, the daily coins and a character earned by
// videos, and the leaderboard screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game_app.h"
#include "platform/services/ad_app_key.h"
#include "platform/services/service_panels.h"
#include "platform/ui/rect_transform.h"
#include "progress/progress_keys.h"
#include "scripted_window.h"
#include "support/memory_app.h"
#include "xvfb.h"

namespace {

namespace fs = std::filesystem;

// Where things are on the 1280 x 720 window, in window pixels (origin top-left), read from a
// headless launch laid out the same way.
class Layout {
public:
    Layout() : app_(test_support::memory_options()) {
        app_.store().set_string(keys::GDPR_Accept.key, keys::GDPR_Accept.code);
        app_.store().set_string(keys::Tutorial_Done.key, keys::Tutorial_Done.code);
        app_.start();
        app_.seconds(4.5);
    }
    ~Layout() { app_.engine().shutdown(); }

    // The centre of a scene element; scene != 0 loads that level first.
    std::pair<int, int> element(const char* name) {
        kvx::Object* o = app_.engine().find_object(name);
        if (!o || !o->get<kvx::RectTransform>()) return {-1, -1};
        const kvx::Vec2 c = o->get<kvx::RectTransform>()->screen_rect().center();
        return {static_cast<int>(c.x), 720 - static_cast<int>(c.y)};
    }
    void load(int scene) {
        app_.engine().load_now(scene);
        app_.frames(2);
    }
    // The centre of a service panel's button, with that panel put up here.
    std::pair<int, int> panel_button(const char* name) {
        const std::optional<kvx::Vec2> p = app_.panels().button_point(name);
        if (!p) return {-1, -1};
        return {static_cast<int>(p->x), 720 - static_cast<int>(p->y)};
    }
    kvx3::GameApp& app() { return app_; }

private:
    kvx3::GameApp app_;
};

class ServicePanelsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kvx3-panels-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A real click of the left button at window pixels of the game's window.
    void click(std::pair<int, int> at) {
        ASSERT_GE(at.first, 0) << "nothing to click";
        const std::string cmd = display_env_ + " xdotool mousemove --window " + window_ + " " +
                                std::to_string(at.first) + " " + std::to_string(at.second) +
                                " click 1";
        ASSERT_EQ(window_test::shell(cmd), 0) << cmd;
    }
    void key(const char* name) {
        ASSERT_EQ(window_test::press_key(display_env_, window_, name), 0);
    }
    bool find_window(pid_t pid) {
        window_ = window_test::find_game_window(display_env_, pid, dir_ / "window.txt");
        return !window_.empty();
    }

    fs::path dir_;
    std::string display_env_;
    std::string window_;
};

}  // namespace

TEST_F(ServicePanelsWindow, APlayerClicksThroughSignInAdsVideosAndTheLeaderboard) {
    if (const char* why = window_test::cannot_drive_a_window()) GTEST_SKIP() << why;
    const window_test::DriverAllocationsIgnored ignored;
    (void)ignored;
    window_test::TestDisplay display;
    ASSERT_TRUE(display.ok());
    display_env_ = "DISPLAY=" + display.name();

    // Where every click goes.
    Layout layout;
    const auto gpgs = layout.element("GUI_Button_GPGS");
    const auto leader = layout.element("GPG_button_leader");
    const auto play = layout.element("Button_Menu_Play");
    const auto level1 = layout.element("button_level_1s01");
    const auto characters = layout.element("Button_Menu_Characters");
    const auto earn = layout.element("Button_EarnCoins");
    const auto video = layout.element("button_shop_videoad");
    const auto watch = layout.element("ButtonWatchVid");
    kvx3::GameApp& a = layout.app();
    a.game_services().authenticate({});
    const auto sign_in = layout.panel_button("SignIn");
    a.game_services().answer_sign_in(true);
    a.game_services().show_leaderboards();
    const auto screen_close = layout.panel_button("ScreenClose");
    a.game_services().close_screen();
    a.ads().show_rewarded("R");
    const auto ad_close = layout.panel_button("AdClose");
    a.ads().tap_close();
    const auto skip_no = layout.panel_button("AdSkipNo");
    a.ads().finish(kvx::AdOutcome::ClosedEarly);
    layout.load(1);
    const auto resume_video = layout.element("Button_ZeroPoints_Continue");

    window_test::ScriptedGame game(display.name(), (dir_ / "data").string());
    ASSERT_TRUE(game.started());
    // The machine may have no network: the window sees a wired one, as headless runs do.
    ASSERT_TRUE(game.run("net lan\n"
                         "store set-string GDPR_Accept gacc\n"
                         "store set-string Tutorial_Done TD\n"
                         "start\n"
                         "analytics ready\n"
                         "seconds 4.5\n"))
        << game.output();
    ASSERT_TRUE(find_window(game.pid())) << "no window of the game";

    // Sign in through the dialog.
    click(gpgs);
    ASSERT_TRUE(game.run("frames 10\nexpect store GPGS_OK absent\n")) << game.output();
    click(sign_in);
    ASSERT_TRUE(game.run("frames 10\nexpect store GPGS_OK Authenticated\n")) << game.output();

    // The interstitial before level 1, closed once it may be.
    click(play);
    ASSERT_TRUE(game.run("frames 10\n")) << game.output();
    click(level1);
    ASSERT_TRUE(game.run("frames 10\nexpect event ad_interstitialOpened\n")) << game.output();
    click(ad_close);  // too early: nothing
    ASSERT_TRUE(game.run("frames 10\nexpect scene 0\nseconds 5\n")) << game.output();
    click(ad_close);
    ASSERT_TRUE(game.run("frames 10\nseconds 1\nexpect scene 1\n"
                         "teleport-to @player @StartLine\nframes 2\nseconds 118\n"
                         "expect flag inZeroPoints true\n")) << game.output();

    // The continue: skip asked and refused, the video watched, closed.
    click(resume_video);
    ASSERT_TRUE(game.run("frames 10\nexpect event ad_rewardedOpened\n")) << game.output();
    click(ad_close);
    ASSERT_TRUE(game.run("frames 10\n")) << game.output();
    click(skip_no);
    ASSERT_TRUE(game.run("frames 10\nseconds 15.5\n")) << game.output();
    click(ad_close);
    ASSERT_TRUE(game.run("frames 10\nexpect flag inLevel true\n"
                         "expect event ad_rewardedReward_Continue_id_1\n"
                         "call GUI_Controller Load_ID_Level 0\nseconds 1\nexpect scene 0\n")) << game.output();

    // The daily coins by a video.
    click(characters);
    ASSERT_TRUE(game.run("frames 10\n")) << game.output();
    click(earn);
    ASSERT_TRUE(game.run("frames 10\n")) << game.output();
    click(video);
    ASSERT_TRUE(game.run("frames 10\nexpect myRewardIs \"daily\"\nseconds 15.5\n")) << game.output();
    click(ad_close);
    ASSERT_TRUE(game.run("frames 10\nexpect store SaveTotalScore 25\n")) << game.output();

    // A character by a video: the Kivexy's page.
    key("Escape");
    ASSERT_TRUE(game.run("frames 10\nswipe-to @_ImageDisplayXYVertical 1\nframes 2\n")) << game.output();
    click(watch);
    ASSERT_TRUE(game.run("frames 10\nexpect myRewardIs \"kivexy\"\nseconds 15.5\n")) << game.output();
    click(ad_close);
    ASSERT_TRUE(game.run("frames 10\nexpect store Unlocked_Kivexy unkivex\n")) << game.output();

    // The leaderboard screen, closed by its button.
    key("Escape");
    ASSERT_TRUE(game.run("frames 10\nexpect flag inMainMenu true\n")) << game.output();
    click(leader);
    ASSERT_TRUE(game.run("frames 10\nexpect event game_gpgLeaderbords\n")) << game.output();
    click(screen_close);
    ASSERT_TRUE(game.run("frames 10\n")) << game.output();
    key("Escape");  // the game's own back key again: the quit question
    ASSERT_TRUE(game.run("frames 10\nexpect flag inQuitGame true\n")) << game.output();

    EXPECT_EQ(game.output().find("expected"), std::string::npos) << game.output();
}
