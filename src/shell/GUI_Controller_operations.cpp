// Everything buttons, messages and the scenario runner can call on the hub, by name.
#include "platform/core/operations.h"
#include "shell/GUI_Controller.h"

// Gives callers that know a method only by its name a table to find it in. The table is built on
// the first call and then shared by every hub, so its rows refer to methods of the class and not
// to one object. The rows differ in reach: a panel operation such as Open_SignOutGP_GUI moves both
// panels and state, while an ImIn setter moves only the flags and so changes what the back key
// does without showing anything. Calls by name still meet each method's own checks; Load_ID_Level,
// for example, refuses an index that has no scene.
const kvx::OperationTable* GUI_Controller::operations() const {
    static const kvx::OperationTable table{
        // Menu panels.
        KVX_OP(GUI_Controller, Open_Characters_GUI),
        KVX_OP(GUI_Controller, Open_LevelChoose_GUI),
        KVX_OP(GUI_Controller, Open_Settings_GUI),
        KVX_OP(GUI_Controller, Open_EarnCoins_GUI),
        KVX_OP(GUI_Controller, Open_LackCoins_GUI),
        KVX_OP(GUI_Controller, Open_Credits_GUI),
        KVX_OP(GUI_Controller, Open_PP_GUI),
        KVX_OP(GUI_Controller, Open_Languages_GUI),
        KVX_OP(GUI_Controller, Open_QuitGame_GUI),
        KVX_OP(GUI_Controller, Open_NoInternet_GUI),
        KVX_OP(GUI_Controller, Exit_Menu_GUI),
        KVX_OP(GUI_Controller, Exit_Menu_GUI_LevelChoose),
        KVX_OP(GUI_Controller, Exit_EarnCoins_GUI),
        KVX_OP(GUI_Controller, Exit_LackCoins_GUI),
        KVX_OP(GUI_Controller, Exit_LackCoins_GoToEarn_GUI),
        KVX_OP(GUI_Controller, Exit_PopupPP_GUI),
        KVX_OP(GUI_Controller, Exit_PopupLanguages_GUI),
        KVX_OP(GUI_Controller, Exit_Credits_GUI),
        KVX_OP(GUI_Controller, Exit_QuitGame_GUI),
        KVX_OP(GUI_Controller, Exit_NoInternet_GUI),
        // Level panels.
        KVX_OP(GUI_Controller, Open_Exit_GUI),
        KVX_OP(GUI_Controller, Resume_Exit_GUI),
        KVX_OP(GUI_Controller, Open_NoInternet_GUI_InGame),
        KVX_OP(GUI_Controller, Exit_NoInternet_GUI_InGame),
        // State setters.
        KVX_OP(GUI_Controller, ImInMainMenu),
        KVX_OP(GUI_Controller, ImInLevelChoose),
        KVX_OP(GUI_Controller, ImInCharacterChoose),
        KVX_OP(GUI_Controller, ImInEarnCoins),
        KVX_OP(GUI_Controller, ImInLackCoins),
        KVX_OP(GUI_Controller, ImInSettings),
        KVX_OP(GUI_Controller, ImInSettingsCredits),
        KVX_OP(GUI_Controller, ImInSettingsPP),
        KVX_OP(GUI_Controller, ImInSettingsLanguages),
        KVX_OP(GUI_Controller, ImInSettingsGPG),
        KVX_OP(GUI_Controller, ImInQuitGame),
        KVX_OP(GUI_Controller, ImInNoInternet),
        KVX_OP(GUI_Controller, ImInLevel),
        KVX_OP(GUI_Controller, ImInPause),
        KVX_OP(GUI_Controller, ImInEndLevel),
        KVX_OP(GUI_Controller, ImInZeroPoints),
        KVX_OP(GUI_Controller, ImInNoInternetInGame),
        // Back key, pause, quit, main-menu items, counters, camera.
        KVX_OP(GUI_Controller, WhereIam),
        KVX_OP(GUI_Controller, Return_Android),
        KVX_OP(GUI_Controller, Pause_Game),
        KVX_OP(GUI_Controller, UnPause_Game),
        KVX_OP(GUI_Controller, QuitGame),
        KVX_OP(GUI_Controller, GUI_MainMenuItems_Hide),
        KVX_OP(GUI_Controller, GUI_MainMenuItems_Show),
        KVX_OP(GUI_Controller, RefreshCoinPoints),
        KVX_OP(GUI_Controller, RefreshFlowerPoints),
        KVX_OP(GUI_Controller, RefreshMushroomPoints),
        KVX_OP(GUI_Controller, Ratio_4_3_check),
        // Scene loading.
        KVX_OP(GUI_Controller, Load_ID_Level),
        KVX_OP(GUI_Controller, Load_ID_SameLevel),
        KVX_OP(GUI_Controller, Load_ID_NextLevel),
        KVX_OP(GUI_Controller, Load_ID_Languages),
        KVX_OP(GUI_Controller, Exit_Level_SwitchOffAdBanner),
        // Settings and consent.
        KVX_OP(GUI_Controller, Open_GDPR_Panel),
        KVX_OP(GUI_Controller, SetTogglers),
        KVX_OP(GUI_Controller, SetTogglersQuality),
        KVX_OP(GUI_Controller, Sounds_Settings_Toggle),
        KVX_OP(GUI_Controller, Quality_Settings_Toggle),
        // Level choice.
        KVX_OP(GUI_Controller, CheckHowManyPoints),
        KVX_OP(GUI_Controller, CheckIfCongrats),
        // Game services.
        KVX_OP(GUI_Controller, Open_SignOutGP_GUI),
        KVX_OP(GUI_Controller, Exit_SignOutGP_GUI),
    };
    // The table has static storage, so the pointer stays good after this hub is destroyed and
    // across scene changes; callers must not delete it. Returning the address of an ordinary local
    // would leave it dangling as soon as the method ends. Since the first call fixes the contents
    // for the whole run, a row must not depend on the state of the hub that happens to ask first,
    // such as whether it is in the menu or a level.
    return &table;
}
