// The hub's menu and in-level panels: the transition table, the scene's buttons, the first frame,
// the counters, the 4:3 camera, quit and the analytics guard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "shell_fixture.h"

using namespace shell_test;
using Names = std::vector<std::string>;

namespace {

// These four objects appear and disappear together. Rows that open a panel over the menu use the
// list as their hidden set, and rows that return to the menu use it as their shown set. It must
// stay defined above the tables, because their initialisers copy it while the globals of this file
// are built in order.
const Names kMainMenu{"Button_Menu_Characters", "Button_Menu_Play", "Button_Menu_Settings",
                      "Menu_KVX3_Logo"};

// Appends to its own by-value copy, so kMainMenu stays as it is. Three extra names, for example,
// give a list of seven with the extras first.
Names with_main_menu(Names more) {
    more.insert(more.end(), kMainMenu.begin(), kMainMenu.end());
    return more;
}

// Adds 0 or 1 per log line. Tests take the count before and after an operation and compare the
// two, so errors already logged during the launch do not fail them.
size_t error_count(kvx::Engine& e) {
    size_t n = 0;
    for (const auto& l : e.log().lines()) n += l.level == kvx::Log::Level::Error;
    return n;
}

// One row of the menu transition table: run `before` to reach the starting panel, then `op`.
struct MenuRow {
    // Sent to the hub by name and also used as the suffix of the test's name, so it must be unique
    // in the table and hold only letters, digits and underscores.
    std::string op;
    // Played in order after the launch. Their clicks and events are thrown away before `op` runs.
    Names before;
    // Both lists are checked against an object's own active flag, so a child can count as shown
    // while its parent is hidden.
    Names shown;
    Names hidden;
    std::string state;
    // The exact number of "plop.wav" plays that `op` causes by itself; 0 means the operation must
    // be silent.
    int clicks;
    // Compared as a whole list, so the order matters and an empty list demands that no event was
    // sent.
    Names events;
};

// GoogleTest prints a parameter through this operator, so a failing row is reported by its
// operation and not as raw bytes.
std::ostream& operator<<(std::ostream& os, const MenuRow& r) {
    return os << r.op;
}

// Rows do not depend on each other, since every one runs on a fresh fixture and app. They describe
// the hub operation alone: Open_Credits_GUI leaves GUI_Menu_Settings active and the credits panel
// hidden, while the button pressed in MenuButtonsReachTheirPanelsAndPopups ends with the reverse.
const std::vector<MenuRow> kMenuTable{
    {"Open_Characters_GUI",
     {},
     {"GUI_Menu_Characters"},
     kMainMenu,
     "inCharacterChoose",
     1,
     {"panel_characters"}},
    {"Open_LevelChoose_GUI",
     {},
     {"GUI_Menu_LevelChoose"},
     kMainMenu,
     "inLevelChoose",
     1,
     {"panel_levelChooseS01"}},
    // Without RCONF_NO_GPGS the game-services buttons keep their configured visibility.
    {"Open_Settings_GUI",
     {},
     {"GUI_Menu_Settings", "gpgs_button1", "gpgs_button2", "gpgs_button3"},
     kMainMenu,
     "inSettings",
     1,
     {"panel_settings"}},
    {"Open_EarnCoins_GUI",
     {"Open_Characters_GUI"},
     {"GUI_Menu_EarnCoins", "GUI_Menu_Characters"},
     {"GUI_Menu_CharactersChilds", "Button_EarnCoins"},
     "inEarnCoins",
     1,
     {"panel_earncoins"}},
    {"Open_LackCoins_GUI",
     {"Open_Characters_GUI"},
     {"GUI_Menu_LackCoins"},
     {"GUI_Menu_CharactersChilds"},
     "inLackCoins",
     0,
     {"panel_outOfCoins"}},
    {"Open_Credits_GUI",
     {"Open_Settings_GUI"},
     {"GUI_Menu_Settings"},
     {"Menu_Owl_Animation", "GUI_Menu_Settings_Credits"},
     "inSettingsCredits",
     1,
     {"panel_credits"}},
    {"Open_PP_GUI",
     {"Open_Settings_GUI"},
     {"GUI_Menu_Settings"},
     {"GUI_Menu_Settings_PP"},
     "inSettingsPP",
     1,
     {}},
    {"Open_Languages_GUI",
     {"Open_Settings_GUI"},
     {"GUI_Menu_Settings"},
     {"GUI_Menu_Settings_Languages"},
     "inSettingsLanguages",
     1,
     {"panel_languages"}},
    {"Open_QuitGame_GUI",
     {},
     {"GUI_Menu_QuitGame"},
     kMainMenu,
     "inQuitGame",
     1,
     {"panel_quitgame"}},
    // Back to the main menu behind the panel: two exits, each with its own click and event.
    {"Open_NoInternet_GUI",
     {"Open_Characters_GUI", "Open_EarnCoins_GUI"},
     with_main_menu({"GUI_Menu_NoInternet", "GUI_Menu_CharactersChilds", "Button_EarnCoins"}),
     {"GUI_Menu_Characters", "GUI_Menu_LevelChoose", "GUI_Menu_Settings", "GUI_Menu_EarnCoins"},
     "inNoInternet",
     3,
     {"panel_exitEarnCoins", "panel_exitmenu", "panel_noInternet"}},
    {"Exit_Menu_GUI",
     {"Open_Characters_GUI"},
     kMainMenu,
     {"GUI_Menu_Characters", "GUI_Menu_LevelChoose", "GUI_Menu_Settings"},
     "inMainMenu",
     1,
     {"panel_exitmenu"}},
    {"Exit_Menu_GUI_LevelChoose",
     {"Open_LevelChoose_GUI"},
     kMainMenu,
     {"GUI_Menu_Characters", "GUI_Menu_LevelChoose", "GUI_Menu_Settings"},
     "inMainMenu",
     1,
     {"panel_exitmenugui_levelchoose"}},
    {"Exit_EarnCoins_GUI",
     {"Open_Characters_GUI", "Open_EarnCoins_GUI"},
     {"GUI_Menu_CharactersChilds", "Button_EarnCoins"},
     {"GUI_Menu_EarnCoins"},
     "inCharacterChoose",
     1,
     {"panel_exitEarnCoins"}},
    {"Exit_LackCoins_GUI",
     {"Open_Characters_GUI", "Open_LackCoins_GUI"},
     {"GUI_Menu_CharactersChilds"},
     {"GUI_Menu_LackCoins"},
     "inCharacterChoose",
     1,
     {"panel_exitOutOfCoins"}},
    {"Exit_LackCoins_GoToEarn_GUI",
     {"Open_Characters_GUI", "Open_LackCoins_GUI"},
     {},
     {"GUI_Menu_LackCoins", "GUI_Menu_CharactersChilds"},
     "inEarnCoins",
     0,
     {}},
    {"Exit_PopupPP_GUI",
     {"Open_Settings_GUI", "Open_PP_GUI"},
     {"GUI_Menu_Settings"},
     {"GUI_Menu_Settings_PP"},
     "inSettings",
     1,
     {}},
    {"Exit_PopupLanguages_GUI",
     {"Open_Settings_GUI", "Open_Languages_GUI"},
     {"GUI_Menu_Settings"},
     {"GUI_Menu_Settings_Languages"},
     "inSettings",
     1,
     {}},
    {"Exit_Credits_GUI",
     {"Open_Settings_GUI", "Open_Credits_GUI"},
     {"GUI_Menu_Settings", "Menu_Owl_Animation"},
     {"GUI_Menu_Settings_Credits", "GUI_Menu_Settings_Credits_Background"},
     "inSettings",
     1,
     {}},
    {"Exit_QuitGame_GUI",
     {"Open_QuitGame_GUI"},
     kMainMenu,
     {"GUI_Menu_QuitGame"},
     "inMainMenu",
     1,
     {}},
    {"Exit_NoInternet_GUI",
     {"Open_NoInternet_GUI"},
     kMainMenu,
     {"GUI_Menu_NoInternet"},
     "inMainMenu",
     1,
     {}},
};

class MenuTransition : public ShellTest, public ::testing::WithParamInterface<MenuRow> {};

}  // namespace

// Brings the app to the row's starting panel, clears what that recorded, runs one operation and
// compares the visible panels, the state flags, the clicks, the events and the error log with the
// row.
TEST_P(MenuTransition, ClickPanelsStateThenEvent) {
    const MenuRow& row = GetParam();
    start();
    for (const auto& op : row.before) call(op);
    // Without this the setup would be counted too: Exit_EarnCoins_GUI follows two openings that
    // click once each, so it would read 3 clicks instead of 1.
    forget();
    // Taken after the setup, so the comparison at the end covers just the errors logged by `op`.
    const size_t errors = error_count(engine());

    call(row.op);

    for (const auto& name : row.shown) EXPECT_TRUE(active(name)) << name << " should show";
    for (const auto& name : row.hidden) EXPECT_FALSE(active(name)) << name << " should be hidden";
    EXPECT_EQ(menu_state(), row.state);
    // A menu operation must leave the level group untouched, and an empty string means that none
    // of its flags is set.
    EXPECT_EQ(level_state(), "");
    // clicks() empties the journal as it counts, and events() likewise takes what is new, so each
    // can be read once per operation.
    EXPECT_EQ(clicks(), row.clicks);
    EXPECT_EQ(events(), row.events);
    EXPECT_EQ(error_count(engine()), errors) << last_error();
}

// The lambda names the instances after their operation, giving for example
// Table/MenuTransition.ClickPanelsStateThenEvent/Open_Credits_GUI, which can be used as a test
// filter.
INSTANTIATE_TEST_SUITE_P(Table, MenuTransition, ::testing::ValuesIn(kMenuTable),
                         [](const auto& info) { return info.param.op; });

namespace {
// The in-level counterpart of MenuRow. It has no click count, because the test expects exactly one
// click from every row, and it adds the time scale.
struct LevelRow {
    std::string op;
    Names before;
    Names shown;
    Names hidden;
    std::string state;
    // 0 means the game stands still and 1 that it runs at normal speed; the pause panel is the one
    // row that ends at 0.
    float time_scale;
    Names events;
};
std::ostream& operator<<(std::ostream& os, const LevelRow& r) {
    return os << r.op;
}

// Every row starts in level 12. The no-internet rows first set the zero-points state, because that
// is the state the panel is opened from and the one its exit has to return to.
const std::vector<LevelRow> kLevelTable{
    {"Open_Exit_GUI", {}, {"exit_gui"}, {}, "inPause", 0.0f, {"panel_pause"}},
    {"Resume_Exit_GUI", {"Open_Exit_GUI"}, {}, {"exit_gui"}, "inLevel", 1.0f, {"panel_unpause"}},
    {"Open_NoInternet_GUI_InGame",
     {"ImInZeroPoints"},
     {"GUI_Menu_NoInternet"},
     {},
     "inNoInternetInGame",
     1.0f,
     {"panel_noInternet_inGame"}},
    {"Exit_NoInternet_GUI_InGame",
     {"ImInZeroPoints", "Open_NoInternet_GUI_InGame"},
     {},
     {"GUI_Menu_NoInternet"},
     "inZeroPoints",
     1.0f,
     {}},
};

class LevelTransition : public ShellTest, public ::testing::WithParamInterface<LevelRow> {};
}  // namespace

// Follows the same steps as the menu test, but inside a level, with the roles of the two flag
// groups swapped and the time scale checked as well.
TEST_P(LevelTransition, ClickPanelsStateTimeThenEvent) {
    const LevelRow& row = GetParam();
    start();
    // Replaces the menu scene and runs one frame. hub() reads the current instance on every call,
    // so the calls below reach the level's hub and not the menu's.
    enter_level(12);
    for (const auto& op : row.before) call(op);
    forget();

    call(row.op);

    for (const auto& name : row.shown) EXPECT_TRUE(active(name)) << name;
    for (const auto& name : row.hidden) EXPECT_FALSE(active(name)) << name;
    EXPECT_EQ(level_state(), row.state);
    EXPECT_EQ(menu_state(), "");
    // Comparing floats exactly is fine here, as 0 and 1 have exact representations.
    EXPECT_EQ(engine().time().time_scale, row.time_scale);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(events(), row.events);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelTransition, ::testing::ValuesIn(kLevelTable),
                         [](const auto& info) { return info.param.op; });

// With the hub's panel reference empty, both no-internet operations must stop after the click: no
// event is sent, no panel moves and the state stays where it was.
TEST_F(ShellTest, NoInternetPanelLeftUnsetOnlyClicks) {
    start();
    call("Open_Characters_GUI");
    forget();
    // This clears the hub's reference and not the object itself, so active() can still find the
    // panel by name below and show that it stayed hidden.
    hub().GUI_Menu_NoInternet.reset();
    call("Open_NoInternet_GUI");
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(events(), Names{});
    EXPECT_EQ(menu_state(), "inCharacterChoose");
    EXPECT_TRUE(active("GUI_Menu_Characters"));
    EXPECT_FALSE(active("GUI_Menu_NoInternet"));

    enter_level(3);
    call("ImInZeroPoints");
    // Cleared a second time because the level scene has been built since the first reset.
    hub().GUI_Menu_NoInternet.reset();
    call("Open_NoInternet_GUI_InGame");
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(events(), Names{});
    EXPECT_EQ(level_state(), "inZeroPoints");
}

// Runs the ImIn operations one after another and checks that they change the flag and nothing
// else: no click, event, panel or time scale.
TEST_F(ShellTest, StateSettersMoveOnlyTheirFlag) {
    start();
    for (const NamedFlag& f : kMenuFlags) {
        // Dropping the leading "in" turns a flag's name into its setter's, so "inLevelChoose"
        // becomes "ImInLevelChoose". A flag added to the table therefore needs a setter that
        // follows this pattern.
        call("ImIn" + std::string(f.name.substr(2)));
        // true_flag() also fails when two flags of a group are set, so this line proves that the
        // setter cleared the flag of the previous round.
        EXPECT_EQ(menu_state(), f.name);
    }
    EXPECT_EQ(level_state(), "");
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(events(), Names{});
    EXPECT_TRUE(active("Button_Menu_Play"));  // no panel moved

    enter_level(20);
    for (const NamedFlag& f : kLevelFlags) {
        call("ImIn" + std::string(f.name.substr(2)));
        EXPECT_EQ(level_state(), f.name);
    }
    EXPECT_EQ(menu_state(), "");
    // The loop has passed through inPause, yet the pause panel stays closed and time keeps
    // running; those belong to Open_Exit_GUI.
    EXPECT_FALSE(active("exit_gui"));
    EXPECT_EQ(engine().time().time_scale, 1.0f);
}

// Loads the scene directly, because start() would already have run the first frame. This lets the
// test see the hub before and after the frame that picks its state.
TEST_F(ShellTest, GroupsAreAllFalseBeforeTheFirstFrameAndTheOtherGroupStaysFalse) {
    engine().load_now(0);
    EXPECT_EQ(menu_state(), "");
    EXPECT_EQ(level_state(), "");
    app.frame();
    EXPECT_EQ(menu_state(), "inMainMenu");
    EXPECT_EQ(level_state(), "");
    EXPECT_EQ(hub().currentLevelID, 0);

    enter_level(17);
    EXPECT_EQ(menu_state(), "");
    EXPECT_EQ(level_state(), "inLevel");
    EXPECT_EQ(hub().currentLevelID, 17);
}

// One continuous walk through the real button bindings, where each step starts in the state the
// previous one left. Steps cannot be reordered or removed on their own.
TEST_F(ShellTest, MenuButtonsReachTheirPanelsAndPopups) {
    start();
    const size_t errors = error_count(engine());
    struct Step {
        const char* press;
        const char* state;
        Names shown;
        Names hidden;
        int clicks;
    };
    const std::vector<Step> walk{
        {"Button_Menu_Play", "inLevelChoose", {"GUI_Menu_LevelChoose"}, kMainMenu, 1},
        {"Button_LevelChoose_Back", "inMainMenu", kMainMenu, {"GUI_Menu_LevelChoose"}, 1},
        {"Button_Menu_Characters", "inCharacterChoose", {"GUI_Menu_Characters"}, kMainMenu, 1},
        {"Button_EarnCoins", "inEarnCoins", {"GUI_Menu_EarnCoins"}, {"Button_EarnCoins"}, 1},
        {"Button_EarnCoins_Close", "inCharacterChoose", {"Button_EarnCoins"}, {}, 1},
        // The earn button of the lack-coins panel shows the earn-coins panel itself.
        {"Button_LackCoins_GoToEarn",
         "inEarnCoins",
         {"GUI_Menu_EarnCoins"},
         {"GUI_Menu_LackCoins", "GUI_Menu_CharactersChilds", "Button_EarnCoins"},
         0},
        {"Button_EarnCoins_Close",
         "inCharacterChoose",
         {"GUI_Menu_CharactersChilds", "Button_EarnCoins"},
         {"GUI_Menu_EarnCoins"},
         1},
        {"Button_Characters_Back", "inMainMenu", kMainMenu, {"GUI_Menu_Characters"}, 1},
        {"Button_Menu_Settings", "inSettings", {"GUI_Menu_Settings"}, kMainMenu, 1},
        {"Button_Settings_Credits",
         "inSettingsCredits",
         {"GUI_Menu_Settings_Credits", "GUI_Menu_Settings_Credits_Background"},
         {"GUI_Menu_Settings", "Menu_Owl_Animation"},
         1},
        {"Button_Credits_Close",
         "inSettings",
         {"GUI_Menu_Settings", "Menu_Owl_Animation"},
         {"GUI_Menu_Settings_Credits", "GUI_Menu_Settings_Credits_Background"},
         1},
        {"Button_Settings_PP", "inSettingsPP", {"GUI_Menu_Settings_PP"}, {"GUI_Menu_Settings"}, 1},
        {"Button_PP_Close", "inSettings", {"GUI_Menu_Settings"}, {"GUI_Menu_Settings_PP"}, 1},
        {"Button_Settings_Languages",
         "inSettingsLanguages",
         {"GUI_Menu_Settings_Languages"},
         {"GUI_Menu_Settings"},
         1},
        {"Button_Languages_Close",
         "inSettings",
         {"GUI_Menu_Settings"},
         {"GUI_Menu_Settings_Languages"},
         1},
        {"Button_Settings_Back", "inMainMenu", kMainMenu, {"GUI_Menu_Settings"}, 1},
    };
    for (const Step& s : walk) {
        SCOPED_TRACE(s.press);
        // No button in the walk opens the lack-coins panel, so it is opened by name from
        // inCharacterChoose. The journal is then emptied so that the step's count covers the press
        // alone.
        if (std::string(s.press) == "Button_LackCoins_GoToEarn") {
            call("Open_LackCoins_GUI");
            clicks();
        }
        // press() also reports false when the object has no button, so a missing binding target
        // fails here before the state is compared.
        EXPECT_TRUE(press(s.press));
        EXPECT_EQ(menu_state(), s.state);
        for (const auto& n : s.shown) EXPECT_TRUE(active(n)) << n;
        for (const auto& n : s.hidden) EXPECT_FALSE(active(n)) << n;
        EXPECT_EQ(clicks(), s.clicks);
    }
    EXPECT_EQ(error_count(engine()), errors) << last_error();
}

// The counterpart of the Open_Settings_GUI row: the same operation, but with the flag stored
// before the launch, hides the three buttons and still shows the settings panel.
TEST_F(ShellTest, SettingsHideTheGameServicesButtonsWhenTheRemoteSwitchSaysSo) {
    progress::set_flag(app.store(), keys::RCONF_NO_GPGS);
    start();
    call("Open_Settings_GUI");
    for (const char* b : {"gpgs_button1", "gpgs_button2", "gpgs_button3"}) EXPECT_FALSE(active(b));
    EXPECT_TRUE(active("GUI_Menu_Settings"));
}

// Hide and show are not symmetric. Hiding covers six objects and showing brings back five, leaving
// GUI_Button_GPGS hidden. Neither touches the state, the clicks or the events.
TEST_F(ShellTest, MainMenuItemsHideAllButShowLeavesTheGameServicesButton) {
    start();
    call("GUI_MainMenuItems_Hide");
    for (const auto& n : with_main_menu({"GUI_Button_GPGS", "Menu_Owl_Animation"}))
        EXPECT_FALSE(active(n)) << n;
    call("GUI_MainMenuItems_Show");
    for (const auto& n : with_main_menu({"Menu_Owl_Animation"})) EXPECT_TRUE(active(n)) << n;
    EXPECT_FALSE(active("GUI_Button_GPGS"));
    EXPECT_EQ(menu_state(), "inMainMenu");
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(events(), Names{});
}

TEST_F(ShellTest, FirstFrameAppliesTheSceneSettings) {
    // Has to be set before start(), since the launch is what asks the ad service whether an
    // interstitial is ready.
    ads.ready = false;
    start();
    EXPECT_EQ(ads.loads, 1);  // nothing ready: asked to load one
    EXPECT_EQ(engine().time().target_frame_rate, 60);
    EXPECT_EQ(hub().TimerAdsString, "Free coins");
    EXPECT_EQ(object("LoadingScreen").local_position().z, 0.0f);
    // A count of 1 here and again after the scene change shows that the hub's handler was added
    // and has not piled up.
    EXPECT_EQ(object("Sounds_Settings").get<kvx::Toggle>()->handler_count(), 1u);
    // The hub's, and the scene's binding of the quality analytics event.
    EXPECT_EQ(object("Quality_Settings").get<kvx::Toggle>()->handler_count(), 2u);

    ads.ready = true;
    // Moves x and y off zero, so the exact position expected below cannot come from leftover
    // values.
    object("LoadingScreen").set_local_position({3.0f, 4.0f, 0.0f});
    engine().set_time_scale(0.0f);  // left stopped by the scene before
    enter_level(9);
    // The total is still 1 from the launch, so entering the level made no further request.
    EXPECT_EQ(ads.loads, 1);  // one was ready
    EXPECT_EQ(engine().time().time_scale, 1.0f);
    EXPECT_EQ(object("LoadingScreen").local_position(), kvx::Vec3(0.0f, 0.0f, 135.0f));
    EXPECT_EQ(object("Sounds_Settings").get<kvx::Toggle>()->handler_count(), 1u);
    // The hub's, and the scene's binding of the quality analytics event.
    EXPECT_EQ(object("Quality_Settings").get<kvx::Toggle>()->handler_count(), 2u);
}

// Follows the counters from menu to level and back: stored totals, then zero, then the stored
// totals again. The store is filled before start() because the menu's first frame has to read it.
TEST_F(ShellTest, TheMenuShowsStoredTotalsAndALevelCountsTheRunFromZero) {
    app.store().set_int(keys::SaveTotalScore, 120);
    app.store().set_int(keys::SaveTotalScoreFlowers, 7);
    app.store().set_int(keys::SaveTotalScoreMushrooms, 3);
    start();
    EXPECT_EQ(GUI_Controller::score, 120);
    EXPECT_EQ(GUI_Controller::scoreFlowers, 7);
    EXPECT_EQ(GUI_Controller::scoreMushrooms, 3);
    EXPECT_EQ(object("DisplayCounter").get<kvx::Text>()->text, "120");
    EXPECT_EQ(object("DisplayCounterFlowers").get<kvx::Text>()->text, "7");
    EXPECT_EQ(object("DisplayCounterMushrooms").get<kvx::Text>()->text, "3");
    EXPECT_EQ(GUI_Controller::displayRedGemPoints, "120");

    call("Load_ID_Level", 2);
    // Load_ID_Level changes the scene over several frames, hence the wait of up to 120. ASSERT
    // stops the test on a timeout, as the later checks would read the wrong scene.
    ASSERT_TRUE(run_until_scene(2));
    // The wait ends as soon as the scene index matches, so one more frame lets the new scene set
    // its counters.
    app.frame();
    EXPECT_EQ(GUI_Controller::score, 0);
    EXPECT_EQ(GUI_Controller::scoreFlowers, 0);
    EXPECT_EQ(GUI_Controller::scoreMushrooms, 0);
    // The counters are static and outlive the scene. Back in the menu the 15 must be replaced by
    // the stored 120, neither kept nor added to make 135.
    GUI_Controller::score = 15;  // picked up during the run, not banked
    GUI_Controller::scoreFlowers = 2;

    call("Load_ID_Level", 0);
    ASSERT_TRUE(run_until_scene(0));
    app.frame();
    EXPECT_EQ(GUI_Controller::score, 120);
    EXPECT_EQ(GUI_Controller::scoreFlowers, 7);
    EXPECT_EQ(object("DisplayCounter").get<kvx::Text>()->text, "120");
    EXPECT_EQ(object("DisplayCounterFlowers").get<kvx::Text>()->text, "7");
}

TEST_F(ShellTest, EventsAreDroppedUntilTheAnalyticsGuardIsUpButTheActionRuns) {
    // The fixture's constructor raises this static guard again for the next test, so lowering it
    // here does not leak.
    skyvane_init_bfr::isSkyvaneInit = false;
    start();
    call("Open_Characters_GUI");
    EXPECT_EQ(events(), Names{});
    EXPECT_TRUE(active("GUI_Menu_Characters"));
    EXPECT_EQ(menu_state(), "inCharacterChoose");
    EXPECT_EQ(clicks(), 1);

    skyvane_init_bfr::isSkyvaneInit = true;
    call("Exit_Menu_GUI");
    // panel_characters does not turn up here, which shows that events sent while the guard was
    // down are dropped and not held back for later.
    EXPECT_EQ(events(), Names{"panel_exitmenu"});
}

// The back key opens the quit dialog without ending anything; the request to quit appears after
// the confirm button is pressed.
TEST_F(ShellTest, QuitDialogConfirmEndsTheApplication) {
    start();
    back_key();
    EXPECT_EQ(menu_state(), "inQuitGame");
    EXPECT_FALSE(engine().quit_requested());
    EXPECT_TRUE(press("Button_QuitGame_Confirm"));
    EXPECT_TRUE(engine().quit_requested());
    EXPECT_TRUE(engine().log().contains("EXIT"));
}

// Unlike Open_Exit_GUI, Pause_Game leaves the state at inLevel, opens no panel and makes neither
// click nor event.
TEST_F(ShellTest, PauseAndUnpauseOnlyMoveTime) {
    start();
    enter_level(4);
    call("Pause_Game");
    EXPECT_EQ(engine().time().time_scale, 0.0f);
    EXPECT_EQ(level_state(), "inLevel");
    call("UnPause_Game");
    EXPECT_EQ(engine().time().time_scale, 1.0f);
    EXPECT_FALSE(active("exit_gui"));
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(events(), Names{});
}

// Activating the panel is enough to move the hub to inZeroPoints, with no operation called by the
// test. The back key then leaves the no-internet panel for that same state, with the zero-points
// panel still open.
TEST_F(ShellTest, ZeroPointsPanelPutsTheHubInItsState) {
    start();
    enter_level(6);
    object("gui_zeropoints").set_active(true);  // as the level timer does
    EXPECT_EQ(level_state(), "inZeroPoints");
    call("Open_NoInternet_GUI_InGame");
    back_key();
    EXPECT_EQ(level_state(), "inZeroPoints");
    EXPECT_TRUE(active("gui_zeropoints"));
}

// --- The 4:3 camera ------------------------------------------------------------------------------

namespace {
// The size is passed to the app as its screen, and `fov` is the angle the menu camera must have
// after the launch.
struct ScreenRow {
    int width;
    int height;
    float fov;
};
}  // namespace

// Width divided by height decides the angle: from 1.3 to 1.35, both ends included, it is 59.5,
// otherwise 60. So 1024x768 gives about 1.333 and is narrowed, while 1290x1000 gives 1.29 and is
// not.
TEST(Ratio43, FourThreeLikeScreensNarrowTheMenuCamera) {
    const std::vector<ScreenRow> rows{
        {1300, 1000, 59.5f},  // 1.3, inclusive
        {1350, 1000, 59.5f},  // 1.35, inclusive
        {1024, 768, 59.5f},   // 4:3
        {2048, 1536, 59.5f},  // 4:3
        {1290, 1000, 60.0f},  // 1.29
        {1360, 1000, 60.0f},  // 1.36
        {1280, 720, 60.0f},   // 16:9
        {1280, 800, 60.0f},   // 16:10
    };
    for (const ScreenRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        // The screen size is fixed when the app is built, so every row needs its own app, which is
        // destroyed at the end of the round. That is why this test does not use the fixture.
        kvx3::GameApp app(memory_options(r.width, r.height));
        app.start();
        kvx::Camera* camera = kvx::main_camera(app.engine());
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->field_of_view, r.fov);
    }
}

// Uses a 4:3 screen, which would narrow the menu camera to 59.5, to show that a level stays at 60.
TEST(Ratio43, LevelsKeepTheirCameraAndNoCameraIsNoFault) {
    kvx3::GameApp app(memory_options(1024, 768));
    progress::set_flag(app.store(), keys::Tutorial_Done);  // no intro camera on level 1
    app.start();
    app.engine().load_now(1);
    app.frame();
    ASSERT_NE(kvx::main_camera(app.engine()), nullptr);
    EXPECT_EQ(kvx::main_camera(app.engine())->field_of_view, 60.0f);

    // An inactive camera is no longer found as the main one, so the check below runs with none.
    // Getting past that call is the point of this part.
    app.engine().find_object("MainCamera")->set_active(false);
    GUI_Controller::Instance->Ratio_4_3_check();
    EXPECT_EQ(kvx::main_camera(app.engine()), nullptr);
}
