// The map button in a real level (level 1): the map camera over the whole maze, the clouds
// and the joystick hint hidden, the player's arrow pointing where he faces, the start line and the
// exit marked, the follow camera still; closed, the camera is behind the player again.
#include <gtest/gtest.h>

#include "content/level_file.h"
#include "content/level_scene.h"
#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/shape.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "player/UltimateController.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "scripted/clouds.h"
#include "support/memory_app.h"

namespace {

// Runs one long session on level 1: the map is opened with the real button, checked, dragged,
// pinched and closed again, with each part starting from the state the one before it left. The
// fixture builds the app on in-memory options, sets the progress flags, starts the app and only
// then loads the level. Expected positions are worked out from a second reading of the level file,
// while the actual ones come from objects looked up by name in the running engine.
// UltimateController keeps static state, so it is reset on both sides of the test.
class LevelMapViewTest : public ::testing::Test {
protected:
    kvx3::GameApp app{test_support::memory_options()};
    // Read apart from the scene, so the maze's size and cell centres are checked against the file
    // and not against what the engine built from it.
    content::LevelFile level =
        *content::load_level_file(content::default_levels_dir() + "level1_s01.lvl").level;

    LevelMapViewTest() { UltimateController::reset_statics(); }
    ~LevelMapViewTest() override {
        // Members are destroyed after this body ends, so without the explicit shutdown the statics
        // would be reset while the scene was still alive.
        app.engine().shutdown();
        UltimateController::reset_statics();
    }
    void SetUp() override {
        progress::set_flag(app.store(), keys::Tutorial_Done);
        progress::set_flag(app.store(), keys::Start_Cutscene_lvl1);
        app.start();
        ASSERT_TRUE(engine().load_now(1));
        app.seconds(1.5);
    }
    kvx::Engine& engine() { return app.engine(); }
    kvx::Object* find(std::string_view name) { return engine().find_object(name); }
    void press_map() { ASSERT_TRUE(find("Button_Map")->get<kvx::Button>()->click()); }
    // Counts visible shapes, not clouds: an active cloud object with three visible shapes adds
    // three, an inactive one nothing.
    int visible_clouds() {
        int n = 0;
        for (const auto& o : engine().objects())
            if (o->get<CloudScript>() && o->active_in_hierarchy())
                for (const kvx::Shape* s : o->get_all<kvx::Shape>()) n += s->visible;
        return n;
    }
};

TEST_F(LevelMapViewTest, TheMapShowsTheWholeMazeWithThePlayerStartAndExitMarked) {
    // Without clouds at the start, the zero expected under the map would prove nothing.
    ASSERT_GT(visible_clouds(), 0);
    kvx::Object* player = engine().find_with_tag("Player");
    ASSERT_NE(player, nullptr);
    kvx::Object* hint = find("tutorialMove");
    ASSERT_NE(hint, nullptr);
    hint->set_active(true);  // the joystick hint up as the map opens
    press_map();
    app.seconds(1.0);
    EXPECT_TRUE(hint->active_self()) << "left out of the picture, not switched off";
    ASSERT_NE(hint->get<kvx::CanvasGroup>(), nullptr);
    EXPECT_EQ(hint->get<kvx::CanvasGroup>()->alpha, 0.0f);

    EXPECT_TRUE(UltimateController::mapUp) << "the follow camera holds still";
    kvx::Camera* camera = kvx::main_camera(engine());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->object().name(), "cameraMap");
    ASSERT_TRUE(camera->orthographic);
    // The maze runs from 0 to w in x and from 0 to d in z, so a centred camera stands at half of
    // both.
    const float w = level.columns * level.cell_size, d = level.rows * level.cell_size;
    const kvx::Vec3 at = camera->object().position();
    EXPECT_NEAR(at.x, 0.5f * w, 1e-3f);
    EXPECT_NEAR(at.z, 0.5f * d, 1e-3f);
    // All of the maze fits, with a margin, and little more.
    const float aspect = static_cast<float>(engine().screen_width) / engine().screen_height;
    // orthographic_size is half the height in view; times the aspect it is half the width. With d
    // = 40 and w / aspect = 30 it must lie above 20 and below 0.65 * 40 = 26.
    EXPECT_GT(camera->orthographic_size, 0.5f * d);
    EXPECT_GT(camera->orthographic_size * aspect, 0.5f * w);
    EXPECT_LT(camera->orthographic_size, 0.65f * std::max(d, w / aspect));
    EXPECT_EQ(visible_clouds(), 0);

    kvx::Object* arrow = find("MapPlayerArrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->active_in_hierarchy());
    EXPECT_NEAR(arrow->position().x, player->position().x, 1e-3f);
    EXPECT_NEAR(arrow->position().z, player->position().z, 1e-3f);
    // Above the wall tops, so that no wall covers the arrow when seen from overhead.
    EXPECT_GT(arrow->position().y, level.wall_height);
    const auto& line = level.start_line();
    const auto& exit = level.exit();
    EXPECT_TRUE(find("MapStartMark")->active_in_hierarchy());
    EXPECT_NEAR(find("MapStartMark")->position().z, level.cell_center(line.column, line.row).z,
                1e-3f);
    EXPECT_NEAR(find("MapExitMark")->position().x, level.cell_center(exit.column, exit.row).x,
                1e-3f);

    // Running right under the map: the arrow turns with the model.
    engine().input().set_joystick_override("Movement", {1.0f, 0.0f});
    app.seconds(0.3);
    engine().input().clear_joystick_override("Movement");
    app.frames(1);
    const kvx::Object* model = UltimateController::Instance->kivexCharObject.get();
    EXPECT_NEAR(arrow->euler().y, model->euler().y, 1e-2f);
    EXPECT_NEAR(arrow->position().x, player->position().x, 1e-3f);

    // The map follows a finger and stays where it was dragged; a pinch zooms within the limits.
    const kvx::Vec3 before = camera->object().position();
    const auto finger = [&](int id, kvx::TouchPhase phase, float x, float y) {
        ASSERT_TRUE(engine().input().queue_touch(id, phase, x, y));
    };
    finger(1, kvx::TouchPhase::Began, 640, 360);
    app.frames(1);
    finger(1, kvx::TouchPhase::Moved, 740, 360);
    app.frames(1);
    finger(1, kvx::TouchPhase::Ended, 740, 360);
    app.frames(5);
    // World units per screen pixel: with a size of 36 and 720 pixels of height, 72 / 720 = 0.1, so
    // the 100 pixel drag would move the camera 10 units. It moves to smaller x so that the maze
    // goes right with the finger.
    const float per_pixel = 2.0f * camera->orthographic_size / engine().screen_height;
    EXPECT_NEAR(camera->object().position().x, before.x - 100.0f * per_pixel, 1e-2f);
    // The fingers go from 80 to 1080 pixels apart and then to 2, far beyond both zoom limits, and
    // their middle stays at x = 640.
    finger(1, kvx::TouchPhase::Began, 600, 360);
    finger(2, kvx::TouchPhase::Began, 680, 360);
    app.frames(1);
    finger(1, kvx::TouchPhase::Moved, 100, 360);
    finger(2, kvx::TouchPhase::Moved, 1180, 360);
    app.frames(1);
    EXPECT_FLOAT_EQ(camera->orthographic_size, 17.0f) << "the closest the map comes";
    finger(1, kvx::TouchPhase::Moved, 639, 360);
    finger(2, kvx::TouchPhase::Moved, 641, 360);
    app.frames(1);
    EXPECT_FLOAT_EQ(camera->orthographic_size, 45.93f) << "level 1's farthest";
    finger(1, kvx::TouchPhase::Ended, 639, 360);
    finger(2, kvx::TouchPhase::Ended, 641, 360);
    app.frames(1);

    press_map();
    app.seconds(1.5);
    EXPECT_FALSE(UltimateController::mapUp);
    EXPECT_EQ(kvx::main_camera(engine())->object().name(), "MainCamera");
    // Closing switches the marks off but keeps the objects, so the pointer taken earlier still
    // serves.
    EXPECT_FALSE(arrow->active_in_hierarchy());
    EXPECT_FALSE(find("MapStartMark")->active_in_hierarchy());
    EXPECT_GT(visible_clouds(), 0);
    EXPECT_EQ(hint->get<kvx::CanvasGroup>()->alpha, 1.0f);
    // Behind the player, looking the way he is turned, not where the map found it.
    kvx::Object& cam = kvx::main_camera(engine())->object();
    // Height is dropped from the line to the player but not from the camera's forward, so its
    // downward tilt also counts against the 0.9, which allows about 25 degrees in all.
    const kvx::Vec3 to_player = player->position() - cam.position();
    EXPECT_GT(glm::dot(glm::normalize(kvx::Vec3(to_player.x, 0, to_player.z)), cam.forward()), 0.9f);
    EXPECT_LT(glm::length(kvx::Vec3(to_player.x, 0, to_player.z)), 7.5f);
}

}  // namespace
