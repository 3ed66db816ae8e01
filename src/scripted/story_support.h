#pragma once

#include <string_view>

#include "platform/core/handle.h"

namespace kvx {
class Behaviour;
class Engine;
class Object;
class Store;
}  // namespace kvx
class CameraRelativeControl;

namespace keys {
struct Flag;
}

// Small pieces the tutorial, the cutscenes and the enemy triggers share.
namespace story {

// Whether the flag is in the store (a game without a store reads every flag as absent).
bool has_flag(kvx::Engine& engine, std::string_view key);
// Writes the flag's code; without a store nothing is written.
void write_flag(kvx::Engine& engine, const keys::Flag& flag);

// Stops the player if it stands on the ground: through the button controller when it is set,
// else through whichever controller the active player object carries. The joystick controller
// then holds the player until the stick is let go and pressed again, or until `hint` (the panel
// that stopped him, when given) closes: a thumb still on the stick does not walk on.
void stop_player(kvx::Engine& engine, const kvx::Ref<CameraRelativeControl>& control,
                 const kvx::Ref<kvx::Object>& hint = {});

// Shows or hides a scene object that may be unset (silent when it is).
void set_active(const kvx::Ref<kvx::Object>& object, bool on);

// Sends a message by name that may have no receiver.
void send_optional(kvx::Engine& engine, const kvx::Ref<kvx::Object>& target,
                   std::string_view message);

}  // namespace story
