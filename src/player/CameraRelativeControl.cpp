/*
 * Moves the player in answer to button calls. The Move methods, offered by name through
 * operations, change flags, facing or velocity and send messages; frame then turns that state into
 * one displacement for the mover and clears the turn flags. Every Move method returns at once
 * unless the mover is grounded, so calls made in mid-air are dropped. first_frame has to find the
 * mover first: without it frame does nothing and Grounded is false.
 */
#include "player/CameraRelativeControl.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "player/player_support.h"

namespace {

// Degrees per second of a held turn button.
constexpr float kTurnRate = 180.0f;

// Multiplying on the left turns about the fixed y axis, not the object's own, possibly tilted,
// one.
void turn_about_up(kvx::Object& o, float degrees) {
    o.set_rotation(kvx::quat_from_euler(kvx::Vec3(0.0f, degrees, 0.0f)) * o.rotation());
}

}  // namespace

void CameraRelativeControl::first_frame() {
    isMovementEnabled = true;
    character = object().get_ref<kvx::CharacterMover>();
    if (!character) log().error("CameraRelativeControl: the player object has no character mover");
    // Only the position is taken, so the object keeps its rotation; with no spawn object it stays
    // where it is.
    if (const kvx::Object* spawn = engine().find_object("PlayerSpawn"))
        object().set_position(spawn->position());
}

void CameraRelativeControl::frame() {
    kvx::CharacterMover* mover = character.get();
    if (!mover) return;
    const float dt = engine().time().delta_time;
    kvx::Vec3 displacement(0.0f);
    if (moveForward && isMovementEnabled) displacement = object().forward() * speed;
    velocity.y += player::Gravity.y * dt;
    // Until here `displacement` is a speed; multiplying by dt makes it a distance. Gravity enters
    // twice, accumulated in `velocity` and again as a constant term that does not depend on the
    // time spent falling.
    displacement = (displacement + velocity + player::Gravity) * dt;
    mover->move(displacement);
    // Tested after the move, so landing clears the fall speed and a jump's carried motion in the
    // same frame.
    if (mover->grounded()) velocity = kvx::Vec3(0.0f);

    // A turn button turns the character for one frame per call.
    if (go_right) {
        // A frame of 0.02 s turns 3.6 degrees. If both turn flags are set, the two turns cancel
        // out.
        turn_about_up(object(), kTurnRate * dt);
        go_right = false;
    }
    if (go_left) {
        turn_about_up(object(), -kTurnRate * dt);
        go_left = false;
    }
}

bool CameraRelativeControl::Grounded() const {
    const kvx::CharacterMover* mover = character.get();
    return mover && mover->grounded();
}

void CameraRelativeControl::Broadcast(const char* message) {
    engine().broadcast_message(object(), message, {}, kvx::Receiver::Required);
}

void CameraRelativeControl::Footsteps(const char* message) {
    if (kvx::Object* walk = KVX_REQUIRED(refs_, _musicSwitcherWalk)) {
        engine().send_message(*walk, message, {}, kvx::Receiver::Required);
        return;
    }
    // A receiver is required: with no footsteps object each send is still reported.
    log().error("Message \"" + std::string(message) + "\" has no receiver");
}

void CameraRelativeControl::MoveUp() {
    if (!Grounded()) return;
    Footsteps("AudioFootsteps");
    moveForward = true;
    Broadcast("Move_Run");
}

void CameraRelativeControl::MoveLeft() {
    if (!Grounded()) return;
    go_left = true;
    // MoveUp and MoveDown leave run_anim false, so the first side turn of a run sends Move_Run
    // once more; later turns stay quiet until MoveStop resets the flag.
    if (!run_anim && moveForward) {
        run_anim = true;
        Broadcast("Move_Run");
    }
}

void CameraRelativeControl::MoveRight() {
    if (!Grounded()) return;
    go_right = true;
    if (!run_anim && moveForward) {
        run_anim = true;
        Broadcast("Move_Run");
    }
}

void CameraRelativeControl::MoveDown() {
    if (!Grounded()) return;
    Footsteps("AudioFootsteps");
    // The half turn is made at once, unlike the side turns, which wait for frame.
    turn_about_up(object(), 180.0f);
    Broadcast("Move_Run");
    moveForward = true;
}

void CameraRelativeControl::MoveStop() {
    if (!Grounded()) return;
    Footsteps("AudioFootstepsStop");
    Broadcast("Move_Stop");
    moveForward = false;
    run_anim = false;
    go_right = false;
    go_left = false;
}

void CameraRelativeControl::MoveJump() {
    if (!Grounded()) return;
    Footsteps("AudioFootstepsStop");
    Broadcast("Move_Jump");
    // Grounded has just shown that the mover exists, so `character` can be dereferenced.
    const kvx::Vec3 carried = character->velocity();
    // The carried horizontal velocity adds to the forward motion until the next grounded frame.
    velocity = kvx::Vec3(carried.x, jumpSpeed, carried.z);
}

const kvx::OperationTable* CameraRelativeControl::operations() const {
    using C = CameraRelativeControl;
    // Built on the first call and shared by all instances, so the returned pointer stays valid.
    static const kvx::OperationTable table{
        KVX_OP(C, MoveUp),   KVX_OP(C, MoveLeft), KVX_OP(C, MoveRight),
        KVX_OP(C, MoveDown), KVX_OP(C, MoveStop), KVX_OP(C, MoveJump),
    };
    return &table;
}
