// The earn-coins panel's cross-promotion: the sibling games' store pages and the one-time coins
// for having them installed.
#include <cstdint>
#include <string_view>

#include "audio/AndroidNativeSound.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/services/device.h"
#include "platform/store/store.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "progress/wrapping_add.h"
#include "services/analytics_event.h"
#include "shell/GUI_Controller.h"

namespace {

constexpr int32_t InstallRewardCoins = 100;

// The second game's page carries the campaign as an encoded referrer
// (utm_source=KVX1&utm_medium=Crosspromo&anid=pelgo).
constexpr std::string_view Kvx1StoreLink = "market://details?id=com.tarvik.Kivex";
constexpr std::string_view Kvx2StoreLink =
    "market://details?id=com.tarvik.Kivex2"
    "&referrer=utm_source%3DKVX1%26utm_medium%3DCrosspromo%26anid%3Dpelgo";

void OpenStorePage(kvx::Engine& engine, std::string_view link, std::string_view event) {
    PlaySoundEffect(&AndroidNativeSound::Menu_Plop);
    if (kvx::Device* device = engine.services().device) device->open_link(link);
    LogAnalyticsEvent(engine, event);
}

// Claiming a sibling game's coins.
void CreditInstallReward(GUI_Controller& hub, std::string_view installed, const keys::Flag& claimed,
                         std::string_view event) {
    kvx::Engine& engine = hub.engine();
    // The coins come first: whatever follows, they stay credited.
    GUI_Controller::score = progress::wrapping_add(GUI_Controller::score, InstallRewardCoins);
    kvx::Store* store = engine.services().store;
    if (store) progress::add_to_counter(*store, keys::SaveTotalScore, InstallRewardCoins);
    GUI_Controller::ScoreChanged();
    PlaySoundEffect(&AndroidNativeSound::Unlocked_Character);
    LogAnalyticsEvent(engine, event);
    // Without the installed mark nothing is claimed, so the reward can be taken again.
    if (!store || !store->has_key(installed)) return;
    progress::set_flag(*store, claimed);
    if (kvx::Object* buttons = hub._checkApksCoins.get())
        engine.send_message(*buttons, "Destroy_Buttons", {}, kvx::Receiver::Optional);
}

}  // namespace

void GUI_Controller::Open_KVX1_GP() {
    OpenStorePage(engine(), Kvx1StoreLink, "url_crosspromokvx1");
}

void GUI_Controller::Open_KVX2_GP() {
    OpenStorePage(engine(), Kvx2StoreLink, "url_crosspromokvx2");
}

void GUI_Controller::UpdateScoreForAppInstalled() {
    CreditInstallReward(*this, keys::Kivex1_installed, keys::Kivex1_installed_Claimed,
                        "game_updateScoreInstallkvx1");
}

void GUI_Controller::UpdateScoreForAppInstalled2() {
    CreditInstallReward(*this, keys::Kivex2_installed, keys::Kivex2_installed_Claimed,
                        "game_updateScoreInstallkvx2");
}
