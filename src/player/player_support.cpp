#include "player/player_support.h"

#include <algorithm>

#include "audio/AndroidNativeSound.h"
#include "platform/core/log.h"

namespace player {

void play(void (AndroidNativeSound::*effect)()) {
    if (AndroidNativeSound* sound = AndroidNativeSound::Instance.get()) (sound->*effect)();
}

kvx::Vec3 normalized_or_zero(const kvx::Vec3& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : kvx::Vec3(0.0f);
}

void RequiredRefs::report(const kvx::Behaviour& owner, std::string_view field) {
    if (std::find(reported_.begin(), reported_.end(), field) != reported_.end()) return;
    reported_.emplace_back(field);
    owner.log().error(std::string(owner.class_name()) + ": " + std::string(field) + " is not set");
}

}  // namespace player
