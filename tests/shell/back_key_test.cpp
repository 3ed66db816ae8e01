// The back key: the panel in front decides, in the menu and in a level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_fixture.h"

using namespace shell_test;
using Names = std::vector<std::string>;

namespace {

// One back-key case. The operations in before run in order, from must then be the menu state, and
// to and events describe what the key press alone leaves behind. The from value also becomes part
// of the test name, so it has to be unique among the rows and hold only letters, digits or
// underscores.
struct MenuBackRow {
    Names before;  // operations that bring the panel to the front
    std::string from;
    std::string to;
    Names events;
};
// GoogleTest prints a parameter through this operator, so a failing case shows the state name
// instead of the raw bytes of the row.
std::ostream& operator<<(std::ostream& os, const MenuBackRow& r) {
    return os << r.from;
}

// Panels stack, so the order inside before matters: with Open_Characters_GUI first, back from
// inEarnCoins leads to inCharacterChoose and not to the main menu. An empty events list asserts
// that the step sends nothing, although the click is still expected.
const std::vector<MenuBackRow> kMenuBack{
    {{}, "inMainMenu", "inQuitGame", {"panel_quitgame"}},
    {{"Open_LevelChoose_GUI"}, "inLevelChoose", "inMainMenu", {"panel_exitmenugui_levelchoose"}},
    {{"Open_Characters_GUI"}, "inCharacterChoose", "inMainMenu", {"panel_exitmenu"}},
    {{"Open_Characters_GUI", "Open_EarnCoins_GUI"},
     "inEarnCoins",
     "inCharacterChoose",
     {"panel_exitEarnCoins"}},
    {{"Open_Characters_GUI", "Open_LackCoins_GUI"},
     "inLackCoins",
     "inCharacterChoose",
     {"panel_exitOutOfCoins"}},
    {{"Open_Settings_GUI"}, "inSettings", "inMainMenu", {"panel_exitmenu"}},
    {{"Open_Settings_GUI", "Open_Credits_GUI"}, "inSettingsCredits", "inSettings", {}},
    {{"Open_Settings_GUI", "Open_PP_GUI"}, "inSettingsPP", "inSettings", {}},
    {{"Open_Settings_GUI", "Open_Languages_GUI"}, "inSettingsLanguages", "inSettings", {}},
    {{"Open_Settings_GUI", "Open_SignOutGP_GUI"},
     "inSettingsGPG",
     "inSettings",
     {"panel_exitGPsignout"}},
    {{"Open_QuitGame_GUI"}, "inQuitGame", "inMainMenu", {}},
    {{"Open_NoInternet_GUI"}, "inNoInternet", "inMainMenu", {}},
};

class MenuBackKey : public ShellTest, public ::testing::WithParamInterface<MenuBackRow> {};

}  // namespace

TEST_P(MenuBackKey, RunsTheStepOfThePanelInFront) {
    const MenuBackRow& row = GetParam();
    start();
    for (const auto& op : row.before) call(op);
    // Stops a row whose panel never came to the front, because the checks below would then
    // describe the step of another panel.
    ASSERT_EQ(menu_state(), row.from);
    // Opening the panels clicks and sends events too. Dropping those here is what lets the test
    // expect exactly one click.
    forget();
    back_key();
    EXPECT_EQ(menu_state(), row.to);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(events(), row.events);
}

INSTANTIATE_TEST_SUITE_P(Table, MenuBackKey, ::testing::ValuesIn(kMenuBack),
                         [](const auto& info) { return info.param.from; });

TEST_F(ShellTest, BackKeyWithNoStateDoesNothing) {
    // Before its first frame the hub has no state at all.
    engine().load_now(0);
    forget();
    // The dispatch is called directly because back_key() spends a frame, and that first frame
    // would give the hub a state.
    hub().WhereIam();
    EXPECT_EQ(menu_state(), "");
    EXPECT_EQ(events(), Names{});
    EXPECT_EQ(clicks(), 0);
    EXPECT_FALSE(active("GUI_Menu_QuitGame"));

    start();
    enter_level(2);
    // With inLevel cleared no level state is left, so the key finds no panel to act on. The pause
    // step would show exit_gui and set the time scale to 0, which the checks below rule out.
    hub().inLevel = false;
    back_key();
    EXPECT_EQ(level_state(), "");
    EXPECT_EQ(events(), Names{});
    EXPECT_EQ(clicks(), 0);
    EXPECT_FALSE(active("exit_gui"));
    EXPECT_EQ(engine().time().time_scale, 1.0f);
}

TEST_F(ShellTest, OnScreenBackButtonRunsTheSameDispatch) {
    start();
    call("Open_Settings_GUI");
    forget();
    call("Return_Android");
    EXPECT_EQ(menu_state(), "inMainMenu");
    EXPECT_EQ(events(), Names{"panel_exitmenu"});
}

namespace {

// The time_scale is the value expected right after the key press, before a scene load has
// finished.
struct LevelBackRow {
    std::string from;
    std::string to;  // "menu": the menu scene is loaded
    float time_scale;
    Names events;
};
std::ostream& operator<<(std::ostream& os, const LevelBackRow& r) {
    return os << r.from;
}

const std::vector<LevelBackRow> kLevelBack{
    {"inLevel", "inPause", 0.0f, {"panel_pause"}},
    {"inPause", "inLevel", 1.0f, {"panel_unpause"}},
    {"inEndLevel", "menu", 1.0f, {"game_loadLevel_id_0"}},
    {"inZeroPoints", "menu", 1.0f, {"game_loadLevel_id_0"}},
    {"inNoInternetInGame", "inZeroPoints", 1.0f, {}},
};

class LevelBackKey : public ShellTest, public ::testing::WithParamInterface<LevelBackRow> {
protected:
    // Brings the level to the wanted state. A fresh level is already inLevel, so that name matches
    // no branch. For inNoInternetInGame two branches run in order: the zero-points panel first,
    // then the no-internet panel over it, which is why back returns to inZeroPoints.
    void reach(const std::string& state) {
        if (state == "inPause") call("Open_Exit_GUI");
        if (state == "inEndLevel") call("ImInEndLevel");
        if (state == "inZeroPoints" || state == "inNoInternetInGame")
            object("gui_zeropoints").set_active(true);
        if (state == "inNoInternetInGame") call("Open_NoInternet_GUI_InGame");
    }
};

}  // namespace

TEST_P(LevelBackKey, RunsTheStepOfThePanelInFront) {
    const LevelBackRow& row = GetParam();
    ads.ready = true;  // an interstitial would be shown if the step asked for one
    start();
    enter_level(21);
    reach(row.from);
    ASSERT_EQ(level_state(), row.from);
    forget();
    back_key();
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(events(), row.events);
    EXPECT_EQ(engine().time().time_scale, row.time_scale);
    if (row.to == "menu") {
        // The menu gets its state in its first frame, so reaching scene 0 is not enough and one
        // more frame has to run.
        ASSERT_TRUE(run_until_scene(0));
        app.frame();
        EXPECT_EQ(menu_state(), "inMainMenu");
        EXPECT_EQ(ads.shows, 0);
    } else {
        EXPECT_EQ(level_state(), row.to);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LevelBackKey, ::testing::ValuesIn(kLevelBack),
                         [](const auto& info) { return info.param.from; });

TEST_F(ShellTest, BackKeyTwicePausesAndResumesTime) {
    start();
    enter_level(14);
    const double before = engine().time().time;
    back_key();
    EXPECT_TRUE(active("exit_gui"));
    EXPECT_EQ(engine().time().time_scale, 0.0f);
    // At time scale 0 these ten frames add nothing to game time. The key press before them spent
    // one frame whose length still counts, so the pause takes hold from the following frame.
    app.frames(10);
    EXPECT_EQ(engine().time().time, before + app.frame_length());  // the back-key frame only
    back_key();
    EXPECT_FALSE(active("exit_gui"));
    EXPECT_EQ(engine().time().time_scale, 1.0f);
    EXPECT_EQ(events(), (Names{"panel_pause", "panel_unpause"}));
    EXPECT_EQ(clicks(), 2);
}

// The main menu buttons are hidden here but the state is still inMainMenu. The dispatch follows
// the state, not what is visible, so it runs the main menu step.
TEST_F(ShellTest, BackKeyOverAPanelThatKeepsTheMainMenuStateOpensTheQuitDialog) {
    start();
    call("GUI_MainMenuItems_Hide");  // what a consent or prize panel does
    forget();
    back_key();
    EXPECT_EQ(menu_state(), "inQuitGame");
    EXPECT_TRUE(active("GUI_Menu_QuitGame"));
}
