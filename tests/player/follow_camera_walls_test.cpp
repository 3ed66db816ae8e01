// The level camera among walls: the player at (10, 0, 10) facing +z, its camera point 7 m behind
// and 4 m up at (10, 4, 3). A wall on the line from the player's centre to that point brings the
// camera in front of it on that line; a wall nearer than the camera may come is faded; a wall
// off the line changes nothing. Once the way is clear the camera eases back onto its point.
#include <gtest/gtest.h>

#include "platform/render/shape.h"
#include "player_fixture.h"

using namespace player_test;

namespace {

struct WallLayout {
    const char* what;
    kvx::Vec3 centre;
    kvx::Vec3 size;
    bool pulledIn;
    bool faded;
};

class FollowWallsTest : public PlayerTest, public ::testing::WithParamInterface<WallLayout> {
protected:
    void SetUp() override {
        const WallLayout layout = GetParam();
        LevelSetup setup;
        setup.controls = false;
        setup.extra = [layout](kvx::Engine& e) {
            kvx::Object& wall = e.create_object("Wall");
            wall.set_position(layout.centre);
            kvx::add_box_collider(wall, 0.5f * layout.size);
            wall.add<kvx::Shape>().size = layout.size;
        };
        load(setup);
        frames(50);
    }
    kvx::Object& wall() { return *engine().find_object("Wall"); }
    float wall_alpha() { return wall().get<kvx::Shape>()->colour.w; }
    kvx::Vec3 centre() { return player().position() + kvx::Vec3(0.0f, 0.9f, 0.0f); }
    // How far the camera stands off the line from the player's centre to its point.
    float off_line() {
        const kvx::Vec3 line = dummy().position() - centre();
        const kvx::Vec3 c = camera().position() - centre();
        return glm::length(c - glm::dot(c, line) / glm::dot(line, line) * line);
    }
};

TEST_P(FollowWallsTest, StandsInFrontOfTheWallOnTheLineOrFadesIt) {
    const WallLayout& layout = GetParam();
    const float gap = glm::length(camera().position() - dummy().position());
    const float out = glm::length(camera().position() - centre());
    if (layout.pulledIn) {
        EXPECT_GT(gap, 1.0f);
        EXPECT_LT(off_line(), 1e-3f) << "the player keeps his place on the screen";
        EXPECT_GE(out, 2.6f - 1e-3f) << "never closer than the nearest the camera may come";
    } else {
        EXPECT_LT(gap, 1e-3f);
    }
    if (layout.faded) {
        EXPECT_LT(wall_alpha(), 0.5f);
    } else {
        EXPECT_EQ(wall_alpha(), 1.0f);
    }

    // The wall taken away: back onto the point, the wall's own alpha back.
    wall().set_position(layout.centre + kvx::Vec3(100.0f, 0.0f, 0.0f));
    frames(150);
    EXPECT_LT(glm::length(camera().position() - dummy().position()), 1e-3f);
    EXPECT_EQ(wall_alpha(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FollowWallsTest,
    ::testing::Values(
        WallLayout{"OpenFloor", {50, 1.5f, 50}, {3, 3, 3}, false, false},
        // Its face 4 m behind: the camera stops in front of it, nothing to fade.
        WallLayout{"WallFourMetresBehind", {10, 1.5f, 4.5f}, {6, 3, 3}, true, false},
        // Its face 1.5 m behind, closer than the camera comes: in front of the player, faded.
        WallLayout{"WallRightBehind", {10, 1.5f, 7}, {6, 3, 3}, true, true},
        // Under the line: a low wall behind and the walls of the corridor itself.
        WallLayout{"LowWallBehind", {10, 0.5f, 4.5f}, {6, 1, 3}, false, false},
        WallLayout{"CorridorWall", {12, 1.5f, 6}, {1, 3, 12}, false, false}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
