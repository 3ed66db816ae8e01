#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"

namespace kvx {
class Engine;
class Object;
}  // namespace kvx
class AndroidNativeSound;

// Small pieces the level behaviours share: scene references that must be set, sounds, calls to
// collaborators found by class name, and 32-bit arithmetic that wraps instead of overflowing.
namespace level {

using kvx::RequiredRefs;

// Sends a message to the object of the first live behaviour of that class, when there is one:
// for collaborators whose subsystem may not be in the scene (the music, the player controller).
void message_class(kvx::Engine& engine, std::string_view class_name, std::string_view message);

// Season 4 (ids 25 to 32) plays the cemetery variants; the unsigned test takes any id.
constexpr bool is_cemetery_season(int32_t level_id) {
    return static_cast<uint32_t>(level_id) - 25u < 8u;
}

}  // namespace level
