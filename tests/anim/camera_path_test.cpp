// The camera path: the camera's place along the waypoints over time, taking the view from the
// player camera and handing it back at the end.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/anim/camera_path.h"
#include "platform/render/camera.h"

using namespace kvx;
using namespace anim_test;

namespace {

// These tests activate an object holding a CameraPath, step the engine by 1/64 s and check where
// the path's camera stands and which camera has the view. Both cameras carry the MainCamera tag,
// so the view goes to whichever one is active. Activating the path object starts a run; at its end
// the path counts a completion through the callback, switches itself and its camera off and the
// player camera back on. Some tests skip the run and call evaluate directly.
struct CameraPathTest : ::testing::Test {
    Engine engine;
    Object* path_object = nullptr;
    Object* path_camera = nullptr;
    Object* player_camera = nullptr;
    CameraPath* path = nullptr;
    int completions = 0;

    void SetUp() override {
        player_camera = &engine.create_object("PlayerCamera");
        player_camera->set_tag("MainCamera");
        player_camera->add<Camera>();
        path_camera = &engine.create_object("CutsceneCamera");
        path_camera->set_tag("MainCamera");
        path_camera->add<Camera>();
        // Left active, this camera would compete with the player camera for the view before a run
        // starts.
        path_camera->set_active(false);

        path_object = &engine.create_object("CamPath");
        path = &path_object->add<CameraPath>();
        // Three waypoints make two segments, each taking 1 s of the 2 s duration.
        path->waypoints = {CameraWaypoint::at(Vec3(0, 0, 0), Vec3(0, 0, 0)),
                           CameraWaypoint::at(Vec3(10, 0, 0), Vec3(0, 90, 0)),
                           CameraWaypoint::at(Vec3(10, 0, 10), Vec3(0, 180, 0))};
        path->duration = 2.0f;
        path->camera = path_camera->ref();
        path->player_camera = player_camera->ref();
        path->on_complete = [this] { ++completions; };
        // Switched off before the pending objects are activated, so that no run starts during
        // setup. Each test starts its own with set_active(true).
        path_object->set_active(false);
        engine.activate_pending();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Gives null when the engine has no main camera, so a failed hand-over shows up as a mismatch
    // instead of a crash.
    Object* view() {
        Camera* c = main_camera(engine);
        return c ? &c->object() : nullptr;
    }
};

}  // namespace

TEST_F(CameraPathTest, DrivesTheCameraAlongTheWaypointsThenHandsTheViewBack) {
    frames(2);
    EXPECT_EQ(view(), player_camera);

    path_object->set_active(true);  // as a cutscene trigger does
    // No frame runs between the activation and these checks: the switch of cameras and the move to
    // the first waypoint happen inside set_active.
    EXPECT_EQ(view(), path_camera);
    EXPECT_FALSE(player_camera->active_self());
    EXPECT_EQ(path_camera->position(), Vec3(0, 0, 0));

    // Waypoints evenly spaced in time: halfway is the middle waypoint.
    frames(64);
    EXPECT_NEAR(glm::distance(path_camera->position(), Vec3(10, 0, 0)), 0.0f, 1e-4f);
    EXPECT_LT(angle_between(path_camera->rotation(), quat_from_euler(Vec3(0, 90, 0))), 0.01f);
    EXPECT_TRUE(path->running());
    EXPECT_EQ(completions, 0);

    frames(64);  // the end
    EXPECT_NEAR(glm::distance(path_camera->position(), Vec3(10, 0, 10)), 0.0f, 1e-4f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(path->running());
    EXPECT_FALSE(path_object->active_self());
    EXPECT_FALSE(path_camera->active_self());
    EXPECT_TRUE(player_camera->active_self());
    EXPECT_EQ(view(), player_camera);
    // The path object is inactive by now, so further frames must not complete the run a second
    // time.
    frames(10);
    EXPECT_EQ(completions, 1);
}

TEST_F(CameraPathTest, PositionsFollowACatmullRomCurveOrStraightLines) {
    // A quarter of the way: the middle of the first segment. With the first point doubled:
    // 0.5625 * P1 - 0.0625 * P2 = (5, 0, -0.625).
    const CameraWaypoint smooth = path->evaluate(0.5f);
    // x is 0.5625 * 10 - 0.0625 * 10 = 5. Only the third point has a z, and its negative weight
    // makes the curve swing out to -0.625 before the turn.
    EXPECT_NEAR(smooth.position.x, 5.0f, 1e-5f);
    EXPECT_NEAR(smooth.position.z, -0.625f, 1e-5f);
    EXPECT_LT(angle_between(smooth.rotation, quat_from_euler(Vec3(0, 45, 0))), 0.01f);

    path->smooth = false;
    EXPECT_NEAR(glm::distance(path->evaluate(0.5f).position, Vec3(5, 0, 0)), 0.0f, 1e-5f);
    // 1.5 s is halfway through the second segment, where x stays 10 and z runs from 0 to 10.
    EXPECT_NEAR(glm::distance(path->evaluate(1.5f).position, Vec3(10, 0, 5)), 0.0f, 1e-5f);
    // Outside the duration: the ends.
    EXPECT_EQ(path->evaluate(-1.0f).position, Vec3(0, 0, 0));
    EXPECT_EQ(path->evaluate(9.0f).position, Vec3(10, 0, 10));
}

TEST_F(CameraPathTest, FollowsGameTimeAndStartsOverWhenActivatedAgain) {
    path->smooth = false;
    path_object->set_active(true);
    frames(32);
    // The run stands at 0.5 s, x 5. The 50 frames at scale 0 must not add to it.
    engine.set_time_scale(0.0f);
    frames(50);
    EXPECT_NEAR(path_camera->position().x, 5.0f, 1e-4f);
    engine.set_time_scale(1.0f);
    // 32 + 96 frames make the full 128, or 2 s, without the frozen ones.
    frames(96);
    EXPECT_EQ(completions, 1);

    // The first run switched the object off, so this is a real activation and the path begins
    // again from time 0.
    path_object->set_active(true);
    EXPECT_EQ(view(), path_camera);
    EXPECT_EQ(path_camera->position(), Vec3(0, 0, 0));
    frames(128);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(view(), player_camera);
}

TEST_F(CameraPathTest, WithoutWaypointsOrDurationItHandsBackAtOnce) {
    // With no waypoints there is nowhere to put the camera, yet the run must still complete and
    // give the view back; otherwise the player would be left on the path's camera.
    path->waypoints.clear();
    path_object->set_active(true);
    frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(view(), player_camera);

    // With a single waypoint and no duration, the camera is still placed on that waypoint, and the
    // run completes in the same frame.
    path->waypoints = {CameraWaypoint::at(Vec3(3, 2, 1), Vec3(0))};
    path->duration = 0.0f;
    path_object->set_active(true);
    frames(1);
    EXPECT_EQ(path_camera->position(), Vec3(3, 2, 1));
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(view(), player_camera);
}
