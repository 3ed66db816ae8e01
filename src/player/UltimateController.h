#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "player/player_support.h"

namespace kvx {
class CharacterMover;
class Joystick;
class Object;
}  // namespace kvx

// The level's joystick controller: every physics step it moves the player along the stick,
// relative to where the main camera looks, turns the visible model toward the stick, applies
// gravity and jumps, and tells the model's animation controllers "Move_Run", "Move_Stop" and
// "Move_Jump". It also runs three camera effects of its own: the step-back of the camera point
// while the stick is pulled back, the 180-degree turn-around and the top-down map view. The map
// view ends on exact world heights of the main camera, so that camera sits at the scene's root.
class UltimateController : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(UltimateController)

    static kvx::Ref<UltimateController> Instance;  // the controller created last
    // The map view is fully up. Kept for the whole run, also across scene loads.
    static bool mapUp;

    // A fresh launch: no controller, map view down.
    static void reset_statics();

    // The camera world height of the map view, and the camera point's stepped-back local z.
    static constexpr float MapCameraHeight = 70.0f;
    static constexpr float StepBackZ = -11.0f;

    // --- Scene configuration --------------------------------------------------------------------
    kvx::Ref<kvx::Object> playerObject;       // what the turn-around rotates
    kvx::Ref<kvx::Object> kivexCharObject;    // the visible model; its local yaw follows the stick
    kvx::Ref<kvx::Object> cameraDummyObj;     // the point the follow camera tracks
    kvx::Ref<kvx::CharacterMover> character;  // replaced on the first frame by the own mover
    float speed = 4.5f;
    float jumpSpeed = 8.0f;
    // The footsteps object (audioFootsteps): "AudioFootsteps" when a run starts on the ground,
    // "AudioFootstepsStop" when it stops, jumps or is frozen. May be left unset.
    kvx::Ref<kvx::Object> _musicSwitcherWalk;

    // --- State ----------------------------------------------------------------------------------
    kvx::Vec2 moveJoyPosition{0.0f};
    kvx::Vec3 velocity{0.0f};  // jump and fall
    bool moveForward = false;

    kvx::Ref<kvx::Object> mainCamera;
    kvx::Vec3 cameraForward{0.0f};
    kvx::Vec3 movement2{0.0f};
    bool stopStopFunction = false;
    bool enable180degree = false;
    float maxX = 90.0f;
    bool isTurning = false;
    bool turned = false;
    bool isTurningMap = false;
    float saveCamXrot = 0.0f;
    float saveCamYpos = 0.0f;
    float camHeight = 0.0f;
    float cameraDummyZpos = 0.0f;
    bool cameraStepBack = false;
    bool stopMovingPopup = false;

    void created() override;
    void first_frame() override;
    void physics_step() override;
    void destroyed() override;

    void MoveUp();
    void MoveStop();
    void MoveJump();
    void Turn180degreeButtonIE();
    void Turn180degreeButton();
    void Turn180degree();
    void MapEnableBool();
    void MapEnable();
    void StopMoveBecausePopup();
    void StartMoveBecausePopup();
    // A hint that stops the player: the stick moves nothing until it is let go and pressed
    // again, or until `hint` (when given) closes.
    void HoldUntilStickReleased(const kvx::Ref<kvx::Object>& hint = {});
    bool holding() const { return holding_; }

    const kvx::OperationTable* operations() const override;

private:
    // The steps of one physics step, in order.
    void ReadStick();
    void StickMovement(kvx::Object& camera, float dt);
    void FaceForward(float x, float dt);
    void FaceBackward(float x, float y, float dt);
    void ApplyGravityAndMove(float dt);

    bool Grounded() const;
    void Broadcast(const char* message);
    void Footsteps(bool on);
    void ReleaseHold(bool stick_centred);
    // The flattened direction the camera looks along; looking straight down, where its up
    // vector points.
    static kvx::Vec3 GroundForward(const kvx::Object& camera);

    kvx::Ref<kvx::Joystick> stick_;  // the "Movement" joystick, found by name
    float turnLeft_ = 0.0f;          // degrees of the turn-around still to go
    bool footsteps_ = false;         // "AudioFootsteps" sent and not yet stopped
    bool holding_ = false;
    bool holdHasHint_ = false;
    kvx::Ref<kvx::Object> holdHint_;
    player::RequiredRefs refs_;
};
