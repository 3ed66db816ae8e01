// Season 3's released enemies come down their corridors: through floor cells only, to the cell
// the level names, where their arrival is noted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/enemy_walk.h"
#include "content/level_file.h"
#include "game_app.h"
#include "platform/core/engine.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "support/memory_app.h"

namespace {

TEST(EnemyWalkTest, AReleasedEnemyWalksTheCorridorsToItsTargetAndIsNoted) {
    // The test reads the level file for itself, to have the grid and the target to compare with.
    // level and target point into this result, so it must live until the end of the test.
    const content::LevelFileResult file =
        content::load_level_file(std::string(KVX3_ASSETS_DIR) + "/levels/level1_s03.lvl");
    ASSERT_TRUE(file) << file.error;
    const content::LevelFile& level = *file.level;
    const content::PlacedItem* target = level.items_of(content::ItemKind::EnemyTarget).at(0);
    const std::string name = target->text("target");

    kvx3::GameApp app{test_support::memory_options()};
    app.start();
    kvx::Engine& e = app.engine();
    ASSERT_TRUE(e.load_now(e.scenes().index_of("level1_s03")));
    app.frame();
    kvx::Object* enemy = e.find_object(name);
    ASSERT_NE(enemy, nullptr);
    ASSERT_FALSE(enemy->active_self());  // until its spawner lets it out
    enemy->set_active(true);

    const content::EnemyWalk& walk = *enemy->get<content::EnemyWalk>();
    // At most 1500 frames, so an enemy that gets stuck fails the check on arrived() below instead
    // of hanging the test.
    for (int frame = 0; frame < 50 * 30 && !walk.arrived(); ++frame) {
        app.frame();
        const kvx::Vec3 at = enemy->position();
        const int column = static_cast<int>(std::floor(at.x / level.cell_size));
        // Rows are numbered from the far end of z, so the index is flipped. With 7 rows and cells
        // of 2, z = 3 lies in strip 1 and gives row 7 - 1 - 1 = 5.
        const int row = level.rows - 1 - static_cast<int>(std::floor(at.z / level.cell_size));
        ASSERT_TRUE(level.is_floor(column, row)) << "in a wall at frame " << frame;
    }
    ASSERT_TRUE(walk.arrived());
    app.frame();
    const kvx::Vec3 end = level.cell_center(target->column, target->row);
    // Only x and z are compared; the height is left open.
    EXPECT_NEAR(enemy->position().x, end.x, 1e-3f);
    EXPECT_NEAR(enemy->position().z, end.z, 1e-3f);
    EXPECT_TRUE(e.log().contains("enemy reached target"));
    e.shutdown();
}

}  // namespace
