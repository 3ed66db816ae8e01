#pragma once

#include <string_view>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace kvx {
class Behaviour;
class CharacterMover;
class Engine;
class Object;
struct TriggerContact;
}  // namespace kvx
class CameraRelativeControl;

// Pieces the hazards and the scenery share.
namespace level {

// Sends a message by name that may have no handler. When nobody takes it (or the target is not
// set), one info line says so, as the engine's send reports a missing receiver, and nothing else
// happens.
void send_unhandled(const kvx::Behaviour& sender, const kvx::Ref<kvx::Object>& target,
                    std::string_view message);

// The player's character mover: the controller's own when it is set, else the one on the object
// that entered the trigger (the active character in a level scene).
kvx::CharacterMover* player_mover(const kvx::Ref<CameraRelativeControl>& control,
                                  const kvx::TriggerContact& contact);

// Stops the player (only while it stands on the ground, as the controllers do): through the
// button controller when it is set, else through whichever controller the entering object has.
void stop_player(kvx::Engine& engine, const kvx::Ref<CameraRelativeControl>& control,
                 const kvx::TriggerContact& contact);

// Turns an object about the world up axis, whatever its own tilt.
void turn_about_world_up(kvx::Object& object, float degrees);

}  // namespace level
