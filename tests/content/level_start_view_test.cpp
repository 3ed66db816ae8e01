// Every level starts with the character on screen and facing down a corridor: the follow camera
// is in front of the walls behind the start, and whatever still stands between it and the
// character is see-through.
#include <gtest/gtest.h>

#include <string>

#include "content/level_file.h"
#include "content/level_scene.h"
#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ray.h"
#include "platform/render/camera.h"
#include "platform/render/shape.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "support/memory_app.h"

namespace {

constexpr float kCentreHeight = 0.9f;  // the character's middle above its feet

bool under(const kvx::Object* o, const kvx::Object& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

bool see_through(const kvx::Object& o) {
    const auto shapes = o.get_all<kvx::Shape>();
    if (shapes.empty()) return false;
    for (const kvx::Shape* s : shapes)
        if (s->colour.w >= 1.0f) return false;
    return true;
}

class LevelStartView : public ::testing::TestWithParam<int> {};

TEST_P(LevelStartView, TheCharacterIsOnScreenUncoveredAndFacesACorridor) {
    const int id = GetParam();
    const std::string scene = progress::scene_name(id);
    const content::LevelFile level =
        *content::load_level_file(content::default_levels_dir() + scene + ".lvl").level;

    // Facing down a corridor: the cell ahead is floor.
    const float yaw = glm::radians(level.player_yaw);
    const int dc = static_cast<int>(std::lround(std::sin(yaw)));
    const int dr = -static_cast<int>(std::lround(std::cos(yaw)));  // north is row - 1
    EXPECT_TRUE(level.is_floor(level.player_column + dc, level.player_row + dr))
        << scene << " starts facing a wall";

    kvx3::GameApp app{test_support::memory_options()};
    kvx::Engine& e = app.engine();
    // The intro, the tutorial and the story scenes were seen: the player's own camera shows.
    for (const keys::Flag& f :
         {keys::Tutorial_Done, keys::Start_Cutscene_lvl1, keys::Start_Cutscene_lvl2,
          keys::Start_Cutscene_lvl3, keys::Start_Cutscene_lvl4, keys::Start_Cutscene_lvl5})
        progress::set_flag(app.store(), f);
    app.start();
    ASSERT_TRUE(e.load_now(id)) << scene;
    app.seconds(1.5);  // the character is in and the camera has settled

    kvx::Object* player = e.find_with_tag("Player");
    ASSERT_NE(player, nullptr) << scene;
    kvx::Camera* camera = kvx::main_camera(e);
    ASSERT_NE(camera, nullptr);
    const kvx::Vec3 centre = player->position() + kvx::Vec3(0.0f, kCentreHeight, 0.0f);
    const std::optional<kvx::Vec2> at = kvx::world_to_screen(*camera, centre);
    ASSERT_TRUE(at.has_value()) << scene << ": the character is behind the camera";
    EXPECT_GT(at->x, 0.1f * e.screen_width) << scene;
    EXPECT_LT(at->x, 0.9f * e.screen_width) << scene;
    EXPECT_GT(at->y, 0.1f * e.screen_height) << scene;
    EXPECT_LT(at->y, 0.9f * e.screen_height) << scene;

    // The line of sight reaches the character, or only through see-through walls.
    kvx::PhysicsWorld* world = kvx::PhysicsWorld::of(e);
    ASSERT_NE(world, nullptr);
    const kvx::Vec3 eye = camera->object().position();
    const kvx::Vec3 line = centre - eye;
    float left = glm::length(line);
    const kvx::Vec3 along = line / left;
    kvx::Vec3 from = eye;
    for (int i = 0; i < 8; ++i) {
        auto hit = world->raycast(from, along, left, kvx::TriggerQuery::Ignore);
        if (!hit || under(hit->object.get(), *player)) break;
        const kvx::Object* wall = hit->object.get();
        ASSERT_NE(wall, nullptr);
        EXPECT_TRUE(see_through(*wall)) << scene << ": " << wall->name() << " hides the character";
        from += along * (hit->distance + 1e-3f);
        left -= hit->distance + 1e-3f;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelStartView, ::testing::Range(1, progress::LevelCount + 1),
                         [](const auto& info) { return progress::scene_name(info.param); });

}  // namespace
