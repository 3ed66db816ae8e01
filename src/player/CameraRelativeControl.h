#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/required_refs.h"

namespace kvx {
class CharacterMover;
class Object;
}  // namespace kvx

// The button controller: the character walks forward along its own facing under the on-screen
// buttons (forward, turn left, turn right, turn around, stop, jump) and drives the footsteps
// sound. Trigger scripts halt the player through its MoveStop. Every message it sends must find
// a receiver; one that does not is an error line in the developer log.
class CameraRelativeControl : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(CameraRelativeControl)

    // --- Scene configuration --------------------------------------------------------------------
    kvx::Ref<kvx::Object> _musicSwitcherWalk;  // the footsteps audio object
    float speed = 4.5f;
    float jumpSpeed = 8.0f;
    kvx::Ref<kvx::CharacterMover> character;  // replaced on the first frame by the own mover

    // --- State ----------------------------------------------------------------------------------
    kvx::Vec3 velocity{0.0f};
    bool moveForward = false;
    bool go_left = false;
    bool go_right = false;
    bool run_anim = false;
    bool isMovementEnabled = true;

    void first_frame() override;
    void frame() override;

    void MoveUp();
    void MoveLeft();
    void MoveRight();
    void MoveDown();
    void MoveStop();
    void MoveJump();

    const kvx::OperationTable* operations() const override;

private:
    bool Grounded() const;
    void Broadcast(const char* message);
    void Footsteps(const char* message);

    kvx::RequiredRefs refs_;
};
