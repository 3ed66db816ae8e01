#include "level/level_support.h"

#include <algorithm>

#include "audio/AndroidNativeSound.h"
#include "platform/core/engine.h"

namespace level {

void RequiredRefs::set_active(const kvx::Behaviour& owner, const kvx::Ref<kvx::Object>& ref,
                              bool on, std::string_view field) {
    if (kvx::Object* o = get(owner, ref, field)) o->set_active(on);
}

void RequiredRefs::report(const kvx::Behaviour& owner, std::string_view field) {
    if (std::find(reported_.begin(), reported_.end(), field) != reported_.end()) return;
    reported_.emplace_back(field);
    owner.log().error(std::string(owner.class_name()) + ": " + std::string(field) + " is not set");
}

void play(void (AndroidNativeSound::*effect)()) {
    if (AndroidNativeSound* sound = AndroidNativeSound::Instance.get()) (sound->*effect)();
}

void message_class(kvx::Engine& engine, std::string_view class_name, std::string_view message) {
    if (kvx::Behaviour* target = engine.find_behaviour(class_name))
        engine.send_message(target->object(), message, {}, kvx::Receiver::Optional);
}

}  // namespace level
