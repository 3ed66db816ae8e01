#pragma once

#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace kvx {
class Button;
class CharacterMover;
class Engine;
class Joystick;
class Object;
}  // namespace kvx
class UltimateController;
class SmoothFollowK3;
class mapCam;

// The player's pieces of a level scene: the player object with its mover and joystick
// controller, the follow camera, the on-screen controls and the separate map camera. Build the
// player first, then the camera (so that, within a physics step, the camera follows where the
// player has just moved to), then the controls and the map camera.
namespace content {

// --- The player --------------------------------------------------------------------------------

struct PlayerRigOptions {
    std::string name = "Player";
    float speed = 4.5f;
    // With the project's gravity a jump of 8 would not lift the character (gravity counts twice
    // in a step); 14 gives a hop of about 0.9 m.
    float jumpSpeed = 14.0f;
    // Where the follow camera sits, behind and above the character (local to the player).
    kvx::Vec3 cameraPoint{0.0f, 4.0f, -7.0f};
    float radius = 0.4f;
    float height = 1.8f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;
};

struct PlayerRig {
    kvx::Ref<kvx::Object> player;       // tagged "Player"; the turn-around rotates it
    kvx::Ref<kvx::Object> model;        // "model": the character model goes under it
    kvx::Ref<kvx::Object> cameraDummy;  // "cameraDummyObj"
    kvx::Ref<kvx::CharacterMover> mover;
    kvx::Ref<UltimateController> controller;
};

// The player object at `position` (its feet) facing `yaw_degrees`, under `parent` (may be null).
PlayerRig build_player_rig(kvx::Engine& engine, kvx::Object* parent, const kvx::Vec3& position,
                           float yaw_degrees, const PlayerRigOptions& options = {});

// --- The follow camera -------------------------------------------------------------------------

struct FollowCameraOptions {
    // An existing camera object to use (the scene's "MainCamera"); null makes a new one. It gets
    // the tag, a kvx::Camera if it lacks one, and the follow behaviour.
    kvx::Object* camera = nullptr;
    float pitch = 20.0f;  // degrees, looking down at the character
    float dampTime = 0.15f;
    // A disabled kvx::CameraShake for the level exit's earthquake, unless it has one already.
    bool shake = true;
};

// The "MainCamera", placed on `target` (the rig's camera point) and easing after it.
kvx::Object& build_follow_camera(kvx::Engine& engine, kvx::Object& target,
                                 const FollowCameraOptions& options = {});

// --- The on-screen controls --------------------------------------------------------------------

struct PlayerControlsOptions {
    bool jumpButton = true;
    // The map button raises the controller's top-down view; false leaves it unbound for the
    // separate map camera (build_map_camera binds it).
    bool mapButtonRaisesView = true;
    // The scene's button list says what the buttons do (a level scene): they are made unbound,
    // and build_map_camera leaves the map button alone too.
    bool listed = false;
};

struct PlayerControls {
    kvx::Ref<kvx::Object> jostickObj;      // holds the stick; the level exit hides it
    kvx::Ref<kvx::Joystick> movement;      // "Movement", in the lower-left of the screen
    kvx::Ref<kvx::Object> onscreenGui;     // jump and turn-around; the map camera hides them
    kvx::Ref<kvx::Object> onscreenGuiMap;  // the map button
    kvx::Ref<kvx::Button> jump;            // "Button_Jump" -> MoveJump (Space on desktop)
    kvx::Ref<kvx::Button> turnAround;      // "Button_Turn180" -> Turn180degreeButtonIE
    kvx::Ref<kvx::Button> map;             // "Button_Map" -> MapEnableBool, or mapCam.MapCam
    bool listed = false;                   // bound by the scene's button list
};

// The buttons send their operations (MoveJump, Turn180degreeButtonIE, MapEnableBool) to
// `target`: the player object itself, or a relay to whichever character is active. Listed
// controls are left unbound, and `target` is not used.
PlayerControls build_player_controls(kvx::Engine& engine, kvx::Object& canvas, kvx::Object& target,
                                     const PlayerControlsOptions& options = {});

// --- The separate map camera -------------------------------------------------------------------

struct MapCameraOptions {
    kvx::Vec3 centre{0.0f};           // over the level's middle (y is ignored)
    float mapHeight = 60.0f;          // where the view rises to
    float orthographicSize = 45.93f;  // also the most zoomed-out size beyond level 6
    // The map follows the fingers (TouchCamera: the content stays under them as they drag and
    // pinch), TouchCameraC keeping its zoom limits and its look straight down but moving nothing
    // itself. False: TouchCameraC alone drags and pinches.
    bool followFingers = false;
};

struct MapCameraRig {
    kvx::Ref<kvx::Object> rig;        // "MapCameraRig": rises and falls (mapCam), dragged
    kvx::Ref<kvx::Object> cameraMap;  // the orthographic camera looking down (TouchCameraC)
    kvx::Ref<kvx::Object> mapCamera;  // the height marker
    kvx::Ref<mapCam> behaviour;
};

// `playerCamera` is swapped out while the map shows and the controls' "onscreenGui" hidden; the
// controls' map button (when there is one, and the controls are not listed) is bound to
// mapCam.MapCam.
MapCameraRig build_map_camera(kvx::Engine& engine, kvx::Object& playerCamera,
                              const PlayerControls& controls, const MapCameraOptions& options = {});

}  // namespace content
