#include "shell/splash_screen.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/operations.h"
#include "platform/services/ads.h"
#include "platform/store/store.h"
#include "progress/progress_keys.h"
#include "shell/GUI_Controller.h"

bool splash_screen::splashscreenShown = false;
bool splash_screen::wasShownThisSession = false;

namespace {

void SetMascot(bool on) {
    if (GUI_Controller* hub = GUI_Controller::Instance.get())
        if (kvx::Object* owl = hub->Menu_Owl_Animation.get()) owl->set_active(on);
}

}  // namespace

void splash_screen::first_frame() {
    if (splashscreenShown) {
        // Back in the menu later in the run: the mascot keeps what the scene and hub gave it.
        HideSplash();
        return;
    }
    splashscreenShown = true;
    SetMascot(false);
    start_sequence(NormalSplashDuration());
    start_sequence(Custom_Stop());
}

void splash_screen::StopSplashAfterAdOpen() {
    HideSplash();
}

void splash_screen::HideSplash() {
    KVX_SET_ACTIVE(refs_, fakeSplash, false);
}

kvx::Sequence splash_screen::NormalSplashDuration() {
    co_await kvx::wait(SplashSeconds);
    HideSplash();
    // Before consent the mascot stays under the consent panel, whose acceptance shows it.
    const kvx::Store* store = engine().services().store;
    if (store && store->has_key(keys::GDPR_Accept.key)) SetMascot(true);
}

kvx::Sequence splash_screen::Custom_Stop() {
    co_await kvx::wait(SplashAdSeconds);
    ShowSplashAdIfAllowed();
}

void splash_screen::ShowSplashAdIfAllowed() {
    // No part of the game writes RCONF_SHOW_SPLASH_AD, so in practice this never shows.
    const kvx::Store* store = engine().services().store;
    kvx::AdService* ads = engine().services().ads;
    if (!store || !ads || wasShownThisSession) return;
    if (!store->has_key(keys::RCONF_SHOW_SPLASH_AD) || store->has_key(keys::UADS) ||
        store->has_key(keys::RCONF_NOINTERSTITIAL_ADS.key))
        return;
    if (!ads->interstitial_ready()) return;
    ads->show_interstitial("SplashAd");
    wasShownThisSession = true;
}

const kvx::OperationTable* splash_screen::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(splash_screen, StopSplashAfterAdOpen),
    };
    return &table;
}
