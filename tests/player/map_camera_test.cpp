// The map cameras: the map button's rise and descent with the camera swap, the pan-and-pinch
// camera keeping the content under the fingers, and the drag-and-pinch camera with its level
// limits and level-1 start.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "player/TouchCamera.h"
#include "player/TouchCameraC.h"
#include "player/mapCam.h"
#include "player_fixture.h"

using namespace player_test;

namespace {

float distance(const kvx::Vec3& a, const kvx::Vec3& b) {
    return glm::length(a - b);
}

// Each frame of this fixture is one 0.02 s step, so a test can predict the rig's height frame by
// frame. The rig starts at height 0 over (40, 40), and the map button is the only thing that sets
// it going.
class MapCamTest : public PlayerTest {
protected:
    void SetUp() override {
        LevelSetup setup;
        // With this off, a click on the map button reaches the map camera and leaves the player's
        // controller alone.
        setup.controlsOptions.mapButtonRaisesView = false;
        setup.mapCamera = true;
        setup.mapOptions.centre = kvx::Vec3(40, 0, 40);
        load(setup, 9);  // past the levels with a fixed map start
        // Besides letting the player land, settle() empties the list of played sounds, so a test
        // sees only the sounds of its own presses.
        settle();
    }
    mapCam& map() { return *mapRig.behaviour; }
    float height() { return mapRig.rig->position().y; }
    // Both cameras and the on-screen controls have to agree. A swap left half done makes this and
    // showing_player() false together, so the one is not simply the opposite of the other.
    bool showing_map() {
        return mapRig.cameraMap->active_self() && !camera().active_self() &&
               !controls.onscreenGui->active_self();
    }
    bool showing_player() {
        return !mapRig.cameraMap->active_self() && camera().active_self() &&
               controls.onscreenGui->active_self();
    }
    // The click runs its handler at once, with no frame in between, so tests may check the swap
    // directly after it. A failed ASSERT here leaves only this helper; the test itself goes on.
    void press() { ASSERT_TRUE(controls.map->click()); }
};

}  // namespace

TEST_F(MapCamTest, RisesToTheMapHeightAndComesDownToSwapBack) {
    ASSERT_TRUE(showing_player());
    press();
    EXPECT_EQ(sounds(), std::vector<std::string>{"plop.wav"});
    EXPECT_TRUE(showing_map());
    EXPECT_EQ(&kvx::main_camera(engine())->object(), mapRig.cameraMap.get());
    EXPECT_TRUE(controls.onscreenGuiMap->active_self()) << "the map button stays";

    // The same smoothing is worked out alongside the rig: from 0 towards 60 with a smoothing time
    // of 0.3 s. smooth_damp updates v, so v has to be carried from one step to the next. This
    // checks the path of the rise, not just its end.
    float y = 0.0f;
    float v = 0.0f;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        y = kvx::smooth_damp(y, 60.0f, v, 0.3f, kStep);
        EXPECT_NEAR(height(), y, 1e-3f) << i;
    }
    // 200 more frames are 4 s, many times the smoothing time, so what is left of the way to 60 is
    // far below the tolerance.
    frames(200);
    EXPECT_NEAR(height(), 60.0f, 1e-2f);
    EXPECT_TRUE(map().startCamMovement) << "the rise never ends by itself";
    EXPECT_EQ(mapRig.rig->position().x, 40.0f);

    press();
    EXPECT_TRUE(showing_map()) << "the descent begins next frame";
    int frames_down = 0;
    // The limit of 200 frames turns a descent that never swaps back into a failure instead of an
    // endless loop.
    while (!showing_player() && frames_down < 200) {
        frames(1);
        ++frames_down;
    }
    EXPECT_TRUE(showing_player());
    // More than 20 frames means over 0.4 s, so the view glides down and does not jump. The swap
    // comes once the height is 1 or less, not at exactly 0.
    EXPECT_GT(frames_down, 20);
    EXPECT_LE(height(), 1.0f);
    EXPECT_FALSE(map().startCamMovement);
    // After the swap the rig rests where the descent left it, even if that is a little above 0.
    const float stopped = height();
    frames(10);
    EXPECT_EQ(height(), stopped);
}

TEST_F(MapCamTest, PressedTwiceQuicklyComesDownFromWhereItGot) {
    press();
    frames(5);
    const float reached = height();
    // The descent ends at a height of 1 or less, so the rig has to be above that first, or the
    // second press would have nothing to bring down.
    ASSERT_GT(reached, 1.0f);
    press();
    EXPECT_EQ(sounds(), (std::vector<std::string>{"plop.wav", "plop.wav"}));
    // Starting from the height already reached and updated each frame, top also catches any climb
    // after the second press. The limit of 30 is half the full rise to 60.
    float top = reached;
    int n = 0;
    while (!showing_player() && n++ < 200) {
        frames(1);
        top = std::max(top, height());
    }
    EXPECT_TRUE(showing_player());
    EXPECT_LT(top, 30.0f) << "never near the map height";
}

TEST_F(MapCamTest, APressDuringTheDescentRisesAgain) {
    press();
    frames(60);
    press();
    frames(5);
    // Taken after 5 frames of descent, this is the height that the renewed rise has to beat.
    const float falling = height();
    press();  // the map camera is still shown: only the direction changes
    EXPECT_TRUE(map().startMapCam);
    EXPECT_TRUE(showing_map());
    frames(60);
    EXPECT_GT(height(), falling);
}

TEST_F(MapCamTest, SwitchOffEndsTheMapAtOnce) {
    press();
    frames(10);
    // The message is sent by name and answered at once: the player's view is back before another
    // frame has run, with no descent.
    engine().send_message(*mapRig.rig, "SwitchOffMapCam");
    EXPECT_TRUE(showing_player());
    // After 10 frames the rig is still partway up. Its height has to freeze there, neither
    // finishing the rise nor falling.
    const float at = height();
    frames(5);
    EXPECT_EQ(height(), at);
}

// --- Pan and pinch -----------------------------------------------------------------------------

namespace {

// On a screen 1000 pixels high, an orthographic size of 10 shows 20 units from bottom to top, so
// one pixel is 0.02 units. The distances expected in these tests follow from that. There is no
// player in the scene.
class TouchCameraTest : public PlayerTest {
protected:
    void SetUp() override {
        engine().screen_width = 1600;
        engine().screen_height = 1000;
        LevelSetup setup;
        setup.player = false;
        setup.extra = [this](kvx::Engine& e) {
            kvx::Object& o = e.create_object("TouchCamera");
            o.set_position(kvx::Vec3(0, 50, 0));
            o.set_euler(kvx::Vec3(90, 0, 0));  // looking straight down
            kvx::Camera& c = o.add<kvx::Camera>();
            c.orthographic = true;
            c.orthographic_size = 10.0f;
            touch_ = e.ref(o.add<TouchCamera>());
        };
        load(setup);
        frames(1);
    }
    kvx::Object& cam() { return touch_->object(); }
    float size() { return cam().get<kvx::Camera>()->orthographic_size; }
    // The touch is only queued here and takes effect in the next frame, so each call needs a
    // frames() after it before anything is checked.
    void finger(int id, kvx::TouchPhase phase, float x, float y) {
        ASSERT_TRUE(input().queue_touch(id, phase, x, y));
    }
    // The world point on the camera's plane under a screen point.
    kvx::Vec3 under(kvx::Vec2 p) {
        // Doubling the point and taking off the screen size gives its offset from the middle in
        // half pixels, which size / height turns into units. For (1100, 600) at size 10: (600,
        // 200) * 10 / 1000 = 6 units right and 2 up.
        const kvx::Vec2 screen(1600, 1000);
        return cam().position() +
               cam().rotation() * kvx::Vec3((p * 2.0f - screen) * size() / screen.y, 0.0f);
    }

    kvx::Ref<TouchCamera> touch_;
};

}  // namespace

TEST_F(TouchCameraTest, OneFingerDragsTheViewWithIt) {
    // 100 pixels right on a 1000-pixel-high screen with size 10: 2 units left in the own frame.
    const kvx::Vec3 at = cam().position();
    finger(1, kvx::TouchPhase::Began, 500, 500);
    frames(1);
    EXPECT_EQ(cam().position(), at) << "landing only records";
    finger(1, kvx::TouchPhase::Moved, 600, 500);
    frames(1);
    EXPECT_NEAR(distance(cam().position(), at + cam().right() * -2.0f), 0.0f, 1e-4f);
    finger(1, kvx::TouchPhase::Moved, 600, 450);
    frames(1);
    // The finger went 50 pixels towards smaller y, so the camera goes 50 * 0.02 = 1 unit along its
    // own up. The 2 units from the first move stay, as each frame adds only the change since the
    // last.
    EXPECT_NEAR(distance(cam().position(), at + cam().right() * -2.0f + cam().up() * 1.0f), 0.0f,
                1e-4f);
    finger(1, kvx::TouchPhase::Ended, 600, 450);
    frames(2);
    EXPECT_FALSE(touch_->oldTouchPositions[0]) << "no finger: forgotten";
}

TEST_F(TouchCameraTest, TheInterfaceKeepsItsFingersFromTheMapDrag) {
    // A canvas with a small button and a full-screen panel (its backdrop a button) over the map.
    kvx::Object& canvas = engine().create_object("MapCanvas");
    canvas.add<kvx::Canvas>();
    // Anchors and pivot all at (0, 0) make the rectangle's position its lower left corner, so r
    // can be read in screen pixels, like the touches.
    auto button = [&](const char* name, kvx::Rect r) -> kvx::Object& {
        kvx::Object& o = engine().create_object(name, &canvas);
        kvx::RectTransform& rt = o.add<kvx::RectTransform>();
        rt.anchor_min = rt.anchor_max = rt.pivot = {0, 0};
        rt.anchored_position = r.position();
        rt.size = r.size();
        o.add<kvx::Button>();
        return o;
    };
    button("MapClose", {100, 100, 150, 150});
    kvx::Object& panel = button("Panel", {0, 0, 1600, 1000});
    struct Case {
        const char* name;
        bool panel;
        kvx::Vec2 at;
        bool drags;
    };
    // The four cases pair the panel on or off with a point on the small button, which spans 100 to
    // 250 both ways, or away from it. The map may move only when neither is under the finger.
    const Case cases[] = {
        {"a finger on the open panel", true, {150, 150}, false},
        {"a finger behind the full-screen panel", true, {500, 500}, false},
        {"a finger on a button over the map", false, {150, 150}, false},
        {"a finger on free screen", false, {500, 500}, true},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.set_active(c.panel);
        frames(1);
        const kvx::Vec3 at = cam().position();
        finger(id, kvx::TouchPhase::Began, c.at.x, c.at.y);
        frames(1);
        finger(id, kvx::TouchPhase::Moved, c.at.x - 100, c.at.y - 50);
        frames(1);
        // A free drag of (-100, -50) pixels moves the view by 2 and 1 units, about 2.24 in all, so
        // a threshold of 1 clearly tells a drag from a blocked one.
        EXPECT_EQ(distance(cam().position(), at) > 1.0f, c.drags);
        finger(id, kvx::TouchPhase::Ended, c.at.x - 100, c.at.y - 50);
        // The finger has to be gone before the next case, or that case would begin as a pinch or a
        // continued drag.
        frames(2);
        ++id;
    }
}

TEST_F(TouchCameraTest, PinchZoomsAboutTheMidpointWithoutTurning) {
    const kvx::Quat turned = cam().rotation();
    finger(1, kvx::TouchPhase::Began, 1000, 600);
    frames(1);
    finger(2, kvx::TouchPhase::Began, 1200, 600);
    frames(1);
    EXPECT_EQ(size(), 10.0f) << "the second finger's landing only records";
    EXPECT_FLOAT_EQ(touch_->oldTouchDistance, 200.0f);

    // Spreading the fingers to twice the distance halves the size; the point under their
    // midpoint stays put.
    const kvx::Vec3 pinned = under(kvx::Vec2(1100, 600));
    finger(1, kvx::TouchPhase::Moved, 900, 600);
    finger(2, kvx::TouchPhase::Moved, 1300, 600);
    frames(1);
    // The distance goes from 200 to 400 pixels, so the size becomes 10 * 200 / 400 = 5.
    EXPECT_NEAR(size(), 5.0f, 1e-4f);
    EXPECT_NEAR(distance(under(kvx::Vec2(1100, 600)), pinned), 0.0f, 1e-3f);
    EXPECT_EQ(cam().rotation(), turned);

    // Closing them while sliding: the size grows again, and the content follows the midpoint.
    const kvx::Vec3 grabbed = under(kvx::Vec2(1100, 600));
    // Zoom and slide come in one frame: the distance halves from 400 to 200, so the size doubles
    // back to 10, while the midpoint moves from (1100, 600) to (900, 400).
    finger(1, kvx::TouchPhase::Moved, 800, 400);
    finger(2, kvx::TouchPhase::Moved, 1000, 400);
    frames(1);
    EXPECT_NEAR(size(), 10.0f, 1e-4f);
    EXPECT_NEAR(distance(under(kvx::Vec2(900, 400)), grabbed), 0.0f, 1e-3f);

    // Lifting one finger: the other starts a fresh drag.
    finger(2, kvx::TouchPhase::Ended, 1000, 400);
    frames(2);
    EXPECT_TRUE(touch_->oldTouchPositions[0]);
    EXPECT_FALSE(touch_->oldTouchPositions[1]);
}

// The size scales by old distance over new. Going from 0 to 100 pixels would make it 0, and from
// 100 back to 0 would make it infinite, so both steps are tried.
TEST_F(TouchCameraTest, FingersOnOnePointKeepTheSize) {
    finger(1, kvx::TouchPhase::Began, 700, 500);
    finger(2, kvx::TouchPhase::Began, 700, 500);
    frames(1);
    finger(2, kvx::TouchPhase::Moved, 800, 500);
    frames(1);
    finger(2, kvx::TouchPhase::Moved, 700, 500);
    frames(1);
    EXPECT_TRUE(std::isfinite(size()));
    EXPECT_GT(size(), 0.0f);
    EXPECT_TRUE(std::isfinite(cam().position().x));
}

// --- Drag and pinch with level limits ------------------------------------------------------------

namespace {

// A test may call build() several times; touch_ then refers to the camera of the latest level.
// Here a drag moves the parent, and a pinch changes the size by a fixed amount per pixel, not by a
// ratio.
class TouchCameraCTest : public PlayerTest {
protected:
    // The map camera of a level: under a rig that the drag moves.
    void build(int level, float scene_size = 30.0f, bool orthographic = true) {
        LevelSetup setup;
        setup.player = false;
        setup.extra = [this, scene_size, orthographic](kvx::Engine& e) {
            kvx::Object& rig = e.create_object("MapRig");
            rig.set_position(kvx::Vec3(100, 0, 100));
            kvx::Object& o = e.create_object("cameraMap", &rig);
            o.set_local_position(kvx::Vec3(0, 40, 0));
            kvx::Camera& c = o.add<kvx::Camera>();
            c.orthographic = orthographic;
            c.orthographic_size = scene_size;
            TouchCameraC& t = o.add<TouchCameraC>();
            t.ortoStartValue = scene_size;
            touch_ = e.ref(t);
        };
        load(setup, level);
        frames(1);
    }
    TouchCameraC& touch() { return *touch_; }
    kvx::Object& cam() { return touch_->object(); }
    // Hides the base fixture's camera(), which would follow an empty reference, as these scenes
    // have no player camera. This one returns the component, not its object.
    kvx::Camera& camera() { return *cam().get<kvx::Camera>(); }
    void finger(int id, kvx::TouchPhase phase, float x, float y) {
        ASSERT_TRUE(input().queue_touch(id, phase, x, y));
    }
    // Two fingers down at x0 and x1, then each frame spread (or closed) by `step` pixels a side.
    void pinch(float x0, float x1, float step, int n) {
        finger(1, kvx::TouchPhase::Began, x0, 300);
        finger(2, kvx::TouchPhase::Began, x1, 300);
        frames(1);
        // Positions are counted from the start, not from the last frame, and may run off the
        // screen: 600 - 100 * 20 = -1400.
        for (int i = 1; i <= n; ++i) {
            finger(1, kvx::TouchPhase::Moved, x0 - step * static_cast<float>(i), 300);
            finger(2, kvx::TouchPhase::Moved, x1 + step * static_cast<float>(i), 300);
            frames(1);
        }
        // Lifted where they are: the frame of the lift sees no change.
        const float spread = step * static_cast<float>(n);
        finger(1, kvx::TouchPhase::Ended, x0 - spread, 300);
        finger(2, kvx::TouchPhase::Ended, x1 + spread, 300);
        frames(2);
    }

    kvx::Ref<TouchCameraC> touch_;
};

}  // namespace

TEST_F(TouchCameraCTest, LargestSizePerLevel) {
    struct Row {
        int level;
        float largest;
    };
    // Levels 1 to 6 replace the scene's value with their own; from level 7 on, the 30 that build()
    // sets stays.
    const Row rows[] = {{1, 45.93f}, {2, 45.93f}, {3, 45.93f}, {4, 59.9f},
                        {5, 66.4f},  {6, 71.8f},  {7, 30.0f},  {32, 30.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        build(r.level);
        EXPECT_EQ(touch().LoadedLevelID, r.level);
        EXPECT_EQ(touch().ortoStartValue, r.largest);
    }
}

TEST_F(TouchCameraCTest, LevelOneStartsAtItsFixedPlace) {
    build(1);
    EXPECT_NEAR(distance(cam().position(), kvx::Vec3(161.78f, 48.0f, 193.3f)), 0.0f, 1e-3f);
    build(2);
    // Without a fixed start the camera keeps its scene place: the rig at (100, 0, 100) plus the
    // local (0, 40, 0).
    EXPECT_NEAR(distance(cam().position(), kvx::Vec3(100, 40, 100)), 0.0f, 1e-4f);
    touch().MapBorders();
    EXPECT_NEAR(distance(cam().position(), kvx::Vec3(100, 40, 100)), 0.0f, 1e-4f);
}

TEST_F(TouchCameraCTest, AlwaysLooksStraightDown) {
    build(4);
    EXPECT_NEAR(distance(cam().forward(), kvx::Vec3(0, -1, 0)), 0.0f, 1e-5f);
    // A rotation set from outside lasts until the next frame, which points the camera down again.
    cam().set_euler(kvx::Vec3(10, 20, 30));
    frames(1);
    EXPECT_NEAR(distance(cam().forward(), kvx::Vec3(0, -1, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(cam().rotation()), 1.0f, 1e-6f);
}

TEST_F(TouchCameraCTest, PinchInLevelFourStopsAtSeventeenAndAtItsLargestSize) {
    build(4);
    // One frame of spreading by 100 a side: the distance goes 100 -> 300, the size down by 2.
    pinch(600, 700, 100, 1);
    EXPECT_NEAR(camera().orthographic_size, 28.0f, 1e-4f);
    // 20 frames of 200 pixels would take off 40, from 28 to -12, so the lower limit of 17 has to
    // hold.
    pinch(600, 700, 100, 20);  // outward, far
    EXPECT_EQ(camera().orthographic_size, 17.0f);
    // Each pinch closes from 1280 to 80 pixels and adds 12. Three would reach only 53; the fourth
    // passes 59.9 and meets the limit.
    for (int i = 0; i < 4; ++i) pinch(0, 1280, -50, 12);  // inward, far
    EXPECT_EQ(camera().orthographic_size, 59.9f);
}

TEST_F(TouchCameraCTest, ALargestSizeBelowSeventeenFixesTheSize) {
    // The largest size, 10, lies below the smallest, 17. Outward the pinch would give 4 and inward
    // 22, yet the size has to stay at 10 both ways.
    build(9, 10.0f);
    pinch(600, 700, 100, 3);
    EXPECT_EQ(camera().orthographic_size, 10.0f);
    pinch(0, 1280, -50, 12);
    EXPECT_EQ(camera().orthographic_size, 10.0f);
}

TEST_F(TouchCameraCTest, PerspectivePinchChangesTheFieldOfViewWithinItsLimits) {
    build(9, 30.0f, false);
    camera().field_of_view = 60.0f;
    pinch(600, 700, 100, 1);
    // 200 pixels take off 20 degrees, or 0.1 degree a pixel.
    EXPECT_NEAR(camera().field_of_view, 40.0f, 1e-3f);
    pinch(600, 700, 100, 20);
    EXPECT_FLOAT_EQ(camera().field_of_view, 0.1f);
    // One closing pinch adds 120 degrees, which from 0.1 falls short of the upper limit; the
    // second passes it.
    for (int i = 0; i < 2; ++i) pinch(0, 1280, -50, 12);
    EXPECT_FLOAT_EQ(camera().field_of_view, 179.9f);
}

TEST_F(TouchCameraCTest, ADragMovesTheParentAgainstTheFinger) {
    build(9);
    const kvx::Vec3 rig = cam().parent()->position();
    const kvx::Vec3 at = cam().position();
    finger(1, kvx::TouchPhase::Began, 400, 300);
    frames(1);
    EXPECT_EQ(cam().parent()->position(), rig) << "a landing finger has not moved";
    finger(1, kvx::TouchPhase::Moved, 300, 350);
    frames(1);
    // (-dx * 5.5 * dt, 0, -dy * 5.5 * dt) with (dx, dy) = (-100, 50).
    EXPECT_NEAR(distance(cam().parent()->position(), rig + kvx::Vec3(11.0f, 0, -5.5f)), 0.0f,
                1e-4f);
    // The camera shifts exactly as far as its parent, so its local place under the rig is
    // unchanged.
    EXPECT_NEAR(distance(cam().position(), at + kvx::Vec3(11.0f, 0, -5.5f)), 0.0f, 1e-4f);
}
