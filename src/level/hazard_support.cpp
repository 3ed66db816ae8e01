/*
 * Finds and drives the player for the trigger behaviours, sends optional messages and turns
 * scenery. Both player helpers prefer the button controller and use the object from the contact as
 * the fallback, so callers pass both and need not check which is set.
 */
#include "level/hazard_support.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "player/CameraRelativeControl.h"

namespace level {

void send_unhandled(const kvx::Behaviour& sender, const kvx::Ref<kvx::Object>& target,
                    std::string_view message) {
    kvx::Object* o = target.get();
    if (o && sender.engine().send_message(*o, message, {}, kvx::Receiver::Optional)) return;
    sender.log().info(std::string(sender.class_name()) + ": \"" + std::string(message) +
                      "\" has no receiver");
}

kvx::CharacterMover* player_mover(const kvx::Ref<CameraRelativeControl>& control,
                                  const kvx::TriggerContact& contact) {
    if (const CameraRelativeControl* c = control.get()) {
        if (kvx::CharacterMover* m = c->character.get()) return m;
        if (kvx::CharacterMover* m = c->object().get<kvx::CharacterMover>()) return m;
    }
    // Also reached when the controller is set but yields no mover, and the result can still be
    // null, so callers must check it.
    if (kvx::Object* o = contact.other.get()) return o->get<kvx::CharacterMover>();
    return nullptr;
}

void stop_player(kvx::Engine& engine, const kvx::Ref<CameraRelativeControl>& control,
                 const kvx::TriggerContact& contact) {
    if (CameraRelativeControl* c = control.get()) {
        c->MoveStop();
        // A set controller ends the search, so the entering object gets no second stop message.
        return;
    }
    if (kvx::Object* o = contact.other.get())
        engine.send_message(*o, "MoveStop", {}, kvx::Receiver::Optional);
}

void turn_about_world_up(kvx::Object& object, float degrees) {
    // Multiplying spin on the left turns about the world axis; on the right it would follow the
    // object's tilt.
    const kvx::Quat spin = glm::angleAxis(glm::radians(degrees), kvx::Vec3(0.0f, 1.0f, 0.0f));
    // Normalised, so a long spin does not let rounding skew the rotation.
    object.set_rotation(glm::normalize(spin * object.rotation()));
}

}  // namespace level
