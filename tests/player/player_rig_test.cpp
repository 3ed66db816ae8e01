// The player's scene pieces as the level builder gets them: names, tags and wiring, and the
// on-screen controls driven by real touches.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/camera_shake.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "player/TouchCameraC.h"
#include "player/mapCam.h"
#include "player_fixture.h"

using namespace player_test;

// The start off the origin and the quarter turn make a mix-up of local and world coordinates show
// in the positions checked below.
TEST_F(PlayerTest, PlayerRigIsTaggedSizedAndWired) {
    LevelSetup setup;
    setup.start = kvx::Vec3(5, 0, 7);
    setup.yaw = 90;
    load(setup);
    kvx::Object& p = player();
    EXPECT_EQ(p.name(), "Player");
    EXPECT_EQ(p.tag(), "Player");
    EXPECT_EQ(engine().find_with_tag("Player"), &p);
    EXPECT_NEAR(p.euler().y, 90.0f, 1e-3f);

    const kvx::CharacterMover& mover = *p.get<kvx::CharacterMover>();
    EXPECT_EQ(mover.radius, 0.4f);
    EXPECT_EQ(mover.height, 1.8f);
    EXPECT_EQ(mover.step_offset, 0.3f);
    EXPECT_EQ(mover.slope_limit, 45.0f);

    EXPECT_EQ(p.find_child("model"), rig.model.get());
    EXPECT_EQ(p.find_child("cameraDummyObj"), rig.cameraDummy.get());
    EXPECT_EQ(dummy().local_position(), kvx::Vec3(0, 4, -7));
    const UltimateController& c = controller();
    EXPECT_EQ(c.playerObject.get(), &p);
    EXPECT_EQ(c.kivexCharObject.get(), rig.model.get());
    EXPECT_EQ(c.cameraDummyObj.get(), rig.cameraDummy.get());
    EXPECT_EQ(c.character.get(), &mover) << "readable before the first frame";

    // The camera sits on the camera point, behind the player (-x when facing +x).
    kvx::Object& cam = camera();
    EXPECT_EQ(cam.name(), "MainCamera");
    EXPECT_EQ(&kvx::main_camera(engine())->object(), &cam);
    EXPECT_EQ(cam.get<SmoothFollowK3>()->target.get(), rig.cameraDummy.get());
    // ASSERT, because the next line uses the pointer. The shake is there from the start but
    // switched off.
    ASSERT_NE(cam.get<kvx::CameraShake>(), nullptr);
    EXPECT_FALSE(cam.get<kvx::CameraShake>()->is_enabled());
    // The local point (0, 4, -7) turned by 90 degrees is (-7, 4, 0), and added to (5, 0, 7) gives
    // (-2, 4, 7). No frame has run yet, so the builder itself must put the camera there, not the
    // follow movement.
    EXPECT_NEAR(glm::length(cam.position() - kvx::Vec3(-2, 4, 7)), 0.0f, 1e-4f);
    EXPECT_NEAR(cam.euler().x, 20.0f, 1e-3f);

    // A few frames let the pieces start and update; none of them may log an error.
    frames(3);
    EXPECT_EQ(error_count(), 0u);
}

TEST_F(PlayerTest, AFingerOnTheStickZoneRunsThePlayerAndTheButtonsReachTheController) {
    load(LevelSetup{});
    settle();
    kvx::Joystick* stick = kvx::find_joystick(engine(), "Movement");
    ASSERT_EQ(stick, controls.movement.get());
    const kvx::Rect zone = stick->zone_rect();
    EXPECT_EQ(zone.x, 0.0f);
    EXPECT_EQ(zone.y, 0.0f);
    EXPECT_LE(zone.x + zone.width, 0.5f * static_cast<float>(engine().screen_width));
    EXPECT_LE(zone.y + zone.height, 0.6f * static_cast<float>(engine().screen_height));
    EXPECT_EQ(stick->object().parent(), controls.jostickObj.get());
    EXPECT_EQ(controls.jostickObj->parent(), controls.onscreenGui.get());

    // Land in the zone and push up: forward.
    ASSERT_TRUE(input().queue_touch(7, kvx::TouchPhase::Began, 200, 150));
    frames(1);
    ASSERT_TRUE(input().queue_touch(7, kvx::TouchPhase::Moved, 200, 400));
    // Read after the push is queued but before a frame handles it, so the whole run is measured.
    const kvx::Vec3 at = player().position();
    frames(10);
    EXPECT_GT(player().position().z, at.z + 0.5f);
    // One message for each of the 10 pushed frames. The count also covers the landing frame, so a
    // finger that has only landed sends none.
    EXPECT_EQ(count("Move_Run"), 10);
    ASSERT_TRUE(input().queue_touch(7, kvx::TouchPhase::Ended, 200, 400));
    frames(3);
    // Three frames without a finger still give a single message: the stop is sent on the change,
    // not repeated.
    EXPECT_EQ(count("Move_Stop"), 1);

    EXPECT_EQ(controls.jump->key, kvx::Key::Space);
    controls.jump->click();
    EXPECT_EQ(count("Move_Jump"), 1);
    // With the default options the map button goes to the controller and tilts the player's own
    // view.
    controls.map->click();
    EXPECT_TRUE(controller().isTurningMap);
    controls.turnAround->click();
    EXPECT_TRUE(controller().isTurning);
}

TEST_F(PlayerTest, ControlsUseTheHoldersTheInterfaceAlreadyHas) {
    LevelSetup setup;
    // The fixture must not build controls of its own, or it would create a second canvas and
    // holders before this test's are in place.
    setup.controls = false;
    // extra runs last in the build, so rig.player is already set when the controls are tied to it.
    setup.extra = [this](kvx::Engine& e) {
        kvx::Object& canvas = e.create_object("Canvas");
        kvx::Object& gui = e.create_object("onscreenGui", &canvas);
        e.create_object("jostickObj", &gui);
        e.create_object("onscreenGuiMap", &canvas);
        controls = content::build_player_controls(e, canvas, *rig.player);
    };
    load(setup);
    int holders = 0;
    // A builder that made its own holders instead of finding these would push the count above 3.
    // Objects no longer alive are left out.
    for (const auto& o : engine().objects())
        if (o->alive() && (o->name() == "onscreenGui" || o->name() == "jostickObj" ||
                           o->name() == "onscreenGuiMap"))
            ++holders;
    EXPECT_EQ(holders, 3);
    EXPECT_EQ(controls.jump->object().parent(), engine().find_object("onscreenGui"));
    EXPECT_EQ(controls.map->object().parent(), engine().find_object("onscreenGuiMap"));
}

TEST_F(PlayerTest, MapCameraRigIsWiredToTheMapButton) {
    LevelSetup setup;
    setup.controlsOptions.mapButtonRaisesView = false;
    setup.mapCamera = true;
    setup.mapOptions.mapHeight = 55;
    setup.mapOptions.orthographicSize = 50;
    // Level 12 has no largest size of its own, so the 50 given above should still be there after
    // the first frame.
    load(setup, 12);
    const mapCam& m = *mapRig.behaviour;
    EXPECT_EQ(m.cameraPlayer.get(), &camera());
    EXPECT_EQ(m.screenGUI.get(), controls.onscreenGui.get());
    EXPECT_EQ(m.cameraMap.get(), mapRig.cameraMap.get());
    // Here mapCamera marks the height to rise to; the camera that draws the map is cameraMap, a
    // child of the rig.
    EXPECT_EQ(m.mapCamera->position().y, 55.0f);
    EXPECT_EQ(mapRig.cameraMap->parent(), mapRig.rig.get());
    EXPECT_EQ(mapRig.cameraMap->tag(), "MainCamera");
    EXPECT_FALSE(mapRig.cameraMap->active_self());
    EXPECT_TRUE(mapRig.cameraMap->get<kvx::Camera>()->orthographic);

    settle();
    controls.map->click();
    EXPECT_FALSE(controller().isTurningMap) << "the map camera, not the tilt";
    EXPECT_TRUE(mapRig.cameraMap->active_self());
    // The map camera's object was inactive until the click, so its start value and downward view
    // are checked only after it has had a frame.
    frames(1);
    EXPECT_EQ(mapRig.cameraMap->get<TouchCameraC>()->ortoStartValue, 50.0f);
    EXPECT_NEAR(glm::length(mapRig.cameraMap->forward() - kvx::Vec3(0, -1, 0)), 0.0f, 1e-5f);
}
