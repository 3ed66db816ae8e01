// Rewarded videos: asking the ad service for one, what each reward grants once the service
// reports the video as rewarded, and the look of the daily coin video button.
#include <cstdint>
#include <string>
#include <string_view>

#include "audio/AndroidNativeSound.h"
#include "characters/ImageDisplayXYVertical.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/services/ads.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "player/UltimateController.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "progress/wrapping_add.h"
#include "services/ad_timers.h"
#include "services/analytics_event.h"
#include "shell/GUI_Controller.h"
#include "shell/hub_colours.h"

namespace {

constexpr int32_t DailyVideoCoins = 25;
constexpr kvx::Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Asks for a rewarded video; false when none can be had now.
bool ShowRewarded(kvx::Engine& engine, std::string_view placement) {
    kvx::AdService* ads = engine.services().ads;
    if (!ads || !ads->rewarded_available()) return false;
    ads->show_rewarded(placement);
    return true;
}

// No video to be had: the refusal, and the no-internet panel of the scene's kind.
void NoVideo(GUI_Controller& hub) {
    PlaySoundEffect(&AndroidNativeSound::Access_Denied);
    if (hub.currentLevelID != progress::MenuSceneId)
        hub.Open_NoInternet_GUI_InGame();
    else
        hub.Open_NoInternet_GUI();
}

// The carousel's own unlock of a video page, silent where the scene has no carousel.
void UnlockVideoPage(kvx::Engine& engine, const kvx::Ref<kvx::Object>& carousel, int page) {
    kvx::Object* o = carousel.get();
    if (ImageDisplayXYVertical* c = o ? o->get<ImageDisplayXYVertical>() : nullptr)
        c->UnlockVideoCharacter(page);
    else
        engine.log().info("GUI_Controller: no character carousel here to show the unlock");
}

countdownTimerAds* Cooldown(const kvx::Ref<kvx::Object>& timer) {
    kvx::Object* o = timer.get();
    return o ? o->get<countdownTimerAds>() : nullptr;
}

}  // namespace

// --- Requests ----------------------------------------------------------------------------------

void GUI_Controller::Show_Rewarded_Video_Continue() {
    myRewardIs = "continue";
    if (ShowRewarded(engine(), "Rewarded_Continue_game")) return;
    NoVideo(*this);
}

void GUI_Controller::Show_Rewarded_Video_UnlockKivexy() {
    myRewardIs = "kivexy";
    if (ShowRewarded(engine(), "Rewarded_Unlock_Kivexy")) return;
    NoVideo(*this);
}

void GUI_Controller::Show_Rewarded_Video_UnlockMonster1() {
    myRewardIs = "monster1";
    if (ShowRewarded(engine(), "Rewarded_Unlock_Monster1")) return;
    NoVideo(*this);
}

void GUI_Controller::Show_Rewarded_Video_Daily() {
    if (HasKey(keys::AdsTimer)) {  // the cooldown runs
        PlaySoundEffect(&AndroidNativeSound::Access_Denied);
        return;
    }
    myRewardIs = "daily";
    if (ShowRewarded(engine(), "Rewarded_Daily")) return;
    NoVideo(*this);
}

// --- Completions -------------------------------------------------------------------------------

void GUI_Controller::Watch_Rewarded_Video_Continue_Completed() {
    kvx::Object* panel = gui_zeropoints.get();
    if (!panel) return;  // no time-out panel here (the menu)
    panel->set_active(false);
    inLevel = true;
    inPause = false;
    inEndLevel = false;
    inZeroPoints = false;
    inNoInternetInGame = false;
    if (UltimateController* controller = UltimateController::Instance.get())
        controller->StartMoveBecausePopup();
    // The level timer is left alone: its points stay at zero and it does not time out again.
    if (kvx::Behaviour* music = engine().find_behaviour("musicSwitcher")) {
        engine().send_message(music->object(), "PlayVoices", {}, kvx::Receiver::Optional);
        engine().send_message(music->object(), "PlayMusic", {}, kvx::Receiver::Optional);
    }
}

// Each video unlocks the character whose page asked for it, whichever page is centred when the
// video ends: unlocking the centred one could buy a coin character nobody paid for.
void GUI_Controller::Watch_Rewarded_Video_UnlockKivexy_Completed() {
    if (kvx::Store* store = engine().services().store)
        progress::set_flag(*store, keys::Unlocked_Kivexy);
    UnlockVideoPage(engine(), _ImageDisplayXYVertical, ImageDisplayXYVertical::KivexyPage);
}

void GUI_Controller::Watch_Rewarded_Video_UnlockMonster1_Completed() {
    if (kvx::Store* store = engine().services().store)
        progress::set_flag(*store, keys::Unlocked_Monster1);
    UnlockVideoPage(engine(), _ImageDisplayXYVertical, ImageDisplayXYVertical::Monster1Page);
}

void GUI_Controller::Watch_Rewarded_Video_Daily_Completed() {
    UpdateScoreForDailyVideo();
    WatchedVideoAd_Daily();
}

void GUI_Controller::UpdateScoreForDailyVideo() {
    score = progress::wrapping_add(score, DailyVideoCoins);
    if (kvx::Store* store = engine().services().store)
        progress::add_to_counter(*store, keys::SaveTotalScore, DailyVideoCoins);
    ScoreChanged();
    PlaySoundEffect(&AndroidNativeSound::Unlocked_Character);
    LogAnalyticsEvent(engine(), "ad_rewardedReward_daily");
}

void GUI_Controller::WatchedVideoAd_Daily() {
    ColorFadeVideoAdGold();
    countdownTimerAds* cooldown = Cooldown(_countdownTimerAds);
    if (!cooldown) {
        KVX_REPORT(refs_, _countdownTimerAds);
        return;
    }
    if (HasKey(keys::AdsTimer))
        cooldown->ReadCounter();
    else
        cooldown->StartCounter();
}

// --- The daily coin video button ---------------------------------------------------------------

void GUI_Controller::ColorFadeVideoAdGold() {
    if (kvx::Image* b = KVX_REQUIRED(refs_, button_shop_videoad))
        b->color = hub_colours::VideoWaiting;
    if (kvx::Image* tv = KVX_REQUIRED(refs_, button_shop_videoad_tv))
        tv->color = hub_colours::VideoWaiting;
}

void GUI_Controller::RestoreVideoAdGold() {
    if (kvx::Image* b = KVX_REQUIRED(refs_, button_shop_videoad))
        b->color = hub_colours::VideoReady;
    if (kvx::Image* tv = KVX_REQUIRED(refs_, button_shop_videoad_tv)) tv->color = kWhite;
}

void GUI_Controller::TimerAdsText() {
    if (currentLevelID != progress::MenuSceneId) return;
    countdownTimerAds* cooldown = Cooldown(_countdownTimerAds);
    if (!cooldown) return;
    if (kvx::Text* label = KVX_REQUIRED(refs_, TimerAds)) label->text = cooldown->livesTimerAds;
}
