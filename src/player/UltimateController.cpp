#include "player/UltimateController.h"

#include <algorithm>

#include "audio/AndroidNativeSound.h"
#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/render/camera.h"
#include "platform/ui/joystick.h"

kvx::Ref<UltimateController> UltimateController::Instance;
bool UltimateController::mapUp = false;

namespace {

constexpr const char* kNoMainCamera =
    "Camera needs to be tagged as 'MainCamera' in order for the character controller to work "
    "correctly. Please assign the player's camera as the main camera.";

// Degrees per second of the turn-around, and degrees (or world units) per second of the map view.
constexpr float kTurnRate = 400.0f;
constexpr float kMapRate = 500.0f;
// World units per second of the camera point's step-back slide.
constexpr float kStepBackRate = 5.0f;

}  // namespace

void UltimateController::reset_statics() {
    Instance.reset();
    mapUp = false;
}

void UltimateController::created() {
    Instance = engine().ref(*this);
}

void UltimateController::destroyed() {
    if (Instance.get() == this) Instance.reset();
}

void UltimateController::first_frame() {
    moveForward = true;
    character = object().get_ref<kvx::CharacterMover>();
    if (!character) log().error("UltimateController: the player object has no character mover");
    kvx::Camera* camera = kvx::main_camera(engine());
    if (!camera) {
        log().error(kNoMainCamera);
        return;
    }
    kvx::Object& cam = camera->object();
    mainCamera = cam.ref();
    saveCamXrot = cam.euler().x;
    saveCamYpos = cam.position().y;
    camHeight = MapCameraHeight;
    if (kvx::Object* dummy = KVX_REQUIRED(refs_, cameraDummyObj))
        cameraDummyZpos = dummy->local_position().z;
}

// --- The physics step --------------------------------------------------------------------------

void UltimateController::physics_step() {
    // Without a main camera (reported on the first frame) or a mover the controller stays inert.
    kvx::Object* camera = mainCamera.get();
    if (!camera || !character) return;
    const float dt = engine().time().fixed_delta_time;

    ReadStick();
    const auto centred = [](const kvx::Vec2& s) { return s.x * s.x + s.y * s.y < 1e-10f; };
    if (holding_) ReleaseHold(centred(moveJoyPosition));
    if (holding_) moveJoyPosition = kvx::Vec2(0.0f);
    const kvx::Vec2 stick = moveJoyPosition;
    if (!centred(stick)) {
        cameraForward = GroundForward(*camera);
        moveForward = true;
        MoveUp();
    } else {
        MoveStop();
    }

    movement2 = kvx::Vec3(0.0f);
    if (moveForward && !stopMovingPopup) StickMovement(*camera, dt);

    ApplyGravityAndMove(dt);
    Turn180degreeButton();
    MapEnable();
}

kvx::Vec3 UltimateController::GroundForward(const kvx::Object& camera) {
    constexpr kvx::Vec3 flat(1.0f, 0.0f, 1.0f);
    const kvx::Vec3 forward = camera.forward() * flat;
    // Straight down, the flattened forward is a rounding error (about 1e-7): the top of the
    // picture is then the way ahead.
    if (glm::length(forward) > 1e-3f) return player::normalized_or_zero(forward);
    return player::normalized_or_zero(camera.up() * flat);
}

void UltimateController::ReadStick() {
    // Found by its name, then kept while it lives: a hidden stick reads (0, 0) or its override,
    // as a fresh search would, without a search of the scene in every step.
    kvx::Joystick* stick = stick_.get();
    if (!stick) {
        stick = kvx::find_joystick(engine(), "Movement");
        if (stick) stick_ = engine().ref(*stick);
    }
    moveJoyPosition = stick ? stick->value() : kvx::Vec2(0.0f);
}

void UltimateController::StickMovement(kvx::Object& camera, float dt) {
    const float x = moveJoyPosition.x;
    const float y = moveJoyPosition.y;
    // The camera's right vector as it comes: a rolled camera gives a tilted, shorter sideways
    // step.
    movement2 = (y * cameraForward + x * camera.right()) * speed;
    // In double precision: a stick at exactly -0.1f is just below -0.1 and counts as backward.
    if (static_cast<double>(y) >= -0.1) FaceForward(x, dt);
    if (static_cast<double>(y) < -0.1) FaceBackward(x, y, dt);
}

void UltimateController::FaceForward(float x, float dt) {
    if (kvx::Object* model = KVX_REQUIRED(refs_, kivexCharObject))
        model->set_local_euler(kvx::Vec3(0.0f, maxX * x, 0.0f));
    if (!cameraStepBack) return;
    kvx::Object* dummy = KVX_REQUIRED(refs_, cameraDummyObj);
    if (!dummy) return;
    const kvx::Vec3 p = dummy->local_position();
    dummy->set_local_position(
        kvx::move_towards(p, kvx::Vec3(p.x, p.y, cameraDummyZpos), kStepBackRate * dt));
    if (dummy->local_position().z == cameraDummyZpos) cameraStepBack = false;
}

void UltimateController::FaceBackward(float x, float y, float dt) {
    // Straight back faces the model at 180 degrees, right-back at 90, left-back at 270.
    if (kvx::Object* model = KVX_REQUIRED(refs_, kivexCharObject))
        model->set_local_euler(kvx::Vec3(0.0f, (1.0f - x) * 90.0f + 90.0f, 0.0f));
    if (!(y <= -0.25f) || cameraStepBack) return;
    kvx::Object* dummy = KVX_REQUIRED(refs_, cameraDummyObj);
    if (!dummy) return;
    const kvx::Vec3 p = dummy->local_position();
    dummy->set_local_position(
        kvx::move_towards(p, kvx::Vec3(p.x, p.y, StepBackZ), kStepBackRate * dt));
    if (dummy->local_position().z == StepBackZ) cameraStepBack = true;
}

void UltimateController::ApplyGravityAndMove(float dt) {
    velocity.y += player::Gravity.y * dt;
    // Gravity enters twice: once accumulated in the velocity, once as a constant downward speed
    // that keeps the mover pressed to the ground while walking.
    movement2 = (movement2 + velocity + player::Gravity) * dt;
    character->move(movement2);
    if (character->grounded()) velocity = kvx::Vec3(0.0f);
}

bool UltimateController::Grounded() const {
    const kvx::CharacterMover* mover = character.get();
    return mover && mover->grounded();
}

void UltimateController::Broadcast(const char* message) {
    // The animation controller may be missing (a character without one): not an error.
    engine().broadcast_message(object(), message, {}, kvx::Receiver::Optional);
}

// --- Movement messages -------------------------------------------------------------------------

void UltimateController::MoveUp() {
    if (!Grounded() || !moveForward || stopMovingPopup) return;
    stopStopFunction = false;
    Broadcast("Move_Run");
    // Not in the step a jump leaves the ground (still grounded from the last move).
    if (velocity.y <= 0.0f) Footsteps(true);
}

void UltimateController::MoveStop() {
    if (stopStopFunction || !Grounded()) return;
    Broadcast("Move_Stop");
    Footsteps(false);
    moveForward = false;
    stopStopFunction = true;
}

void UltimateController::MoveJump() {
    PlaySoundEffect(&AndroidNativeSound::Jump_Sound);
    if (!Grounded()) return;
    Broadcast("Move_Jump");
    Footsteps(false);
    velocity.y = jumpSpeed;
}

void UltimateController::Footsteps(bool on) {
    // Once at each start and stop: a start while the loop plays would restart it.
    if (footsteps_ == on) return;
    footsteps_ = on;
    if (kvx::Object* walk = _musicSwitcherWalk.get())
        engine().send_message(*walk, on ? "AudioFootsteps" : "AudioFootstepsStop", {},
                              kvx::Receiver::Optional);
}

// --- Turn-around -------------------------------------------------------------------------------

void UltimateController::Turn180degreeButtonIE() {
    if (!isTurning) turnLeft_ = 180.0f;
    isTurning = true;
    PlaySoundEffect(&AndroidNativeSound::Menu_Plop);
}

void UltimateController::Turn180degreeButton() {
    if (!isTurning) return;
    kvx::Object* camera = mainCamera.get();
    kvx::Object* turning = KVX_REQUIRED(refs_, playerObject);
    if (!camera || !turning) return;
    // Half a turn from wherever the player faces, player and camera together about the world's
    // up axis, so the camera keeps its pitch.
    const float step = std::min(kTurnRate * engine().time().fixed_delta_time, turnLeft_);
    const kvx::Quat by = glm::angleAxis(glm::radians(step), kvx::Vec3(0.0f, 1.0f, 0.0f));
    turning->set_rotation(by * turning->rotation());
    camera->set_rotation(by * camera->rotation());
    turnLeft_ -= step;
    if (turnLeft_ <= 0.0f) {
        isTurning = false;
        turned = !turned;
    }
}

void UltimateController::Turn180degree() {
    if (!(moveJoyPosition.y < -0.6f) || enable180degree) return;
    const kvx::Quat half_turn = kvx::quat_from_euler(kvx::Vec3(0.0f, 180.0f, 0.0f));
    if (kvx::Object* turning = KVX_REQUIRED(refs_, playerObject))
        turning->set_rotation(half_turn * turning->rotation());
    if (kvx::Object* camera = mainCamera.get())
        camera->set_rotation(half_turn * camera->rotation());
    enable180degree = true;
}

// --- Map view ----------------------------------------------------------------------------------

void UltimateController::MapEnableBool() {
    isTurningMap = true;
}

void UltimateController::MapEnable() {
    if (!isTurningMap) return;
    kvx::Object* camera = mainCamera.get();
    if (!camera) return;
    const float step = kMapRate * engine().time().fixed_delta_time;
    const kvx::Vec3 e = camera->euler();
    const kvx::Vec3 p = camera->position();
    if (!mapUp) {
        camera->set_euler(kvx::move_towards(e, kvx::Vec3(90.0f, e.y, e.z), step));
        camera->set_position(kvx::move_towards(p, kvx::Vec3(p.x, camHeight, p.z), step));
        if (camera->position().y == MapCameraHeight) {
            mapUp = true;
            isTurningMap = false;
        }
    } else {
        camera->set_euler(kvx::move_towards(e, kvx::Vec3(saveCamXrot, e.y, e.z), step));
        camera->set_position(kvx::move_towards(p, kvx::Vec3(p.x, saveCamYpos, p.z), step));
        if (camera->position().y == saveCamYpos) {
            mapUp = false;
            isTurningMap = false;
        }
    }
}

// --- Freeze ------------------------------------------------------------------------------------

void UltimateController::StopMoveBecausePopup() {
    stopMovingPopup = true;
    Footsteps(false);
}

void UltimateController::HoldUntilStickReleased(const kvx::Ref<kvx::Object>& hint) {
    holding_ = true;
    holdHint_ = hint;
    holdHasHint_ = static_cast<bool>(hint);
    MoveStop();  // halts now, as a hand let go would (on the ground, once per halt)
}

void UltimateController::ReleaseHold(bool stick_centred) {
    const kvx::Object* hint = holdHint_.get();
    const bool hint_closed = holdHasHint_ && (!hint || !hint->active_in_hierarchy());
    if (stick_centred || hint_closed) {
        holding_ = false;
        holdHint_.reset();
    }
}

void UltimateController::StartMoveBecausePopup() {
    stopMovingPopup = false;
}

const kvx::OperationTable* UltimateController::operations() const {
    using U = UltimateController;
    static const kvx::OperationTable table{
        KVX_OP(U, MoveUp),
        KVX_OP(U, MoveStop),
        KVX_OP(U, MoveJump),
        KVX_OP(U, Turn180degreeButtonIE),
        KVX_OP(U, Turn180degreeButton),
        KVX_OP(U, Turn180degree),
        KVX_OP(U, MapEnableBool),
        KVX_OP(U, MapEnable),
        KVX_OP(U, StopMoveBecausePopup),
        KVX_OP(U, StartMoveBecausePopup),
    };
    return &table;
}
