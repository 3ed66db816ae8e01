#include "level/currency_pickups.h"

#include <glm/gtc/quaternion.hpp>

#include "audio/AndroidNativeSound.h"
#include "platform/core/engine.h"
#include "shell/GUI_Controller.h"

void CurrencyPickup::frame() {
    // About the world up axis, in world space, whatever the pick-up's own tilt.
    const float degrees = kDegreesPerSecond * engine().time().delta_time;
    const kvx::Quat spin = glm::angleAxis(glm::radians(degrees), kvx::Vec3(0.0f, 1.0f, 0.0f));
    // Normalised, so hours of spinning do not let rounding skew the rotation.
    object().set_rotation(glm::normalize(spin * object().rotation()));
}

void CurrencyPickup::trigger_enter(const kvx::TriggerContact& other) {
    if (other.tag != "Player" || pickedUp_) return;
    pickedUp_ = true;
    currency_.count();
    PlaySoundEffect(currency_.sound);
    if (kvx::Object* effect = KVX_REQUIRED(refs_, effectGem)) {
        effect->set_active(false);
        effect->set_active(true);
    }
    engine().destroy(object());
}

GemCounter::GemCounter()
    : CurrencyPickup({&GUI_Controller::UpdateScore, &AndroidNativeSound::Item_Pickup}) {}

FlowersCounter::FlowersCounter()
    : CurrencyPickup({&GUI_Controller::UpdateScoreFlowers, &AndroidNativeSound::Item_Pickup}) {}

MushroomsCounter::MushroomsCounter()
    : CurrencyPickup(
          {&GUI_Controller::UpdateScoreMushrooms, &AndroidNativeSound::Item_Pickup_Cemetery}) {}
