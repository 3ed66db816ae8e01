// The hub's panel operations as one table. A row runs in a fixed order: the click, the panels it
// shows, the main-menu buttons and logo, the panels it hides, its state flag, its analytics event;
// a row with more to do names that step and where it runs.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "progress/progress_keys.h"
#include "services/analytics_event.h"
#include "shell/GUI_Controller.h"

namespace {

using Hub = GUI_Controller;

// A panel by its field, named as the developer log names an unset one.
struct Panel {
    // A pointer to member, not an object: the static table can name the field without a hub, and
    // Transit applies it to the hub it runs on.
    kvx::Ref<kvx::Object> Hub::*field;
    std::string_view name;
};
// Builds the pointer and the logged name from the same token, so renaming a field cannot leave an
// old name in the log.
#define HUB_PANEL(field) (Panel{&Hub::field, #field})

// Keep leaves the main-menu buttons and logo untouched; the other two make Transit call
// SetMainMenuButtonsAndLogo with true or false.
enum class MainMenu { Keep, Show, Hide };
// Where a row's extra step runs.
enum class At { AfterClick, AfterPanels, AfterState };

}  // namespace

// One operation as data. A row lists only what differs from the defaults below. Designated
// initialisers must follow declaration order, so moving a field here means reordering the rows
// that use it.
struct GUI_Controller::PanelTransition {
    std::string_view op;
    // On unless a row turns it off, as Open_LackCoins_GUI and Exit_LackCoins_GoToEarn_GUI do.
    bool click = true;
    // The row stops after its click in a scene without this panel (silently: it may be absent).
    kvx::Ref<kvx::Object> Hub::*needs = nullptr;
    std::vector<Panel> show{};
    MainMenu main_menu = MainMenu::Keep;
    // Hidden after the show list has run, so a panel named in both lists would end up hidden.
    std::vector<Panel> hide{};
    void (Hub::*state)() = nullptr;
    std::string_view event{};  // none when empty
    // A plain function pointer, so a row's lambda cannot capture anything; it gets the hub as its
    // argument.
    void (*extra)(Hub&) = nullptr;
    // The default place is after both panel lists and before the state flag, which lets a step
    // call other operations and still leave this row's state as the final one.
    At extra_at = At::AfterPanels;
};

// The table is built on the first call and then shared. Its rows hold no hub object, so the same
// table serves whichever hub calls Transit.
const std::vector<GUI_Controller::PanelTransition>& GUI_Controller::PanelTransitions() {
    using M = MainMenu;
    // The lambdas are the rows' own steps; written here, they reach the hub's private helpers.
    static const std::vector<PanelTransition> table{
        // --- Menu panels ---
        {.op = "Open_Characters_GUI",
         .show = {HUB_PANEL(GUI_Menu_Characters)},
         .main_menu = M::Hide,
         .state = &Hub::ImInCharacterChoose,
         .event = "panel_characters"},
        {.op = "Open_LevelChoose_GUI",
         .show = {HUB_PANEL(GUI_Menu_LevelChoose)},
         .main_menu = M::Hide,
         .state = &Hub::ImInLevelChoose,
         .event = "panel_levelChooseS01"},
        {.op = "Open_Settings_GUI",
         .show = {HUB_PANEL(GUI_Menu_Settings)},
         .main_menu = M::Hide,
         .state = &Hub::ImInSettings,
         .event = "panel_settings",
         .extra =
             [](Hub& h) {
                 // The presence of the key decides, not its value. The buttons are only ever
                 // hidden by this step; without the key they keep the state they had.
                 if (!h.HasKey(keys::RCONF_NO_GPGS)) return;
                 for (const Panel& p :
                      {HUB_PANEL(gpgs_button1), HUB_PANEL(gpgs_button2), HUB_PANEL(gpgs_button3)})
                     h.refs_.set_active(h, h.*p.field, false, p.name);
             }},
        {.op = "Open_EarnCoins_GUI",
         .show = {HUB_PANEL(GUI_Menu_EarnCoins)},
         .hide = {HUB_PANEL(GUI_Menu_CharactersChilds), HUB_PANEL(Button_EarnCoins)},
         .state = &Hub::ImInEarnCoins,
         .event = "panel_earncoins",
         .extra = [](Hub& h) { h.CallCollaborator(h._checkApksCoins, "Destroy_Buttons"); }},
        {.op = "Open_LackCoins_GUI",
         .click = false,
         .show = {HUB_PANEL(GUI_Menu_LackCoins)},
         .hide = {HUB_PANEL(GUI_Menu_CharactersChilds)},
         .state = &Hub::ImInLackCoins,
         .event = "panel_outOfCoins"},
        // Credits, privacy and languages only set the state: their buttons show the popup.
        {.op = "Open_Credits_GUI",
         .hide = {HUB_PANEL(Menu_Owl_Animation)},
         .state = &Hub::ImInSettingsCredits,
         .event = "panel_credits"},
        {.op = "Open_PP_GUI", .state = &Hub::ImInSettingsPP},
        {.op = "Open_Languages_GUI",
         .state = &Hub::ImInSettingsLanguages,
         .event = "panel_languages"},
        {.op = "Open_QuitGame_GUI",
         .show = {HUB_PANEL(GUI_Menu_QuitGame)},
         .main_menu = M::Hide,
         .state = &Hub::ImInQuitGame,
         .event = "panel_quitgame"},
        // Back to the main menu behind the panel, whatever was open.
        {.op = "Open_NoInternet_GUI",
         .needs = &Hub::GUI_Menu_NoInternet,
         .show = {HUB_PANEL(GUI_Menu_NoInternet)},
         .state = &Hub::ImInNoInternet,
         .event = "panel_noInternet",
         .extra =
             [](Hub& h) {
                 // Both calls are full transitions with their own click, state and event. They set
                 // ImInCharacterChoose and then ImInMainMenu; this row's ImInNoInternet follows
                 // because the step runs at AfterPanels. Moved to AfterState, the step would leave
                 // the hub in its main-menu state. The events come out as panel_exitEarnCoins,
                 // panel_exitmenu, panel_noInternet.
                 h.Exit_EarnCoins_GUI();
                 h.Exit_Menu_GUI();
             }},
        {.op = "Exit_Menu_GUI",
         .main_menu = M::Show,
         .hide = {HUB_PANEL(GUI_Menu_Characters), HUB_PANEL(GUI_Menu_LevelChoose),
                  HUB_PANEL(GUI_Menu_Settings)},
         .state = &Hub::ImInMainMenu,
         .event = "panel_exitmenu"},
        {.op = "Exit_Menu_GUI_LevelChoose",
         .main_menu = M::Show,
         .hide = {HUB_PANEL(GUI_Menu_Characters), HUB_PANEL(GUI_Menu_LevelChoose),
                  HUB_PANEL(GUI_Menu_Settings)},
         .state = &Hub::ImInMainMenu,
         .event = "panel_exitmenugui_levelchoose",
         .extra = [](Hub& h) { h.CallLevelChooseMusic("FadeInExitLevelChoose"); },
         .extra_at = At::AfterState},
        {.op = "Exit_EarnCoins_GUI",
         .show = {HUB_PANEL(GUI_Menu_CharactersChilds), HUB_PANEL(Button_EarnCoins)},
         .hide = {HUB_PANEL(GUI_Menu_EarnCoins)},
         .state = &Hub::ImInCharacterChoose,
         .event = "panel_exitEarnCoins"},
        {.op = "Exit_LackCoins_GUI",
         .show = {HUB_PANEL(GUI_Menu_CharactersChilds)},
         .hide = {HUB_PANEL(GUI_Menu_LackCoins)},
         .state = &Hub::ImInCharacterChoose,
         .event = "panel_exitOutOfCoins"},
        // The earn button of the not-enough-currency panel shows the earn-coins panel itself.
        {.op = "Exit_LackCoins_GoToEarn_GUI",
         .click = false,
         .hide = {HUB_PANEL(GUI_Menu_LackCoins)},
         .state = &Hub::ImInEarnCoins},
        {.op = "Exit_PopupPP_GUI",
         .show = {HUB_PANEL(GUI_Menu_Settings)},
         .hide = {HUB_PANEL(GUI_Menu_Settings_PP)},
         .state = &Hub::ImInSettings},
        {.op = "Exit_PopupLanguages_GUI",
         .show = {HUB_PANEL(GUI_Menu_Settings)},
         .hide = {HUB_PANEL(GUI_Menu_Settings_Languages)},
         .state = &Hub::ImInSettings},
        {.op = "Exit_Credits_GUI",
         .show = {HUB_PANEL(GUI_Menu_Settings), HUB_PANEL(Menu_Owl_Animation)},
         .hide = {HUB_PANEL(GUI_Menu_Settings_Credits),
                  HUB_PANEL(GUI_Menu_Settings_Credits_Background)},
         .state = &Hub::ImInSettings},
        {.op = "Exit_QuitGame_GUI",
         .main_menu = M::Show,
         .hide = {HUB_PANEL(GUI_Menu_QuitGame)},
         .state = &Hub::ImInMainMenu},
        {.op = "Exit_NoInternet_GUI",
         .hide = {HUB_PANEL(GUI_Menu_NoInternet)},
         .state = &Hub::ImInMainMenu},
        // --- Level panels ---
        {.op = "Open_Exit_GUI",
         .show = {HUB_PANEL(exit_gui)},
         .state = &Hub::ImInPause,
         .event = "panel_pause",
         .extra = [](Hub& h) { h.Pause_Game(); }},
        {.op = "Resume_Exit_GUI",
         .hide = {HUB_PANEL(exit_gui)},
         .state = &Hub::ImInLevel,
         .event = "panel_unpause",
         .extra = [](Hub& h) { h.UnPause_Game(); },
         .extra_at = At::AfterClick},
        {.op = "Open_NoInternet_GUI_InGame",
         .needs = &Hub::GUI_Menu_NoInternet,
         .show = {HUB_PANEL(GUI_Menu_NoInternet)},
         .state = &Hub::ImInNoInternetInGame,
         .event = "panel_noInternet_inGame"},
        // Back to the zero-points panel, which is still showing underneath.
        {.op = "Exit_NoInternet_GUI_InGame",
         .hide = {HUB_PANEL(GUI_Menu_NoInternet)},
         .state = &Hub::ImInZeroPoints},
    };
    return table;
}

// Finds the row by name and runs it on this hub. Resume_Exit_GUI, for example, plays the click,
// calls UnPause_Game, hides exit_gui, calls ImInLevel and logs panel_unpause; its show list is
// empty and its main_menu is Keep.
void GUI_Controller::Transit(std::string_view op) {
    const std::vector<PanelTransition>& table = PanelTransitions();
    const auto row = std::find_if(table.begin(), table.end(),
                                  [op](const PanelTransition& t) { return t.op == op; });
    // The name is matched at run time, so an operation defined below without a row still compiles.
    // It ends here with an error in the log, before the click or any change.
    if (row == table.end()) {
        log().error("GUI_Controller: no panel transition \"" + std::string(op) + "\"");
        return;
    }
    const PanelTransition& t = *row;
    // Called at three points below; the row's step runs only at the one that equals its extra_at,
    // so at most once per transition.
    auto extra = [&](At at) {
        if (t.extra && t.extra_at == at) t.extra(*this);
    };
    if (t.click) PlayClick();
    // Tested after the click but before everything else: without the panel there is no extra step,
    // no state change and no event. For Open_NoInternet_GUI this also means the open menus are not
    // closed.
    if (t.needs && !(this->*t.needs)) return;
    extra(At::AfterClick);
    // The name goes along with the reference so that an unset panel can be reported by its field.
    for (const Panel& p : t.show) refs_.set_active(*this, this->*p.field, true, p.name);
    if (t.main_menu != MainMenu::Keep) SetMainMenuButtonsAndLogo(t.main_menu == MainMenu::Show);
    for (const Panel& p : t.hide) refs_.set_active(*this, this->*p.field, false, p.name);
    extra(At::AfterPanels);
    // Runs once the panels are in place, and after any operations the extra step called, so this
    // row's state replaces theirs.
    if (t.state) (this->*t.state)();
    extra(At::AfterState);
    // Rows without an event, such as Open_PP_GUI, log nothing.
    if (!t.event.empty()) LogAnalyticsEvent(engine(), t.event);
}

// Each panel operation is its row of the table.
#define HUB_TRANSITION(op)      \
    void GUI_Controller::op() { \
        Transit(#op);           \
    }

// Each line defines one member function that passes its own name to Transit. The spelling must
// equal the op of a row, so renaming an operation means changing both the row and this list.
HUB_TRANSITION(Open_Characters_GUI)
HUB_TRANSITION(Open_LevelChoose_GUI)
HUB_TRANSITION(Open_Settings_GUI)
HUB_TRANSITION(Open_EarnCoins_GUI)
HUB_TRANSITION(Open_LackCoins_GUI)
HUB_TRANSITION(Open_Credits_GUI)
HUB_TRANSITION(Open_PP_GUI)
HUB_TRANSITION(Open_Languages_GUI)
HUB_TRANSITION(Open_QuitGame_GUI)
HUB_TRANSITION(Open_NoInternet_GUI)
HUB_TRANSITION(Exit_Menu_GUI)
HUB_TRANSITION(Exit_Menu_GUI_LevelChoose)
HUB_TRANSITION(Exit_EarnCoins_GUI)
HUB_TRANSITION(Exit_LackCoins_GUI)
HUB_TRANSITION(Exit_LackCoins_GoToEarn_GUI)
HUB_TRANSITION(Exit_PopupPP_GUI)
HUB_TRANSITION(Exit_PopupLanguages_GUI)
HUB_TRANSITION(Exit_Credits_GUI)
HUB_TRANSITION(Exit_QuitGame_GUI)
HUB_TRANSITION(Exit_NoInternet_GUI)
HUB_TRANSITION(Open_Exit_GUI)
HUB_TRANSITION(Resume_Exit_GUI)
HUB_TRANSITION(Open_NoInternet_GUI_InGame)
HUB_TRANSITION(Exit_NoInternet_GUI_InGame)
