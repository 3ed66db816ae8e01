#pragma once

#include "level/level_support.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kvx {
class Object;
}

// Coin, flower and mushroom pick-ups: spin until the player touches them, then count, sound,
// replay their effect and vanish. The three classes differ only in what they count and the sound.
class CurrencyPickup : public kvx::Behaviour {
public:
    static constexpr float kDegreesPerSecond = 55.0f;

    kvx::Ref<kvx::Object> effectGem;  // the pick-up effect; keep it outside the pick-up itself

    void frame() override;
    void trigger_enter(const kvx::TriggerContact& other) override;

    bool picked_up() const { return pickedUp_; }

protected:
    struct Currency {
        void (*count)();                      // the counter operation on GUI_Controller
        void (AndroidNativeSound::*sound)();  // the pick-up sound
    };
    explicit CurrencyPickup(const Currency& currency) : currency_(currency) {}

private:
    Currency currency_;
    // The pick-up leaves the scene only at the end of the frame; until then a second collider of
    // the player (or another contact in a later step of the same frame) must not count it again.
    bool pickedUp_ = false;
    level::RequiredRefs refs_;
};

// A coin: counts into GUI_Controller::score.
class GemCounter : public CurrencyPickup {
public:
    KVX_BEHAVIOUR(GemCounter)
    GemCounter();
};

// A flower: counts into GUI_Controller::scoreFlowers.
class FlowersCounter : public CurrencyPickup {
public:
    KVX_BEHAVIOUR(FlowersCounter)
    FlowersCounter();
};

// A mushroom: counts into GUI_Controller::scoreMushrooms, with the cemetery pick-up sound.
class MushroomsCounter : public CurrencyPickup {
public:
    KVX_BEHAVIOUR(MushroomsCounter)
    MushroomsCounter();
};
