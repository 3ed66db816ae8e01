/*
 * Looks the target up by class name on every call, so callers hold no reference that could go
 * stale.
 */
#include "level/level_support.h"

#include <algorithm>

#include "audio/AndroidNativeSound.h"
#include "platform/core/engine.h"

namespace level {

void message_class(kvx::Engine& engine, std::string_view class_name, std::string_view message) {
    if (kvx::Behaviour* target = engine.find_behaviour(class_name))
        engine.send_message(target->object(), message, {}, kvx::Receiver::Optional);
}

}  // namespace level
