// Season 3's released soldiers: they come down their corridors, through floor cells only, to the
// cell the level names, where their arrival is noted; they fire warning shots at a near player.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/enemy_conduct.h"
#include "content/level_file.h"
#include "game_app.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "support/memory_app.h"

namespace {

TEST(EnemyWalkTest, AReleasedEnemyWalksTheCorridorsToItsTargetAndIsNoted) {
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
    const kvx::ClipPlayer& clips = *enemy->get<kvx::ClipPlayer>();
    for (int frame = 0; frame < 50 * 30 && !walk.arrived(); ++frame) {
        if (frame == 30) {
            EXPECT_TRUE(clips.is_playing(content::EnemyWalk::kWalkClip));
        }
        app.frame();
        const kvx::Vec3 at = enemy->position();
        const int column = static_cast<int>(std::floor(at.x / level.cell_size));
        const int row = level.rows - 1 - static_cast<int>(std::floor(at.z / level.cell_size));
        ASSERT_TRUE(level.is_floor(column, row)) << "in a wall at frame " << frame;
    }
    ASSERT_TRUE(walk.arrived());
    app.frame();
    const kvx::Vec3 end = level.cell_center(target->column, target->row);
    EXPECT_NEAR(enemy->position().x, end.x, 1e-3f);
    EXPECT_NEAR(enemy->position().z, end.z, 1e-3f);
    EXPECT_TRUE(e.log().contains("enemy reached target"));
    app.seconds(0.5);
    EXPECT_TRUE(clips.is_playing(content::EnemyWalk::kArrivedClip));
    EXPECT_FALSE(clips.is_playing(content::EnemyWalk::kWalkClip));
    e.shutdown();
}

TEST(EnemyWarningShotsTest, OneShotWhenLetOutThenOnlyWhileThePlayerIsNear) {
    kvx3::GameApp app{test_support::memory_options()};
    app.start();
    kvx::Engine& e = app.engine();
    ASSERT_TRUE(e.load_now(e.scenes().index_of("level1_s03")));
    app.seconds(1.0);  // the character is in
    kvx::Object* soldier = e.find_object("enemy_1");
    ASSERT_NE(soldier, nullptr);
    soldier->set_active(true);
    app.frame();
    const content::EnemyWarningShots& shots = *soldier->get<content::EnemyWarningShots>();
    EXPECT_EQ(shots.shots(), 1);

    kvx::Object* player = e.find_with_tag("Player");
    ASSERT_NE(player, nullptr);
    const kvx::Vec3 far = soldier->position() + kvx::Vec3(0.0f, 0.0f, 40.0f);
    for (int i = 0; i < 50 * 7; ++i) {  // he walks; the player is kept well away
        player->set_position(far);
        app.frame();
    }
    EXPECT_EQ(shots.shots(), 1);
    for (int i = 0; i < 50 * 4; ++i) {
        player->set_position(soldier->position() + kvx::Vec3(2.0f, 0.0f, 0.0f));
        app.frame();
    }
    // One at once (he has been quiet for longer than his interval), one three seconds later.
    EXPECT_EQ(shots.shots(), 3);
    e.shutdown();
}

}  // namespace
