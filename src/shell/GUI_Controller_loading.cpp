// Every change of scene: the level buttons, restart, next level, back to the menu and the reload
// after a language change, each through the one loading sequence with its loading screen.
#include <string>

#include "platform/core/engine.h"
#include "platform/services/ads.h"
#include "platform/ui/text.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "services/analytics_event.h"
#include "shell/GUI_Controller.h"
#include "shell/GUI_Controller_panels.h"

// A request while this hub's load is still running is ignored: two sequences would race for the
// loading screen and the second load would replace the first halfway. A scene that does not
// exist is refused here, before the click, the interstitial and the event.
bool GUI_Controller::BeginLoadRequest(int index) {
    if (!engine().scenes().find(index)) {
        log().error("Load of scene " + std::to_string(index) +
                    " refused: there is no scene with that build index");
        return false;
    }
    if (loadRequested_) {
        log().warning("Load of scene " + std::to_string(index) +
                      " ignored: a scene load is already running");
        return false;
    }
    return true;
}

std::string GUI_Controller::CurrentLoadingText() const {
    const kvx::Text* text = KVX_REQUIRED(refs_, LoadingScreen_Text);
    return text ? text->text : std::string();
}

void GUI_Controller::ShowInterstitial() {
    if (HasKey(keys::UADS)) return;
    if (HasKey(keys::RCONF_NOINTERSTITIAL_ADS)) return;
    kvx::AdService* ads = engine().services().ads;
    if (ads && ads->interstitial_ready()) ads->show_interstitial();
}

void GUI_Controller::Load_ID_Level(int levelID) {
    if (!BeginLoadRequest(levelID)) return;
    engine().set_time_scale(1.0f);
    PlayClick();
    if (levelID != progress::MenuSceneId) ShowInterstitial();
    loadingTxtString = CurrentLoadingText();
    if (currentLevelID == progress::MenuSceneId) HUB_HIDE(GUI_Menu_LevelChoose);
    start_sequence(LoadALevel(levelID));
    LogAnalyticsEvent(engine(), "game_loadLevel_id_" + std::to_string(levelID));
}

// Keeps the time scale: a button that restarts from a stopped game restores it first.
void GUI_Controller::Load_ID_SameLevel() {
    if (!BeginLoadRequest(currentLevelID)) return;
    PlayClick();
    ShowInterstitial();
    loadingTxtString = CurrentLoadingText();
    start_sequence(LoadALevel(currentLevelID));
    LogAnalyticsEvent(engine(), "game_restartLevel_id_" + std::to_string(currentLevelID));
}

void GUI_Controller::Load_ID_NextLevel() {
    // The last level has no next one; its scene offers no such button, so a call is a fault of
    // the scene configuration and loads nothing.
    if (currentLevelID >= progress::LevelCount) {
        log().error("Load_ID_NextLevel: level " + std::to_string(currentLevelID) +
                    " is the last level, nothing to load");
        return;
    }
    if (!BeginLoadRequest(currentLevelID + 1)) return;
    PlayClick();
    ShowInterstitial();
    loadingTxtString = CurrentLoadingText();
    start_sequence(LoadALevel(currentLevelID + 1));
    LogAnalyticsEvent(engine(), "game_loadNextLevel_id_" + std::to_string(currentLevelID));
}

// After a language change: the menu again, silently.
void GUI_Controller::Load_ID_Languages() {
    if (!BeginLoadRequest(progress::MenuSceneId)) return;
    loadingTxtString = CurrentLoadingText();
    start_sequence(LoadALevel(progress::MenuSceneId));
}

void GUI_Controller::ShowLoadProgress(float bar) {
    if (kvx::Text* text = KVX_REQUIRED(refs_, LoadingScreen_Text))
        text->text = loadingTxtString + "... " + std::to_string(loadProgress) + "%";
    if (kvx::Object* o = KVX_REQUIRED(refs_, LoadingScreen_ProgressBar)) {
        kvx::Vec3 scale = o->local_scale();
        scale.x = bar;
        o->set_local_scale(scale);
    }
}

kvx::Sequence GUI_Controller::LoadALevel(int index) {
    loadRequested_ = true;
    co_await kvx::wait(0.1);
    async = engine().load_async(index);
    if (!async) {
        // No such scene, or one that cannot be entered (a broken level file): the engine has
        // said why, and this scene stays. The loading screen was never shown; give back the
        // level choice that the request hid, so the player can pick again.
        loadRequested_ = false;
        if (currentLevelID == progress::MenuSceneId && inLevelChoose)
            HUB_SHOW(GUI_Menu_LevelChoose);
        co_return;
    }
    HUB_SHOW(LoadingScreen);
    ShowLoadProgress(static_cast<float>(loadProgress));
    // The new scene replaces this one (and ends this sequence) when the load is done.
    while (!async->done) {
        loadProgress = static_cast<int32_t>(async->progress * 100.0f);
        ShowLoadProgress(async->progress);
        co_await kvx::next_frame();
    }
    loadRequested_ = false;
}

// The banner is not touched on leaving a level.
void GUI_Controller::Exit_Level_SwitchOffAdBanner() {}
