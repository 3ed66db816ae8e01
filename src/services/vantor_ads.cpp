/*
 * Connects the ad service's callbacks to analytics events and to the reward completions of the
 * interface hub. Each of the four ad objects first claims its singleton slot on creation; the
 * three listeners then subscribe on their first frame, and only if they still hold that slot.
 * Stored keys decide by their mere presence whether interstitials are initialised, a banner is
 * requested or shown, and interstitial events are followed. Rewarded callbacks end in a dispatch
 * on the reward name that the hub holds.
 */
#include "services/vantor_ads.h"

#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/operations.h"
#include "platform/services/ad_app_key.h"
#include "platform/store/store.h"
#include "progress/progress_keys.h"
#include "services/analytics_event.h"
#include "shell/GUI_Controller.h"

kvx::Ref<VantorInit> VantorInit::Instance;
kvx::Ref<Vantor_Banner> Vantor_Banner::instance;
// Static like the slots, so a scene load does not clear it; only reset_statics() sets it back to
// false.
bool Vantor_Banner::firstLoad = false;
kvx::Ref<Vantor_Interstitial> Vantor_Interstitial::instance;
kvx::Ref<Vantor_Rewarded> Vantor_Rewarded::instance;

namespace {

// Tests presence only, so a key counts whatever value is stored under it. With no store the answer
// is false, which leaves the ads on.
bool has_key(kvx::Engine& engine, std::string_view key) {
    const kvx::Store* store = engine.services().store;
    return store && store->has_key(key);
}

// The keep-across-loads singleton step shared by the four ad objects: false for a duplicate,
// whose object is already on its way out.
template <class T>
bool claim_singleton(T& self, kvx::Ref<T>& slot) {
    if (slot) {
        // A taken slot means an earlier object survived from a previous load. The newcomer goes
        // and the slot stays untouched, so the existing subscriptions carry on.
        self.engine().destroy(self.object());
        return false;
    }
    self.engine().keep_across_loads(self.object());
    slot = self.engine().ref(self);
    return true;
}

// Clears the slot only for its holder. A duplicate is destroyed too, and without the comparison
// its end would empty the slot of the surviving object.
template <class T>
void release_singleton(const T& self, kvx::Ref<T>& slot) {
    if (slot.get() == &self) slot.reset();
}

// Subscribes a handler that reaches the behaviour only while it is alive.
template <class T, class F>
void listen(T& self, std::vector<kvx::AdSubscription>& subs, kvx::AdEvent event, F&& handler) {
    // Without an ad service nothing is subscribed, and the listener simply stays idle.
    kvx::AdService* ads = self.engine().services().ads;
    if (!ads) return;
    // The subscription is stored in the caller's vector and so lives as long as the behaviour. The
    // lambda holds a reference handle instead of a raw pointer and looks the object up again on
    // each callback.
    subs.push_back(ads->subscribe(
        event, [ref = self.engine().ref(self), handler](const kvx::AdCallback& callback) {
            if (T* alive = ref.get()) handler(*alive, callback);
        }));
}

// Subscribes a handler that only logs one fixed event. The name is captured as a bare pointer, so
// it must outlive the subscription; the callers here pass string literals.
template <class T>
void listen_log(T& self, std::vector<kvx::AdSubscription>& subs, kvx::AdEvent event,
                const char* analytics_event) {
    listen(self, subs, event, [analytics_event](T& alive, const kvx::AdCallback&) {
        LogAnalyticsEvent(alive.engine(), analytics_event);
    });
}

template <class T>
void listen_nothing(T& self, std::vector<kvx::AdSubscription>& subs, kvx::AdEvent event) {
    listen(self, subs, event, [](T&, const kvx::AdCallback&) {});
}

// Looks the hub up at the moment of the call, since each scene has its own. Without one the
// operation is skipped and an error is logged.
void call_hub(kvx::Engine& engine, void (GUI_Controller::*operation)()) {
    if (GUI_Controller* hub = GUI_Controller::Instance.get())
        (hub->*operation)();
    else
        engine.log().error("Vantor_Rewarded: no GUI_Controller in the scene to grant the reward");
}

}  // namespace

// --- VantorInit --------------------------------------------------------------------------------

void VantorInit::reset_statics() {
    Instance.reset();
}

void VantorInit::created() {
    // A duplicate stops here, so the service is not initialised again on a later load of the
    // scene.
    if (!claim_singleton(*this, Instance)) return;
    Initialize();
}

void VantorInit::destroyed() {
    release_singleton(*this, Instance);
}

void VantorInit::Initialize() {
    kvx::AdService* ads = engine().services().ads;
    if (!ads) return;
    // Rewarded videos are initialised before the key is looked at, so they work with UADS stored;
    // interstitials are left out in that case.
    ads->initialise(kvx::build_ad_app_key, {kvx::AdUnit::Rewarded});
    if (has_key(engine(), keys::UADS)) return;
    ads->initialise(kvx::build_ad_app_key, {kvx::AdUnit::Interstitial});
}

// --- Vantor_Banner -----------------------------------------------------------------------------

void Vantor_Banner::reset_statics() {
    instance.reset();
    firstLoad = false;
}

void Vantor_Banner::created() {
    claim_singleton(*this, instance);
}

void Vantor_Banner::destroyed() {
    release_singleton(*this, instance);
}

void Vantor_Banner::first_frame() {
    // A duplicate may still reach its first frame before its destruction takes effect. Without
    // this check it would request and subscribe a second time.
    if (instance.get() != this) return;
    if (has_key(engine(), keys::UADS)) return;
    LoadBanner();
    using E = kvx::AdEvent;
    listen(*this, subscriptions_, E::BannerLoaded,
           [](Vantor_Banner& b, const kvx::AdCallback&) { b.BannerAdLoadedEvent(); });
    listen_log(*this, subscriptions_, E::BannerLoadFailed, "ad_bannerFailed");
    listen_log(*this, subscriptions_, E::BannerClicked, "ad_bannerLeaving");
    listen_nothing(*this, subscriptions_, E::BannerScreenPresented);
    listen_nothing(*this, subscriptions_, E::BannerScreenDismissed);
    listen_nothing(*this, subscriptions_, E::BannerLeftApplication);
}

void Vantor_Banner::LoadBanner() {
    if (kvx::AdService* ads = engine().services().ads)
        ads->load_banner(kvx::BannerSize::Standard, kvx::BannerPosition::Top);
}

// Unlike the first request, this one also respects RCONF_NOBANNER_ADS.
void Vantor_Banner::LoadBannerAgain() {
    if (has_key(engine(), keys::RCONF_NOBANNER_ADS) || has_key(engine(), keys::UADS)) return;
    LoadBanner();
}

void Vantor_Banner::HideBanner() {
    if (kvx::AdService* ads = engine().services().ads) ads->hide_banner();
}

void Vantor_Banner::BannerAdLoadedEvent() {
    // The menu opens without a banner; the second hide catches one the service shows late.
    if (!firstLoad && engine().active_scene_index() == 0) {
        // Set only for a load that arrives in scene 0. If the first banner loads in scene 3, the
        // flag stays false and the next one loaded in the menu is still hidden.
        firstLoad = true;
        HideBanner();
        start_sequence(HideBannerWaiter());
    }
    // Catches a banner requested before one of the keys was stored, or by first_frame(), which
    // checks only UADS. The event below is logged for hidden banners as well.
    if (has_key(engine(), keys::RCONF_NOBANNER_ADS) || has_key(engine(), keys::UADS)) HideBanner();
    LogAnalyticsEvent(engine(), "ad_bannerOpened");
}

kvx::Sequence Vantor_Banner::HideBannerWaiter() {
    co_await kvx::wait(0.25);
    HideBanner();
}

const kvx::OperationTable* Vantor_Banner::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(Vantor_Banner, LoadBanner),
        KVX_OP(Vantor_Banner, LoadBannerAgain),
    };
    return &table;
}

// --- Vantor_Interstitial -----------------------------------------------------------------------

void Vantor_Interstitial::reset_statics() {
    instance.reset();
}

void Vantor_Interstitial::created() {
    claim_singleton(*this, instance);
}

void Vantor_Interstitial::destroyed() {
    release_singleton(*this, instance);
}

void Vantor_Interstitial::first_frame() {
    if (instance.get() != this) return;
    // Checked once, on the first frame: a key stored later does not end subscriptions already
    // made.
    if (has_key(engine(), keys::UADS) || has_key(engine(), keys::TempHideInterstitial)) return;
    using E = kvx::AdEvent;
    listen_nothing(*this, subscriptions_, E::InterstitialReady);
    listen_log(*this, subscriptions_, E::InterstitialLoadFailed, "ad_interstitialFailed");
    listen_nothing(*this, subscriptions_, E::InterstitialShowSucceeded);
    listen_log(*this, subscriptions_, E::InterstitialShowFailed, "ad_interstitialShowFailed");
    listen_log(*this, subscriptions_, E::InterstitialClicked, "ad_interstitialLeaving");
    listen_log(*this, subscriptions_, E::InterstitialOpened, "ad_interstitialOpened");
    listen_nothing(*this, subscriptions_, E::InterstitialClosed);
}

// --- Vantor_Rewarded ---------------------------------------------------------------------------

void Vantor_Rewarded::reset_statics() {
    instance.reset();
}

void Vantor_Rewarded::created() {
    claim_singleton(*this, instance);
}

void Vantor_Rewarded::destroyed() {
    release_singleton(*this, instance);
}

void Vantor_Rewarded::first_frame() {
    if (instance.get() != this) return;
    // Rewarded videos are never switched off, whatever the stored flags say.
    using E = kvx::AdEvent;
    listen_log(*this, subscriptions_, E::RewardedOpened, "ad_rewardedOpened");
    listen_nothing(*this, subscriptions_, E::RewardedClosed);
    listen_nothing(*this, subscriptions_, E::RewardedAvailabilityChanged);
    listen_nothing(*this, subscriptions_, E::RewardedStarted);
    listen_nothing(*this, subscriptions_, E::RewardedEnded);
    listen(*this, subscriptions_, E::RewardedRewarded,
           [](Vantor_Rewarded& r, const kvx::AdCallback&) { r.RewardedVideoAdRewardedEvent(); });
    listen_log(*this, subscriptions_, E::RewardedShowFailed, "ad_rewardedFailed");
    listen_log(*this, subscriptions_, E::RewardedClicked, "ad_rewardedLeaving");
}

void Vantor_Rewarded::RewardedVideoAdRewardedEvent() {
    kvx::Engine& e = engine();
    // The copy also keeps the separate tests below exclusive: at most one branch runs per
    // callback, and an unknown or empty name reaches only the general event at the end.
    const std::string reward = GUI_Controller::myRewardIs;  // a completion may not change it
    if (reward == "continue") {
        call_hub(e, &GUI_Controller::Watch_Rewarded_Video_Continue_Completed);
        LogAnalyticsEvent(e, "ad_rewardedReward_Continue");
        // In scene 5 a "continue" reward logs ad_rewardedReward_Continue, then
        // ad_rewardedReward_Continue_id_5, then ad_rewardedReward.
        LogAnalyticsEvent(
            e, "ad_rewardedReward_Continue_id_" + std::to_string(e.active_scene_index()));
    }
    if (reward == "kivexy") {
        call_hub(e, &GUI_Controller::Watch_Rewarded_Video_UnlockKivexy_Completed);
        LogAnalyticsEvent(e, "ad_rewardedReward_UnlockKivexy");
    }
    if (reward == "monster1") {
        call_hub(e, &GUI_Controller::Watch_Rewarded_Video_UnlockMonster1_Completed);
        LogAnalyticsEvent(e, "ad_rewardedReward_UnlockMonster1");
    }
    if (reward == "daily") {
        call_hub(e, &GUI_Controller::Watch_Rewarded_Video_Daily_Completed);
        LogAnalyticsEvent(e, "ad_rewardedReward_Daily");
    }
    LogAnalyticsEvent(e, "ad_rewardedReward");
}

// --- Helpers -----------------------------------------------------------------------------------

void Vantor_integration_helper::first_frame() {
    if (kvx::AdService* ads = engine().services().ads) {
        ads->validate_integration();
        ads->set_adapters_debug(true);
    }
}

void adsRemovedScript::first_frame() {
    // Depends on adRem, not on the UADS key used by the listeners. Each reference is tested by
    // itself, so a scene may set just one of them.
    if (!has_key(engine(), keys::adRem)) return;
    if (kvx::Object* o = pelgoAgent.get()) engine().destroy(*o);
    if (kvx::Object* o = pelgoListener.get()) engine().destroy(*o);
}
