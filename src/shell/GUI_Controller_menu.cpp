// The hub's core: its first frame, the state flags, the back key, pause and quit, the main-menu
// items, the counters and the 4:3 camera adjustment. The panels: GUI_Controller_transitions.cpp.
#include "audio/AndroidNativeSound.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/services/ads.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "shell/GUI_Controller.h"
#include "shell/GUI_Controller_panels.h"

// Runs the hub for one scene: first_frame settles whether this is the menu or a level, and frame
// passes the back key to WhereIam, which picks the exit from currentLevelID and the state flags.
// Opening or closing a panel therefore has to move the flags too, or the back key acts on the
// wrong panel. The counters and their texts are static and outlive a hub. A level starts them at
// zero, while the menu reloads them from the store. Instance names the current hub, through which
// the static counter calls find their labels.
kvx::Ref<GUI_Controller> GUI_Controller::Instance;
int32_t GUI_Controller::score = 0;
int32_t GUI_Controller::scoreFlowers = 0;
int32_t GUI_Controller::scoreMushrooms = 0;
std::string GUI_Controller::displayRedGemPoints;
std::string GUI_Controller::displayFlowersPoints;
std::string GUI_Controller::displayMushroomsPoints;
std::string GUI_Controller::myRewardIs;

// Puts the statics back to their starting values. They belong to no hub, so destroying one does
// not clear them; a new static needs a line here too.
void GUI_Controller::reset_statics() {
    Instance.reset();
    score = 0;
    scoreFlowers = 0;
    scoreMushrooms = 0;
    displayRedGemPoints.clear();
    displayFlowersPoints.clear();
    displayMushroomsPoints.clear();
    myRewardIs.clear();
}

// --- Lifecycle ---------------------------------------------------------------------------------

void GUI_Controller::created() {
    // ScoreChanged and its siblings reach the labels through this reference; while it is empty
    // they update only the kept text.
    Instance = engine().ref(*this);
}

void GUI_Controller::destroyed() {
    // The next scene's hub may already have registered itself; without the comparison, the old hub
    // would wipe out the new one's reference.
    if (Instance.get() == this) Instance.reset();
}

void GUI_Controller::first_frame() {
    const bool menu = engine().active_scene_index() == progress::MenuSceneId;
    // HasKey is also false without a store, so in that case the panel opens at every menu start.
    if (menu && !HasKey(keys::GDPR_Accept)) Open_GDPR_Panel();
    // ShowInterstitial shows an ad only if one is ready and does not load one itself, so each
    // scene start asks for the next.
    if (auto* ads = engine().services().ads; ads && !ads->interstitial_ready())
        ads->load_interstitial();
    engine().time().target_frame_rate = 60;
    // Set before the branches below, which tell the menu from a level by it, as do WhereIam and
    // the loading methods.
    currentLevelID = engine().active_scene_index();
    // Pause_Game leaves the scale at 0 and Load_ID_SameLevel does not restore it, so a new scene
    // sets normal speed itself.
    engine().set_time_scale(1.0f);

    if (currentLevelID != progress::MenuSceneId) {
        ImInLevel();
        // A level counts its own run from zero; the saved totals in the store are not touched
        // here.
        score = 0;
        scoreFlowers = 0;
        scoreMushrooms = 0;
    } else {
        ImInMainMenu();
        RefreshCoinPoints();
        RefreshFlowerPoints();
        RefreshMushroomPoints();
    }

    // The toggles are set before the handlers are registered, so a change made by these two calls
    // cannot reach the handlers as if the player had tapped.
    SetTogglers();
    SetTogglersQuality();
    RegisterToggleHandlers();

    if (currentLevelID != progress::MenuSceneId) {
        // In front of the level's own interface.
        if (kvx::Object* screen = KVX_REQUIRED(refs_, LoadingScreen)) {
            const kvx::Vec3 p = screen->local_position();
            // Only the depth changes; x and y stay as the scene placed them.
            screen->set_local_position({p.x, p.y, 135.0f});
        }
    } else {
        if (kvx::Text* label = KVX_REQUIRED(refs_, TimerAds)) TimerAdsString = label->text;
        CheckHowManyPoints();
        CallLevelChooseMusic("Season1bool");
        CheckIfCongrats();
        Ratio_4_3_check();
    }
}

void GUI_Controller::RegisterToggleHandlers() {
    // The handlers hold a reference instead of a bare this, so a toggle that fires after the hub
    // is gone finds null and does nothing.
    const kvx::Ref<GUI_Controller> self = engine().ref(*this);
    if (kvx::Toggle* sound = KVX_REQUIRED(refs_, Sounds_Settings))
        sound->add_handler([self](bool on) {
            if (GUI_Controller* hub = self.get()) hub->Sounds_Settings_Toggle(on);
        });
    if (kvx::Toggle* quality = KVX_REQUIRED(refs_, Quality_Settings))
        quality->add_handler([self](bool on) {
            if (GUI_Controller* hub = self.get()) hub->Quality_Settings_Toggle(on);
        });
}

void GUI_Controller::frame() {
    if (engine().input().back_key_released()) WhereIam();
}

// --- Shared steps ------------------------------------------------------------------------------

void GUI_Controller::PlayClick() {
    PlaySoundEffect(&AndroidNativeSound::Menu_Plop);
}

// Leaves the owl and the game-services button alone, unlike GUI_MainMenuItems_Hide.
void GUI_Controller::SetMainMenuButtonsAndLogo(bool on) {
    KVX_SET_ACTIVE(refs_, Button_Menu_Characters, on);
    KVX_SET_ACTIVE(refs_, Button_Menu_Play, on);
    KVX_SET_ACTIVE(refs_, Button_Menu_Settings, on);
    KVX_SET_ACTIVE(refs_, Menu_KVX3_Logo, on);
}

// No store reads as a missing key, so callers need no check of their own; GetInt likewise falls
// back to 0.
bool GUI_Controller::HasKey(std::string_view key) const {
    const kvx::Store* store = engine().services().store;
    return store && store->has_key(key);
}

int32_t GUI_Controller::GetInt(std::string_view key) const {
    const kvx::Store* store = engine().services().store;
    return store ? store->get_int(key) : 0;
}

void GUI_Controller::CallCollaborator(const kvx::Ref<kvx::Object>& target,
                                      std::string_view operation) {
    if (kvx::Object* o = target.get())
        engine().send_message(*o, operation, {}, kvx::Receiver::Optional);
}

void GUI_Controller::CallLevelChooseMusic(std::string_view operation) {
    // The menu music is found by its class name, so the hub does not depend on it being there.
    if (kvx::Behaviour* music = engine().find_behaviour("LevelChooseMusic"))
        engine().send_message(music->object(), operation, {}, kvx::Receiver::Optional);
}

// --- State -------------------------------------------------------------------------------------

void GUI_Controller::SetMenuState(Flag on) {
    // Every flag is written, not just the chosen one, so exactly one ends up true: passing
    // inSettings sets it and clears the other eleven. A new menu state must join this list, or it
    // will be neither set nor cleared here.
    for (Flag f : {&GUI_Controller::inMainMenu, &GUI_Controller::inLevelChoose,
                   &GUI_Controller::inCharacterChoose, &GUI_Controller::inEarnCoins,
                   &GUI_Controller::inLackCoins, &GUI_Controller::inSettings,
                   &GUI_Controller::inSettingsCredits, &GUI_Controller::inSettingsPP,
                   &GUI_Controller::inSettingsLanguages, &GUI_Controller::inSettingsGPG,
                   &GUI_Controller::inQuitGame, &GUI_Controller::inNoInternet})
        this->*f = (f == on);
}

// Works like SetMenuState on the five level flags. Neither group clears the other; WhereIam
// chooses the group by currentLevelID.
void GUI_Controller::SetLevelState(Flag on) {
    for (Flag f : {&GUI_Controller::inLevel, &GUI_Controller::inPause, &GUI_Controller::inEndLevel,
                   &GUI_Controller::inZeroPoints, &GUI_Controller::inNoInternetInGame})
        this->*f = (f == on);
}

void GUI_Controller::ImInMainMenu() {
    SetMenuState(&GUI_Controller::inMainMenu);
}
// LoadALevel reads this flag after a failed load to decide whether to show the level choice again,
// so it has to stay set while the request runs.
void GUI_Controller::ImInLevelChoose() {
    SetMenuState(&GUI_Controller::inLevelChoose);
}
void GUI_Controller::ImInCharacterChoose() {
    SetMenuState(&GUI_Controller::inCharacterChoose);
}
void GUI_Controller::ImInEarnCoins() {
    SetMenuState(&GUI_Controller::inEarnCoins);
}
void GUI_Controller::ImInLackCoins() {
    SetMenuState(&GUI_Controller::inLackCoins);
}
void GUI_Controller::ImInSettings() {
    SetMenuState(&GUI_Controller::inSettings);
}
void GUI_Controller::ImInSettingsCredits() {
    SetMenuState(&GUI_Controller::inSettingsCredits);
}
void GUI_Controller::ImInSettingsPP() {
    SetMenuState(&GUI_Controller::inSettingsPP);
}
void GUI_Controller::ImInSettingsLanguages() {
    SetMenuState(&GUI_Controller::inSettingsLanguages);
}
void GUI_Controller::ImInSettingsGPG() {
    SetMenuState(&GUI_Controller::inSettingsGPG);
}
void GUI_Controller::ImInQuitGame() {
    SetMenuState(&GUI_Controller::inQuitGame);
}
void GUI_Controller::ImInNoInternet() {
    SetMenuState(&GUI_Controller::inNoInternet);
}
void GUI_Controller::ImInLevel() {
    SetLevelState(&GUI_Controller::inLevel);
}
void GUI_Controller::ImInPause() {
    SetLevelState(&GUI_Controller::inPause);
}
void GUI_Controller::ImInEndLevel() {
    SetLevelState(&GUI_Controller::inEndLevel);
}
void GUI_Controller::ImInZeroPoints() {
    SetLevelState(&GUI_Controller::inZeroPoints);
}
// Separate from inNoInternet because the back key closes a different panel in a level than in the
// menu.
void GUI_Controller::ImInNoInternetInGame() {
    SetLevelState(&GUI_Controller::inNoInternetInGame);
}

// --- Panels: the menu and level panel operations are rows of one table, in
// GUI_Controller_transitions.cpp ----------------------------------------------------------------

// --- Back key ----------------------------------------------------------------------------------

void GUI_Controller::WhereIam() {
    // The flags within a group exclude each other, so the order of the tests matters only for
    // inSettings, which two panels share. If no flag is set, the key does nothing.
    if (currentLevelID == progress::MenuSceneId) {
        if (inMainMenu) return Open_QuitGame_GUI();
        if (inLevelChoose) return Exit_Menu_GUI_LevelChoose();
        if (inCharacterChoose) return Exit_Menu_GUI();
        if (inEarnCoins) return Exit_EarnCoins_GUI();
        if (inLackCoins) return Exit_LackCoins_GUI();
        // The privacy settings panel stands in for the settings panel, whose state it keeps.
        if (inSettings && GUI_GDPR_ppPanel && GUI_GDPR_ppPanel->active_self())
            return Exit_PP_Panel();
        // Has to follow the privacy panel test: placed first, it would catch that case as well and
        // Exit_PP_Panel would never run.
        if (inSettings) return Exit_Menu_GUI();
        if (inSettingsCredits) return Exit_Credits_GUI();
        if (inSettingsPP) return Exit_PopupPP_GUI();
        if (inSettingsLanguages) return Exit_PopupLanguages_GUI();
        if (inSettingsGPG) return Exit_SignOutGP_GUI();
        if (inQuitGame) return Exit_QuitGame_GUI();
        if (inNoInternet) return Exit_NoInternet_GUI();
        return;
    }
    if (inLevel) return Open_Exit_GUI();
    if (inPause) return Resume_Exit_GUI();
    // Load_ID_Level also restores the time scale, and it ignores a second press while the load is
    // running.
    if (inEndLevel || inZeroPoints) return Load_ID_Level(progress::MenuSceneId);
    if (inNoInternetInGame) return Exit_NoInternet_GUI_InGame();
}

void GUI_Controller::Return_Android() {
    WhereIam();
}

// --- Pause and quit ----------------------------------------------------------------------------

void GUI_Controller::Pause_Game() {
    // Stays at 0 until UnPause_Game, Load_ID_Level or the next scene's first_frame sets it back to
    // 1.
    engine().set_time_scale(0.0f);
}

void GUI_Controller::UnPause_Game() {
    engine().set_time_scale(1.0f);
}

void GUI_Controller::QuitGame() {
    engine().request_quit();
    log().info("EXIT");
}

// --- Main-menu items ---------------------------------------------------------------------------

void GUI_Controller::GUI_MainMenuItems_Hide() {
    HUB_HIDE(Button_Menu_Characters);
    HUB_HIDE(Button_Menu_Play);
    HUB_HIDE(Button_Menu_Settings);
    HUB_HIDE(Menu_KVX3_Logo);
    HUB_HIDE(GUI_Button_GPGS);
    HUB_HIDE(Menu_Owl_Animation);
}

// The game-services button keeps whatever the game services made of it.
void GUI_Controller::GUI_MainMenuItems_Show() {
    HUB_SHOW(Button_Menu_Characters);
    HUB_SHOW(Button_Menu_Play);
    HUB_SHOW(Button_Menu_Settings);
    HUB_SHOW(Menu_KVX3_Logo);
    HUB_SHOW(Menu_Owl_Animation);
}

// --- Counters ----------------------------------------------------------------------------------

void GUI_Controller::RefreshCoinPoints() {
    // Replaces the running value with the saved total, so anything not yet stored is dropped from
    // the counter. With 250 saved, score becomes 250 and the label reads "250". Rewards such as
    // the completion prize add to both score and store, which keeps this reload in step with them.
    score = GetInt(keys::SaveTotalScore);
    displayRedGemPoints = std::to_string(score);
    if (kvx::Text* t = KVX_REQUIRED(refs_, DisplayCounter)) t->text = displayRedGemPoints;
}

void GUI_Controller::RefreshFlowerPoints() {
    // Same reload as for the coins, from the flowers' own key; a key without a store behind it
    // gives 0.
    scoreFlowers = GetInt(keys::SaveTotalScoreFlowers);
    displayFlowersPoints = std::to_string(scoreFlowers);
    if (kvx::Text* t = KVX_REQUIRED(refs_, DisplayCounterFlowers)) t->text = displayFlowersPoints;
}

void GUI_Controller::RefreshMushroomPoints() {
    scoreMushrooms = GetInt(keys::SaveTotalScoreMushrooms);
    displayMushroomsPoints = std::to_string(scoreMushrooms);
    if (kvx::Text* t = KVX_REQUIRED(refs_, DisplayCounterMushrooms))
        t->text = displayMushroomsPoints;
}

// --- Camera ------------------------------------------------------------------------------------

// A narrower field of view for 4:3-like screens (tablets). The aspect is compared in the precision
// it is computed in: widened to double first, a 13:10 screen (1.3f = 1.29999995) and a 27:20
// screen (1.35f = 1.35000002) would fall outside a range meant to include both ends.
void GUI_Controller::Ratio_4_3_check() {
    kvx::Camera* camera = kvx::main_camera(engine());
    if (!camera) return;
    const float ratio = camera->aspect();
    // A 1024 by 768 screen gives about 1.333 and gets 59.5; a 16:9 one gives about 1.778 and keeps
    // the scene's value. Nothing here sets the old angle back.
    if (ratio >= 1.3f && ratio <= 1.35f) camera->field_of_view = 59.5f;
}
