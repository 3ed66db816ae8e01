#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"
#include "platform/core/scenes.h"
#include "platform/core/sequence.h"

namespace kvx {
class Image;
class Object;
class Text;
class Toggle;
}  // namespace kvx

// The interface hub of every scene: shows and hides the panels, keeps which panel is in front in
// two groups of state flags (menu and level), maps the back key, owns the run's currency counters
// and starts every scene change. One per scene, reachable through `Instance`.
//
// The operations live in several files by concern: GUI_Controller_menu.cpp (first frame,
// state, back key), GUI_Controller_transitions.cpp (the panel operations' table),
// GUI_Controller_loading.cpp (scene loads), GUI_Controller_settings.cpp,
// GUI_Controller_levelchoice.cpp, GUI_Controller_gameservices.cpp; GUI_Controller_operations.cpp
// binds them all by name.
class GUI_Controller : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(GUI_Controller)

    // --- Process-wide: kept across scene loads ------------------------------------------------
    static kvx::Ref<GUI_Controller> Instance;  // the hub of the scene loaded last
    // Coins, flowers, mushrooms: the stored totals in the menu, the run's pick-ups in a level.
    static int32_t score;
    static int32_t scoreFlowers;
    static int32_t scoreMushrooms;
    static std::string displayRedGemPoints;
    static std::string displayFlowersPoints;
    static std::string displayMushroomsPoints;
    static std::string myRewardIs;  // reward of the rewarded video in flight

    static void reset_statics();

    // Counter operations (GUI_Controller_counters.cpp): one more of a currency, and showing a
    // counter on the current hub's label.
    static void UpdateScore();
    static void UpdateScoreFlowers();
    static void UpdateScoreMushrooms();
    static void ScoreChanged();
    static void ScoreChangedFlowers();
    static void ScoreChangedMushrooms();

    // --- Scene state ----------------------------------------------------------------------------
    int32_t currentLevelID = 0;  // build index of the active scene, set on the first frame

    // Menu group: exactly one is true once the menu has started.
    bool inMainMenu = false;
    bool inLevelChoose = false;
    bool inCharacterChoose = false;
    bool inEarnCoins = false;
    bool inLackCoins = false;
    bool inSettings = false;
    bool inSettingsCredits = false;
    bool inSettingsPP = false;
    bool inSettingsLanguages = false;
    bool inSettingsGPG = false;
    bool inQuitGame = false;
    bool inNoInternet = false;
    // Level group: exactly one is true once a level has started.
    bool inLevel = false;
    bool inPause = false;
    bool inEndLevel = false;
    bool inZeroPoints = false;
    bool inNoInternetInGame = false;

    std::string TimerAdsString;                 // the daily-video label as the scene has it
    std::string loadingTxtString;               // loading caption, taken when a load is requested
    int32_t loadProgress = 0;                   // last percentage shown
    std::shared_ptr<kvx::LoadOperation> async;  // the running scene load

    // --- Scene configuration --------------------------------------------------------------------
    // Collaborators of other subsystems.
    kvx::Ref<kvx::Object> _countdownTimerAds;
    kvx::Ref<kvx::Object> _checkApksCoins;
    kvx::Ref<kvx::Object> _GPautentication;
    kvx::Ref<kvx::Object> _ImageDisplayXYVertical;

    // Counters and labels.
    kvx::Ref<kvx::Text> DisplayCounter;
    kvx::Ref<kvx::Text> DisplayCounterFlowers;
    kvx::Ref<kvx::Text> DisplayCounterMushrooms;
    kvx::Ref<kvx::Text> TimerAds;
    // The daily coin video button and its television icon (menu).
    kvx::Ref<kvx::Image> button_shop_videoad;
    kvx::Ref<kvx::Image> button_shop_videoad_tv;

    // Main menu.
    kvx::Ref<kvx::Object> Button_Menu_Play;
    kvx::Ref<kvx::Object> Button_Menu_Settings;
    kvx::Ref<kvx::Object> Button_Menu_Characters;
    kvx::Ref<kvx::Object> Menu_KVX3_Logo;
    kvx::Ref<kvx::Object> Menu_Owl_Animation;
    kvx::Ref<kvx::Object> GUI_Button_GPGS;

    // Menu panels.
    kvx::Ref<kvx::Object> Button_EarnCoins;
    kvx::Ref<kvx::Object> GUI_Menu_Characters;
    kvx::Ref<kvx::Object> GUI_Menu_CharactersChilds;
    kvx::Ref<kvx::Object> GUI_Menu_EarnCoins;
    kvx::Ref<kvx::Object> GUI_Menu_LackCoins;
    kvx::Ref<kvx::Object> GUI_Menu_LevelChoose;
    kvx::Ref<kvx::Object> GUI_Menu_Settings;
    kvx::Ref<kvx::Object> GUI_Menu_Settings_PP;
    kvx::Ref<kvx::Object> GUI_Menu_Settings_Languages;
    kvx::Ref<kvx::Object> GUI_Menu_Settings_Credits;
    kvx::Ref<kvx::Object> GUI_Menu_Settings_Credits_Background;
    kvx::Ref<kvx::Object> GUI_Menu_SignOut;
    kvx::Ref<kvx::Object> GUI_Menu_QuitGame;
    kvx::Ref<kvx::Object> GUI_Menu_NoInternet;  // menu and levels; may be left unset
    kvx::Ref<kvx::Object> gpgs_button1;
    kvx::Ref<kvx::Object> gpgs_button2;
    kvx::Ref<kvx::Object> gpgs_button3;

    // Level choice: the 32 level buttons' images (button_level_{n}s0{s}: level n of season s)
    // and the completion-prize panel.
    kvx::Ref<kvx::Image> button_level_1s01;
    kvx::Ref<kvx::Image> button_level_2s01;
    kvx::Ref<kvx::Image> button_level_3s01;
    kvx::Ref<kvx::Image> button_level_4s01;
    kvx::Ref<kvx::Image> button_level_5s01;
    kvx::Ref<kvx::Image> button_level_6s01;
    kvx::Ref<kvx::Image> button_level_7s01;
    kvx::Ref<kvx::Image> button_level_8s01;
    kvx::Ref<kvx::Image> button_level_1s02;
    kvx::Ref<kvx::Image> button_level_2s02;
    kvx::Ref<kvx::Image> button_level_3s02;
    kvx::Ref<kvx::Image> button_level_4s02;
    kvx::Ref<kvx::Image> button_level_5s02;
    kvx::Ref<kvx::Image> button_level_6s02;
    kvx::Ref<kvx::Image> button_level_7s02;
    kvx::Ref<kvx::Image> button_level_8s02;
    kvx::Ref<kvx::Image> button_level_1s03;
    kvx::Ref<kvx::Image> button_level_2s03;
    kvx::Ref<kvx::Image> button_level_3s03;
    kvx::Ref<kvx::Image> button_level_4s03;
    kvx::Ref<kvx::Image> button_level_5s03;
    kvx::Ref<kvx::Image> button_level_6s03;
    kvx::Ref<kvx::Image> button_level_7s03;
    kvx::Ref<kvx::Image> button_level_8s03;
    kvx::Ref<kvx::Image> button_level_1s04;
    kvx::Ref<kvx::Image> button_level_2s04;
    kvx::Ref<kvx::Image> button_level_3s04;
    kvx::Ref<kvx::Image> button_level_4s04;
    kvx::Ref<kvx::Image> button_level_5s04;
    kvx::Ref<kvx::Image> button_level_6s04;
    kvx::Ref<kvx::Image> button_level_7s04;
    kvx::Ref<kvx::Image> button_level_8s04;
    kvx::Ref<kvx::Object> GUI_Congratulations;

    // Level panels.
    kvx::Ref<kvx::Object> exit_gui;        // pause panel
    kvx::Ref<kvx::Object> gui_zeropoints;  // shown by the level timer when the points run out

    // Settings switches (every scene).
    kvx::Ref<kvx::Toggle> Sounds_Settings;
    kvx::Ref<kvx::Toggle> Quality_Settings;

    // Privacy consent: the first-run panel (may be absent) and the privacy settings panel with
    // its two check boxes, each a ticked and an empty image of which one is shown.
    kvx::Ref<kvx::Object> GUI_GDPR_Panel;
    kvx::Ref<kvx::Object> GUI_GDPR_ppPanel;
    kvx::Ref<kvx::Object> GUI_GDPR_pp_ads_checked;
    kvx::Ref<kvx::Object> GUI_GDPR_pp_ads_unchecked;
    kvx::Ref<kvx::Object> GUI_GDPR_pp_anal_checked;
    kvx::Ref<kvx::Object> GUI_GDPR_pp_anal_unchecked;

    // Loading screen (every scene).
    kvx::Ref<kvx::Object> LoadingScreen;
    kvx::Ref<kvx::Object> LoadingScreen_ProgressBar;
    kvx::Ref<kvx::Text> LoadingScreen_Text;

    // --- Hooks ----------------------------------------------------------------------------------
    void created() override;
    void first_frame() override;
    void frame() override;
    void destroyed() override;
    const kvx::OperationTable* operations() const override;

    // --- Menu panels ----------------------------------------------------------------------------
    void Open_Characters_GUI();
    void Open_LevelChoose_GUI();
    void Open_Settings_GUI();
    void Open_EarnCoins_GUI();
    void Open_LackCoins_GUI();
    void Open_Credits_GUI();
    void Open_PP_GUI();
    void Open_Languages_GUI();
    void Open_QuitGame_GUI();
    void Open_NoInternet_GUI();
    void Exit_Menu_GUI();
    void Exit_Menu_GUI_LevelChoose();
    void Exit_EarnCoins_GUI();
    void Exit_LackCoins_GUI();
    void Exit_LackCoins_GoToEarn_GUI();
    void Exit_PopupPP_GUI();
    void Exit_PopupLanguages_GUI();
    void Exit_Credits_GUI();
    void Exit_QuitGame_GUI();
    void Exit_NoInternet_GUI();

    // --- Level panels ---------------------------------------------------------------------------
    void Open_Exit_GUI();
    void Resume_Exit_GUI();
    void Open_NoInternet_GUI_InGame();
    void Exit_NoInternet_GUI_InGame();

    // --- State setters: make one flag the true one of its group, nothing else -------------------
    void ImInMainMenu();
    void ImInLevelChoose();
    void ImInCharacterChoose();
    void ImInEarnCoins();
    void ImInLackCoins();
    void ImInSettings();
    void ImInSettingsCredits();
    void ImInSettingsPP();
    void ImInSettingsLanguages();
    void ImInSettingsGPG();
    void ImInQuitGame();
    void ImInNoInternet();
    void ImInLevel();
    void ImInPause();
    void ImInEndLevel();
    void ImInZeroPoints();
    void ImInNoInternetInGame();

    // --- Back key, pause, quit, main-menu items, counters, camera -------------------------------
    void WhereIam();
    void Return_Android();
    void Pause_Game();
    void UnPause_Game();
    void QuitGame();
    void GUI_MainMenuItems_Hide();
    void GUI_MainMenuItems_Show();
    void RefreshCoinPoints();
    void RefreshFlowerPoints();
    void RefreshMushroomPoints();
    void Ratio_4_3_check();

    // --- Scene loading --------------------------------------------------------------------------
    void Load_ID_Level(int levelID);
    void Load_ID_SameLevel();
    void Load_ID_NextLevel();
    void Load_ID_Languages();
    kvx::Sequence LoadALevel(int index);
    void Exit_Level_SwitchOffAdBanner();

    // --- Settings and consent -------------------------------------------------------------------
    void Open_GDPR_Panel();
    void SetTogglers();
    void SetTogglersQuality();
    void Sounds_Settings_Toggle(bool isUnMuted);
    void Quality_Settings_Toggle(bool isHiQuality);
    void GA_Quality_Settings_Toggle(bool GA_isHiQuality);
    void Accept_GDPR();
    void Open_GDPR_Settings_Menu();
    void Open_PP_Panel();
    void Exit_PP_Panel();
    void PP_Ads_Disable();
    void PP_Ads_Enable();
    void PP_Anal_Disable();
    void PP_Anal_Enable();
    void Open_PP_tarvik();
    void PP_GDPR_ADS();
    void PP_GDPR_ADS_ANALYTICS();
    void Faultlog_test();  // developer check: shows the pause panel

    // --- Level choice ---------------------------------------------------------------------------
    // Buttons of the levels 2 to 8 of each season: open the level if it is unlocked, else sound
    // the refusal. The first level of a season is always open; its button loads it directly.
    void Level2_button();
    void Level3_button();
    void Level4_button();
    void Level5_button();
    void Level6_button();
    void Level7_button();
    void Level8_button();
    void Level2_S02_button();
    void Level3_S02_button();
    void Level4_S02_button();
    void Level5_S02_button();
    void Level6_S02_button();
    void Level7_S02_button();
    void Level8_S02_button();
    void Level2_S03_button();
    void Level3_S03_button();
    void Level4_S03_button();
    void Level5_S03_button();
    void Level6_S03_button();
    void Level7_S03_button();
    void Level8_S03_button();
    void Level2_S04_button();
    void Level3_S04_button();
    void Level4_S04_button();
    void Level5_S04_button();
    void Level6_S04_button();
    void Level7_S04_button();
    void Level8_S04_button();
    void LevelUnlockLogic();
    void GA_LC_S02();
    void GA_LC_S03();
    void GA_LC_S04();
    void CheckHowManyPoints();
    void CheckIfCongrats();
    void Open_Congratulations();
    void Exit_Congratulations();
    void UpdateScoreForCongratulations();
    // The image field of level n's button in season s; null outside levels 1-8 of seasons 1-4.
    using LevelImageField = kvx::Ref<kvx::Image> GUI_Controller::*;
    static LevelImageField LevelButtonImage(int n, int s);

    // --- Game services --------------------------------------------------------------------------
    void Open_SignOutGP_GUI();
    void Exit_SignOutGP_GUI();
    void Exit_SignOutGP_confirmed_GUI();

    // --- Rewarded videos (GUI_Controller_rewards.cpp) -------------------------------------------
    void Show_Rewarded_Video_Continue();
    void Show_Rewarded_Video_UnlockKivexy();
    void Show_Rewarded_Video_UnlockMonster1();
    void Show_Rewarded_Video_Daily();
    void Watch_Rewarded_Video_Continue_Completed();
    void Watch_Rewarded_Video_UnlockKivexy_Completed();
    void Watch_Rewarded_Video_UnlockMonster1_Completed();
    void Watch_Rewarded_Video_Daily_Completed();
    void UpdateScoreForDailyVideo();
    void WatchedVideoAd_Daily();
    void ColorFadeVideoAdGold();
    void RestoreVideoAdGold();
    void TimerAdsText();

    // --- Cross-promotion (GUI_Controller_crosspromo.cpp) ----------------------------------------
    void Open_KVX1_GP();
    void Open_KVX2_GP();
    void UpdateScoreForAppInstalled();
    void UpdateScoreForAppInstalled2();

private:
    using Flag = bool GUI_Controller::*;

    void PlayClick();
    // The panel operations' transition table (GUI_Controller_transitions.cpp), one row each, and
    // running an operation's row.
    struct PanelTransition;
    static const std::vector<PanelTransition>& PanelTransitions();
    void Transit(std::string_view op);
    void ShowInterstitial();
    void SetMenuState(Flag on);
    void SetLevelState(Flag on);
    // The scene's unset references, each named once (mutable: naming one changes no state).
    mutable kvx::RequiredRefs refs_;
    void SetMainMenuButtonsAndLogo(bool on);
    bool HasKey(std::string_view key) const;
    int32_t GetInt(std::string_view key) const;
    // Sends an operation by name to a collaborator that another subsystem provides; silent
    // while that subsystem is not in the scene.
    void CallCollaborator(const kvx::Ref<kvx::Object>& target, std::string_view operation);
    void CallLevelChooseMusic(std::string_view operation);

    // Loading.
    bool BeginLoadRequest(int index);
    std::string CurrentLoadingText() const;
    void ShowLoadProgress(float bar);

    void RegisterToggleHandlers();

    // Level choice: the one body of the 28 locked-level buttons.
    void LockedLevelButton(int levelID);

    bool loadRequested_ = false;  // a LoadALevel of this hub is running
};
