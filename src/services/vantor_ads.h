#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"
#include "platform/services/ads.h"

namespace kvx {
class Object;
}

// The game's bridge to the ad mediation service: one object initialises it, one object per ad
// kind listens to its callbacks. The four are singletons kept across scene loads; the copy a later
// menu load brings removes itself at once, so each callback is subscribed once per run. The
// subscriptions are members, so a destroyed listener can never be called back.

class VantorInit : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(VantorInit)
    static kvx::Ref<VantorInit> Instance;
    static void reset_statics();

    void created() override;
    void destroyed() override;
    void Initialize();
};

class Vantor_Banner : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(Vantor_Banner)
    static kvx::Ref<Vantor_Banner> instance;
    static bool firstLoad;  // the first banner seen in the menu has been hidden
    static void reset_statics();

    void created() override;
    void first_frame() override;
    void destroyed() override;
    const kvx::OperationTable* operations() const override;

    void LoadBanner();
    void LoadBannerAgain();
    void BannerAdLoadedEvent();
    kvx::Sequence HideBannerWaiter();

private:
    void HideBanner();
    std::vector<kvx::AdSubscription> subscriptions_;
};

class Vantor_Interstitial : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(Vantor_Interstitial)
    static kvx::Ref<Vantor_Interstitial> instance;
    static void reset_statics();

    void created() override;
    void first_frame() override;
    void destroyed() override;

private:
    std::vector<kvx::AdSubscription> subscriptions_;
};

class Vantor_Rewarded : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(Vantor_Rewarded)
    static kvx::Ref<Vantor_Rewarded> instance;
    static void reset_statics();

    void created() override;
    void first_frame() override;
    void destroyed() override;

    // The reward dispatch: grants what GUI_Controller::myRewardIs names.
    void RewardedVideoAdRewardedEvent();

private:
    std::vector<kvx::AdSubscription> subscriptions_;
};

// Diagnostic: has the service check its integration and log its adapters.
class Vantor_integration_helper : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(Vantor_integration_helper)
    void first_frame() override;
};

// With the ads removed, takes two of the scene's ad objects away.
class adsRemovedScript : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(adsRemovedScript)
    kvx::Ref<kvx::Object> pelgoAgent;
    kvx::Ref<kvx::Object> pelgoListener;
    void first_frame() override;
};

// Marks a scene object; does nothing itself.
class pelgo_interstitial : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(pelgo_interstitial)
};
