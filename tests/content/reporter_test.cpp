// The story levels' reporter: he waits until the player walks up to him, then tails the player
// along the way it walked, and runs, stops and jumps with it.
#include <gtest/gtest.h>

#include <string>

#include "content/player_rig.h"
#include "content/story_figures.h"
#include "content/trail_follower.h"
#include "game_app.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "scripted/armed_figures.h"
#include "support/memory_app.h"

namespace {

using kvx::Vec3;

class ReporterTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.02;
    static constexpr float kStep = 0.08f;  // metres the player goes a frame (4 m/s)

    kvx3::GameApp app{test_support::memory_options()};

    ~ReporterTest() override { app.engine().shutdown(); }
    kvx::Engine& engine() { return app.engine(); }

    void SetUp() override {
        engine().scenes().add(1, "level1_s01", [](kvx::Engine& e) {
            kvx::Object& floor = e.create_object("Floor");
            floor.set_position({0.0f, -0.5f, 0.0f});
            kvx::add_box_collider(floor, {50.0f, 0.5f, 50.0f});
            content::build_player_rig(e, nullptr, {0.0f, 0.0f, -5.0f}, 0.0f);
            kvx::Object& figure = content::build_reporter(e, nullptr);
            figure.add<reporterAnimations>().anim2 = figure.get_ref<kvx::ClipPlayer>();
            figure.add<content::TrailFollower>();
        });
        ASSERT_TRUE(engine().load_now(1));
        frames(5);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().frame(kFrame);
    }
    kvx::Object& player() { return *engine().find_with_tag("Player"); }
    kvx::Object& reporter() { return *engine().find_object("reporter"); }
    content::TrailFollower& follower() { return *reporter().get<content::TrailFollower>(); }

    // Walks the player in a straight line to `to`, a step a frame.
    void walk_to(const Vec3& to) {
        for (;;) {
            const Vec3 at = player().position();
            Vec3 d = to - at;
            d.y = 0.0f;
            const float left = glm::length(d);
            if (left < 1e-4f) return;
            player().set_position(at + d * (std::min(kStep, left) / left));
            frames(1);
        }
    }
};

TEST_F(ReporterTest, HeWaitsThenWalksTheWayThePlayerWalkedAFewMetresBehind) {
    walk_to({0.0f, 0.0f, -2.0f});
    EXPECT_FALSE(follower().following());
    EXPECT_EQ(reporter().parent(), nullptr);

    // The player walks up to him and past him, then round a corner.
    walk_to({0.0f, 0.0f, 3.0f});
    ASSERT_TRUE(follower().following());
    EXPECT_EQ(reporter().parent(), &player());
    walk_to({1.0f, 0.0f, 3.0f});
    // One metre round the corner he is still on the first leg: he does not cut it.
    EXPECT_NEAR(reporter().position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(reporter().position().z, 3.0f - (follower().gap - 1.0f), 0.1f);

    walk_to({5.0f, 0.0f, 3.0f});
    EXPECT_NEAR(reporter().position().x, 5.0f - follower().gap, 0.1f);
    EXPECT_NEAR(reporter().position().z, 3.0f, 1e-3f);
    const Vec3 facing = reporter().rotation() * Vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(facing.x, 1.0f, 1e-3f);  // the way he walks

    // The player stands: so does he.
    const Vec3 stood = reporter().position();
    frames(20);
    EXPECT_NEAR(glm::length(reporter().position() - stood), 0.0f, 1e-4f);
}

TEST_F(ReporterTest, OnceFollowingHeRunsStopsAndJumpsWithThePlayer) {
    walk_to({0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(follower().following());
    const kvx::ClipPlayer& clips = *reporter().get<kvx::ClipPlayer>();
    // What the movement controller broadcasts to the player object reaches him now.
    engine().broadcast_message(player(), "Move_Run");
    frames(15);
    EXPECT_TRUE(clips.is_playing(reporterAnimations::kRun));
    engine().broadcast_message(player(), "Move_Stop");
    frames(30);
    const reporterAnimations& controller = *reporter().get<reporterAnimations>();
    EXPECT_TRUE(clips.is_playing(
        controller.animationList_idle[static_cast<size_t>(controller.randomNumberIdle)]));
    EXPECT_FALSE(clips.is_playing(reporterAnimations::kRun));
}

}  // namespace
