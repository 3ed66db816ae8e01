// Scene loading: the four load operations, the interstitial before a level, the loading screen's
// text and bar, the last level and a second request.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/ui/text.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "shell_fixture.h"

using namespace shell_test;
using Names = std::vector<std::string>;

namespace {

// One load request under given ad conditions. A scene of 0 means that the request is made from the
// menu; any other value is the level entered first. The shows value is the number of interstitials
// expected.
struct InterstitialRow {
    std::string name;
    int scene;
    std::string op;
    kvx::OpArg arg;
    bool uads;
    bool no_interstitial;
    bool ready;
    int shows;
};
std::ostream& operator<<(std::ostream& os, const InterstitialRow& r) {
    return os << r.name;
}

// Each blocked level load differs in one condition from a row that does show an ad: AdsRemoved is
// LevelFromMenu with uads set, and NextRemoteSwitchOff is Next with the remote switch set.
// MenuFromLevel and Languages have nothing blocking them, so their zero comes from the target not
// being a level.
const std::vector<InterstitialRow> kInterstitials{
    {"LevelFromMenu", 0, "Load_ID_Level", 3, false, false, true, 1},
    {"NotReady", 0, "Load_ID_Level", 3, false, false, false, 0},
    {"AdsRemoved", 0, "Load_ID_Level", 3, true, false, true, 0},
    {"RemoteSwitchOff", 0, "Load_ID_Level", 3, false, true, true, 0},
    {"MenuFromLevel", 7, "Load_ID_Level", 0, false, false, true, 0},
    {"Restart", 7, "Load_ID_SameLevel", {}, false, false, true, 1},
    {"RestartAdsRemoved", 7, "Load_ID_SameLevel", {}, true, false, true, 0},
    {"Next", 7, "Load_ID_NextLevel", {}, false, false, true, 1},
    {"NextRemoteSwitchOff", 7, "Load_ID_NextLevel", {}, false, true, true, 0},
    {"Languages", 0, "Load_ID_Languages", {}, false, false, true, 0},
};

class Interstitial : public ShellTest, public ::testing::WithParamInterface<InterstitialRow> {};

}  // namespace

TEST_P(Interstitial, ShownBeforeALevelOnlyWhenAllowedAndReady) {
    const InterstitialRow& row = GetParam();
    // The switches are stored before start(), so the menu already finds them when it starts.
    if (row.uads) app.store().set_string(keys::UADS, "1");
    if (row.no_interstitial) progress::set_flag(app.store(), keys::RCONF_NOINTERSTITIAL_ADS);
    ads.ready = row.ready;
    start();
    if (row.scene != 0) enter_level(row.scene);
    call(row.op, row.arg);
    EXPECT_EQ(ads.shows, row.shows);
}

INSTANTIATE_TEST_SUITE_P(Table, Interstitial, ::testing::ValuesIn(kInterstitials),
                         [](const auto& info) { return info.param.name; });

TEST_F(ShellTest, LevelButtonHidesTheChoiceThenShowsLoadingProgressUntilTheLevelStarts) {
    start();
    EXPECT_TRUE(press("Button_Menu_Play"));
    forget();
    const double asked_at = engine().time().time;
    EXPECT_TRUE(press("button_level_1s01"));
    EXPECT_FALSE(active("GUI_Menu_LevelChoose"));
    EXPECT_FALSE(active("LoadingScreen"));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(events(), Names{"game_loadLevel_id_1"});

    // The loading screen comes after 0.1 s of game time.
    ASSERT_TRUE(run_until([&] { return active("LoadingScreen"); }));
    const double shown_after = engine().time().time - asked_at;
    // The small tolerance absorbs rounding in the double subtraction. The upper limit of two
    // frames leaves room for a wait that ends inside a frame and is seen only after the next one.
    EXPECT_GE(shown_after, 0.1 - 1e-9);
    EXPECT_LT(shown_after, 0.1 + 2 * app.frame_length());

    kvx::Text* text = object("LoadingScreen_Text").get<kvx::Text>();
    kvx::Object* bar = &object("LoadingScreen_ProgressBar");
    EXPECT_EQ(text->text, "Loading... 0%");
    EXPECT_EQ(bar->local_scale(), kvx::Vec3(0.0f, 1.0f, 1.0f));

    const std::regex form(R"(Loading\.\.\. (\d+)%)");
    int last = 0;
    // Starts at 1 because 0% has already been seen. Later each change of the number adds one, so
    // 0, 0, 45, 100 would count as 3.
    int distinct = 1;
    while (engine().active_scene_index() == 0) {
        app.frame();
        // The frame may have changed the scene. The text and the bar belong to the menu and go
        // away with it, so their pointers must not be read after that.
        if (engine().active_scene_index() != 0) break;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text->text, m, form)) << text->text;
        const int pct = std::stoi(m[1]);
        EXPECT_GE(pct, last) << "the percentage went down";
        EXPECT_LE(pct, 100);
        distinct += pct != last;
        last = pct;
        // The bar shows the progress itself, the text its truncated percentage.
        EXPECT_GE(bar->local_scale().x * 100.0f, static_cast<float>(pct) - 1e-3f);
        EXPECT_LT(bar->local_scale().x * 100.0f, static_cast<float>(pct) + 1.0f);
        EXPECT_EQ(bar->local_scale().y, 1.0f);
        EXPECT_EQ(bar->local_scale().z, 1.0f);
    }
    EXPECT_GT(distinct, 1) << "the percentage never rose";
    EXPECT_EQ(engine().active_scene_name(), "level1_s01");
    app.frame();
    EXPECT_EQ(level_state(), "inLevel");
    EXPECT_EQ(hub().currentLevelID, 1);
}

// The loading text is built from whatever word the text object holds when the load is requested,
// followed by the dots and the percentage. Putting in another word shows that a translated caption
// survives and that the default is not a fixed string.
TEST_F(ShellTest, LoadingCaptionIsTheTextAtTheMomentOfTheRequest) {
    start();
    object("LoadingScreen_Text").get<kvx::Text>()->text = "Wczytywanie";
    call("Load_ID_Level", 4);
    EXPECT_EQ(hub().loadingTxtString, "Wczytywanie");
    ASSERT_TRUE(run_until([&] { return active("LoadingScreen"); }));
    EXPECT_EQ(object("LoadingScreen_Text").get<kvx::Text>()->text, "Wczytywanie... 0%");
}

TEST_F(ShellTest, RestartAndNextLevelReportTheLevelBeingLeft) {
    start();
    enter_level(8);
    call("Load_ID_SameLevel");
    EXPECT_EQ(events(), Names{"game_restartLevel_id_8"});
    EXPECT_EQ(clicks(), 1);
    // A restart loads the same build index, so waiting for scene 8 would succeed at once. The
    // reference turning empty is the sign that the old hub is gone and the scene was really
    // replaced.
    const kvx::Ref<GUI_Controller> old = GUI_Controller::Instance;
    ASSERT_TRUE(run_until([&] { return !old; }));
    app.frame();
    EXPECT_EQ(engine().active_scene_index(), 8);
    EXPECT_EQ(hub().currentLevelID, 8);
    forget();

    // After the last level of a season comes the first of the next.
    call("Load_ID_NextLevel");
    EXPECT_EQ(events(), Names{"game_loadNextLevel_id_8"});
    EXPECT_EQ(clicks(), 1);
    ASSERT_TRUE(run_until_scene(9));
    EXPECT_EQ(engine().active_scene_name(), "level1_s02");
}

// The restart operation itself leaves the time scale alone. Bringing time back after a pause is a
// separate step, covered by the pause button test below.
TEST_F(ShellTest, RestartAndNextKeepTheTimeScale) {
    start();
    enter_level(5);
    engine().set_time_scale(0.5f);
    call("Load_ID_SameLevel");
    EXPECT_EQ(engine().time().time_scale, 0.5f);
}

TEST_F(ShellTest, MenuFromAPausedLevelRestoresTimeAndShowsNoInterstitial) {
    ads.ready = true;
    start();
    enter_level(3);
    call("Open_Exit_GUI");
    ASSERT_EQ(engine().time().time_scale, 0.0f);
    forget();
    EXPECT_TRUE(press("Button_Pause_Menu"));
    EXPECT_EQ(engine().time().time_scale, 1.0f);
    EXPECT_EQ(events(), Names{"game_loadLevel_id_0"});
    ASSERT_TRUE(run_until_scene(0));
    EXPECT_EQ(ads.shows, 0);
}

// The wait before loading runs on game time. At time scale 0 its 0.1 s would never pass and the
// load would never begin, so the button has to restore the scale before the restart is asked for.
TEST_F(ShellTest, RestartFromThePauseButtonBringsTimeBackFirst) {
    start();
    enter_level(3);
    EXPECT_TRUE(press("Button_Pause"));
    ASSERT_EQ(engine().time().time_scale, 0.0f);
    forget();
    EXPECT_TRUE(press("Button_Pause_Restart"));
    EXPECT_EQ(engine().time().time_scale, 1.0f);
    EXPECT_EQ(events(), Names{"game_restartLevel_id_3"});
    const kvx::Ref<GUI_Controller> old = GUI_Controller::Instance;
    ASSERT_TRUE(run_until([&] { return !old; }));  // the 0.1 s wait ran
}

TEST_F(ShellTest, LanguageChangeReloadsTheMenuSilently) {
    ads.ready = true;
    start();
    call("Load_ID_Languages");
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(events(), Names{});
    EXPECT_EQ(ads.shows, 0);
    // The menu is replaced by itself, so the scene index stays 0 throughout and only the old hub's
    // disappearance shows the reload.
    const kvx::Ref<GUI_Controller> old = GUI_Controller::Instance;
    ASSERT_TRUE(run_until([&] { return !old; }));
    app.frame();
    EXPECT_EQ(engine().active_scene_index(), 0);
    EXPECT_EQ(menu_state(), "inMainMenu");
}

TEST_F(ShellTest, NextLevelOnTheLastLevelLoadsNothing) {
    start();
    enter_level(32);
    EXPECT_FALSE(exists("Button_EndLevel_NextLevel"));
    EXPECT_TRUE(exists("Button_EndLevel_Restart"));
    EXPECT_TRUE(exists("Button_EndLevel_Menu"));
    const kvx::Ref<GUI_Controller> hub_before = GUI_Controller::Instance;
    // Level 32 has no button for this, so the operation is called by name to check that it refuses
    // on its own, with an error and without the usual click and event.
    call("Load_ID_NextLevel");
    EXPECT_NE(last_error().find("Load_ID_NextLevel"), std::string::npos) << last_error();
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(events(), Names{});
    app.frames(30);
    EXPECT_EQ(engine().active_scene_index(), 32);
    // The index alone would not reveal a reload of the same level; the old hub still being alive
    // does.
    EXPECT_TRUE(hub_before);
    EXPECT_FALSE(active("LoadingScreen"));
}

TEST_F(ShellTest, EndPanelOffersTheNextLevelBeforeTheLast) {
    start();
    enter_level(31);
    call("ImInEndLevel");
    // The popup is switched on by hand so that the button inside it can be pressed.
    object("Popup_EndLab").set_active(true);
    forget();
    EXPECT_TRUE(press("Button_EndLevel_NextLevel"));
    EXPECT_EQ(events(), Names{"game_loadNextLevel_id_31"});
    ASSERT_TRUE(run_until_scene(32));
}

// Covers both phases of a load, the 0.1 s wait and the scene loading itself. In either one a new
// request has to leave the first untouched and make no click and send no event.
TEST_F(ShellTest, ASecondRequestWhileLoadingIsIgnored) {
    start();
    call("Load_ID_Level", 1);
    call("Load_ID_Level", 2);  // still in the 0.1 s wait
    EXPECT_EQ(events(), Names{"game_loadLevel_id_1"});
    EXPECT_EQ(clicks(), 1);
    ASSERT_TRUE(run_until([&] { return active("LoadingScreen"); }));
    call("Load_ID_SameLevel");  // while the scene loads
    call("Load_ID_Languages");
    EXPECT_EQ(events(), Names{});
    EXPECT_EQ(clicks(), 0);
    bool warned = false;
    // Searches the whole log, because the warning need not be the last line written.
    for (const auto& l : engine().log().lines())
        warned |= l.level == kvx::Log::Level::Warning &&
                  l.text.find("ignored: a scene load is already running") != std::string::npos;
    EXPECT_TRUE(warned);
    ASSERT_TRUE(run_until_scene(1));
    // Runs on after scene 1 has started, so a second request that was queued instead of dropped
    // would show by moving to level 2.
    app.frames(30);
    EXPECT_EQ(engine().active_scene_index(), 1);
}

// Index 33 is one past the last scene. The existence check has to come before the ad, the click,
// the event and the hiding of the panel, otherwise the player would be left without the level
// choice and with no load on its way.
TEST_F(ShellTest, ALoadOfAMissingSceneIsRefusedBeforeTheClick) {
    ads.ready = true;
    start();
    EXPECT_TRUE(press("Button_Menu_Play"));
    forget();
    call("Load_ID_Level", 33);
    EXPECT_EQ(last_error(), "Load of scene 33 refused: there is no scene with that build index");
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(events(), Names{});
    EXPECT_EQ(ads.shows, 0);
    EXPECT_TRUE(active("GUI_Menu_LevelChoose"));  // the player can pick again
    app.frames(10);
    EXPECT_EQ(engine().active_scene_index(), 0);
    call("Load_ID_Level", 2);
    ASSERT_TRUE(run_until_scene(2));
}

// A refused load must not leave the mark of a running load behind, or the request for level 2
// would be ignored as a second one.
TEST_F(ShellTest, ALoadOfAMissingSceneLetsTheNextRequestThrough) {
    start();
    call("Load_ID_Level", 40);
    app.frames(10);
    EXPECT_NE(last_error().find("40"), std::string::npos) << last_error();
    EXPECT_EQ(engine().active_scene_index(), 0);
    call("Load_ID_Level", 2);
    ASSERT_TRUE(run_until_scene(2));
}

TEST_F(ShellTest, BannerSwitchOffDoesNothing) {
    start();
    enter_level(2);
    call("Exit_Level_SwitchOffAdBanner");
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(events(), Names{});
    EXPECT_EQ(level_state(), "inLevel");
}

TEST_F(ShellTest, EveryBuildIndexHasItsSceneWithAHub) {
    // One menu and 32 levels make 33 scenes. With eight levels to a season, index 10 is 8 + 2,
    // level 2 of season 2, and 25 is 3 * 8 + 1, level 1 of season 4.
    EXPECT_EQ(engine().scenes().count(), 33);
    EXPECT_EQ(engine().scenes().find(0)->name, "menu");
    EXPECT_EQ(engine().scenes().find(10)->name, "level2_s02");
    EXPECT_EQ(engine().scenes().find(25)->name, "level1_s04");
    EXPECT_EQ(engine().scenes().find(32)->name, "level8_s04");
    start();
    for (int id = 1; id <= progress::LevelCount; ++id) {
        // Adds the id to each failure message inside the loop, since the checks themselves do not
        // name the level.
        SCOPED_TRACE(id);
        ASSERT_NE(engine().scenes().find(id), nullptr);
        EXPECT_EQ(engine().scenes().find(id)->name, progress::scene_name(id));
        enter_level(id);
        EXPECT_EQ(hub().currentLevelID, id);
        EXPECT_EQ(level_state(), "inLevel");
        // Ties the button to the level number: it exists on levels 1 to 31 and is missing only on
        // 32.
        EXPECT_EQ(exists("Button_EndLevel_NextLevel"), id < progress::LevelCount);
    }
    EXPECT_EQ(last_error(), "");
}
