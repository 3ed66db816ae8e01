// The player's pieces of a level scene: player, follow camera, on-screen controls, map camera.
#include "content/player_rig.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/character_mover.h"
#include "platform/render/camera.h"
#include "platform/render/camera_shake.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "player/SmoothFollowK3.h"
#include "player/TouchCamera.h"
#include "player/TouchCameraC.h"
#include "player/UltimateController.h"
#include "player/mapCam.h"

namespace content {

namespace {

// The scene's object of that name when its interface builder made one, else a new one.
kvx::Object& find_or_make(kvx::Engine& e, const char* name, kvx::Object& parent) {
    // The search is by name alone, so an object found this way keeps the parent it already has;
    // `parent` matters just when a new one is made.
    if (kvx::Object* o = e.find_object(name)) return *o;
    return e.create_object(name, &parent);
}

// An element anchored to a corner region of its parent: anchors in 0..1 of the parent's size.
void place(kvx::Object& o, kvx::Vec2 anchor_min, kvx::Vec2 anchor_max) {
    // An element that already has a rect keeps it and has its anchors and size overwritten.
    kvx::RectTransform* rt = o.get<kvx::RectTransform>();
    if (!rt) rt = &o.add<kvx::RectTransform>();
    rt->anchor_min = anchor_min;
    rt->anchor_max = anchor_max;
    rt->size = kvx::Vec2(0.0f);
}

// Makes a new object on each call, unlike find_or_make, so building the controls twice would give
// two sets of buttons. The click is left for the caller to bind.
kvx::Button& button(kvx::Engine& e, const char* name, kvx::Object& parent, kvx::Vec2 anchor_min,
                    kvx::Vec2 anchor_max) {
    kvx::Object& o = e.create_object(name, &parent);
    place(o, anchor_min, anchor_max);
    return o.add<kvx::Button>();
}

}  // namespace

// Builds the player from the outside in: the object and its mover, then the two children, and the
// controller last, since it takes refs to all of them. The caller gets the same refs back and can
// wire further pieces without looking them up by name.
PlayerRig build_player_rig(kvx::Engine& e, kvx::Object* parent, const kvx::Vec3& position,
                           float yaw_degrees, const PlayerRigOptions& options) {
    kvx::Object& player = e.create_object(options.name, parent);
    player.set_tag("Player");
    player.set_position(position);
    player.set_euler(kvx::Vec3(0.0f, yaw_degrees, 0.0f));

    // The mover's centre is its middle, measured from the feet. With the default height of 1.8 it
    // lies at 0.9 plus the skin width, which leaves the lower end one skin width above the origin
    // instead of touching the floor the player is placed on.
    kvx::CharacterMover& mover = player.add<kvx::CharacterMover>();
    mover.radius = options.radius;
    mover.height = options.height;
    mover.step_offset = options.stepOffset;
    mover.slope_limit = options.slopeLimit;
    // The object's origin is at the feet.
    mover.center = kvx::Vec3(0.0f, 0.5f * options.height + mover.skin_width, 0.0f);

    kvx::Object& model = e.create_object("model", &player);
    kvx::Object& dummy = e.create_object("cameraDummyObj", &player);
    // Local to the player, so the point swings round with it: the default (0, 4, -7) is 7 behind
    // at any yaw, and after a half turn it lies on the opposite side in the world.
    dummy.set_local_position(options.cameraPoint);

    UltimateController& controller = player.add<UltimateController>();
    controller.playerObject = player.ref();
    controller.kivexCharObject = model.ref();
    controller.cameraDummyObj = dummy.ref();
    controller.character = e.ref(mover);
    controller.speed = options.speed;
    controller.jumpSpeed = options.jumpSpeed;

    return {player.ref(), model.ref(), dummy.ref(), e.ref(mover), e.ref(controller)};
}

// `target` is the point the camera moves to, normally the rig's cameraDummy and not the player
// itself. The follow behaviour is added without looking for an existing one, so pass a given
// camera through here once.
kvx::Object& build_follow_camera(kvx::Engine& e, kvx::Object& target,
                                 const FollowCameraOptions& options) {
    kvx::Object& camera = options.camera ? *options.camera : e.create_object("MainCamera");
    camera.set_tag("MainCamera");
    if (!camera.get<kvx::Camera>()) camera.add<kvx::Camera>();
    // Starting on the target with its yaw means the first frames have no distance to ease over.
    // The pitch comes from the options and the roll is zero.
    camera.set_position(target.position());
    camera.set_euler(kvx::Vec3(options.pitch, target.euler().y, 0.0f));
    SmoothFollowK3& follow = camera.add<SmoothFollowK3>();
    follow.target = target.ref();
    follow.dampTime = options.dampTime;
    // A shake that is already there keeps its own enabled state; a new one starts off, so the view
    // stays still until something turns it on.
    if (options.shake && !camera.get<kvx::CameraShake>())
        camera.add<kvx::CameraShake>().set_enabled(false);
    return camera;
}

// Makes the stick and buttons under their holders and binds the clicks by operation name, unless
// the scene's list does that. The holders may exist already, but the stick and buttons are new
// each time.
PlayerControls build_player_controls(kvx::Engine& e, kvx::Object& canvas,
                                     kvx::Object& target_object,
                                     const PlayerControlsOptions& options) {
    PlayerControls c;
    c.listed = options.listed;
    const kvx::Ref<kvx::Object> target = target_object.ref();
    const bool bind = !options.listed;

    kvx::Object& controls = find_or_make(e, "onscreenGui", canvas);
    kvx::Object& stick_holder = find_or_make(e, "jostickObj", controls);
    // Parented to the canvas and not to onscreenGui, so a map button made here stays visible when
    // the map camera hides the other controls.
    kvx::Object& map_holder = find_or_make(e, "onscreenGuiMap", canvas);
    c.onscreenGui = controls.ref();
    c.jostickObj = stick_holder.ref();
    c.onscreenGuiMap = map_holder.ref();

    // The stick floats anywhere in the lower-left of the screen.
    kvx::Object& movement = e.create_object("Movement", &stick_holder);
    // Covers the left 40% and the lower 55% of its holder, clear of the buttons, which start at
    // 72% of the width.
    place(movement, kvx::Vec2(0.0f, 0.0f), kvx::Vec2(0.4f, 0.55f));
    c.movement = e.ref(movement.add<kvx::Joystick>());

    // Jump and turn-around in the lower-right, the map button above them.
    if (options.jumpButton) {
        // Without a jump button c.jump stays an empty ref, so users of PlayerControls must check
        // it. The Space key is set even when the click is left to the scene's list.
        kvx::Button& jump =
            button(e, "Button_Jump", controls, kvx::Vec2(0.86f, 0.05f), kvx::Vec2(0.98f, 0.26f));
        if (bind) jump.on_click(target, "MoveJump");
        jump.key = kvx::Key::Space;
        c.jump = e.ref(jump);
    }
    kvx::Button& turn =
        button(e, "Button_Turn180", controls, kvx::Vec2(0.72f, 0.05f), kvx::Vec2(0.84f, 0.26f));
    if (bind) turn.on_click(target, "Turn180degreeButtonIE");
    c.turnAround = e.ref(turn);
    kvx::Button& map =
        button(e, "Button_Map", map_holder, kvx::Vec2(0.88f, 0.78f), kvx::Vec2(0.98f, 0.95f));
    // Unbound here in two cases: a listed scene, or a separate map camera that binds the button
    // later in build_map_camera.
    if (bind && options.mapButtonRaisesView) map.on_click(target, "MapEnableBool");
    c.map = e.ref(map);
    return c;
}

// Needs the controls built first, because it takes their onscreenGui and map button. For an
// unlisted scene that uses this camera, build them with mapButtonRaisesView false, so that the
// click is bound to one view and not both.
MapCameraRig build_map_camera(kvx::Engine& e, kvx::Object& playerCamera,
                              const PlayerControls& controls, const MapCameraOptions& options) {
    // An object with no components, marking the height of the raised view. The rig itself starts
    // at y = 0 under the same x and z.
    kvx::Object& height = e.create_object("mapCamera");
    height.set_position(kvx::Vec3(options.centre.x, options.mapHeight, options.centre.z));

    // The rig rises and falls; the camera under it is dragged by moving the rig.
    kvx::Object& rig = e.create_object("MapCameraRig");
    rig.set_position(kvx::Vec3(options.centre.x, 0.0f, options.centre.z));
    kvx::Object& camera_object = e.create_object("cameraMap", &rig);
    camera_object.set_tag("MainCamera");
    kvx::Camera& camera = camera_object.add<kvx::Camera>();
    camera.orthographic = true;
    camera.orthographic_size = options.orthographicSize;
    // First, so that TouchCameraC's limits hold on what it did in the same frame.
    if (options.followFingers) camera_object.add<TouchCamera>();
    TouchCameraC& touch = camera_object.add<TouchCameraC>();
    // Same value as the camera's own size above, so the touch limits start from the zoom the map
    // opens with.
    touch.ortoStartValue = options.orthographicSize;
    if (options.followFingers) {
        touch.speed = 0.0f;
        touch.orthoZoomSpeed = 0.0f;
    }
    // Off until the map is opened, which leaves the player camera as the view although both may
    // carry the "MainCamera" tag.
    camera_object.set_active(false);

    // Sits on the rig and not on the camera, because the camera object starts inactive and the map
    // button's click must still reach this behaviour.
    mapCam& behaviour = rig.add<mapCam>();
    behaviour.mapCamera = height.ref();
    behaviour.cameraMap = camera_object.ref();
    behaviour.cameraPlayer = playerCamera.ref();
    behaviour.screenGUI = controls.onscreenGui;
    if (kvx::Button* map = controls.map.get(); map && !controls.listed)
        map->on_click(rig.ref(), "MapCam");
    return {rig.ref(), camera_object.ref(), height.ref(), e.ref(behaviour)};
}

}  // namespace content
