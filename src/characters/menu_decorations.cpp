/*
 * Starts the menu models' animations on their first frame and moves two of the models frame by
 * frame. The classes share no state: each works on its own references. For the walker, the trigger
 * callback only changes the goal, and the next frame's step heads there.
 */
#include "characters/menu_decorations.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"

void animationKivexMenu::first_frame() {
    kvx::ClipPlayer* player = KVX_REQUIRED(refs_, anim);
    if (!player) return;
    player->play("idle", kvx::PlayMode::StopAll);
    player->set_wrap("idle", kvx::WrapMode::Loop);
}

void elephantMenuMove::first_frame() {
    if (kvx::Animator* animator = KVX_REQUIRED(refs_, character_animator_elephant))
        animator->set_trigger("_Run_");
}

void owlMenuMove::first_frame() {
    if (kvx::Animator* animator = KVX_REQUIRED(refs_, character_animator))
        animator->set_trigger("fly");
}

void moveMenuKivex::frame() {
    kvx::Object* goal = KVX_REQUIRED(refs_, target);
    if (!goal) return;
    kvx::Object& self = object();
    // Scaled by frame time so the pace does not depend on the frame rate: speed 2 in a 0.02 s
    // frame gives a step of 0.04 units.
    const float step = speed * engine().time().delta_time;
    self.set_position(kvx::move_towards(self.position(), goal->position(), step));
    // Standing on the target there is no direction to face: the model keeps its heading.
    const kvx::Vec3 to_goal = goal->position() - self.position();
    // The limit is on the squared distance, so it stands for 0.00001 units.
    if (glm::dot(to_goal, to_goal) > 1e-10f) self.set_rotation(kvx::look_rotation(to_goal));
}

// Touching one marker sends the model to the other; any other tag leaves the target alone.
void moveMenuKivex::trigger_enter(const kvx::TriggerContact& other) {
    if (other.tag == "MoveLeftTarget") {
        target = targetRight;
    } else if (other.tag == "MoveRightTarget") {
        target = targetLeft;
    }
}

void rotateCharacter::frame() {
    // At 20 degrees per second a 0.05 s frame turns the model by 1 degree.
    const float degrees = kDegreesPerSecond * engine().time().delta_time;
    const kvx::Quat turn = glm::angleAxis(glm::radians(degrees), kvx::Vec3(0.0f, 1.0f, 0.0f));
    // About its own up axis; normalised so hours of turning do not let rounding skew it.
    object().set_local_rotation(glm::normalize(object().local_rotation() * turn));
}
