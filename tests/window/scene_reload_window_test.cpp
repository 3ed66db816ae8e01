// F5 in a real window (xdotool's key event) while a script on the game's standard input loads
// level 1 from an asset tree of the test's own and looks at it between the edits.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "scripted_window.h"
#include "store/temp_dir.h"
#include "support/asset_tree.h"
#include "xvfb.h"

namespace {

namespace fs = std::filesystem;

// A plain magenta picture over the file (a copy of the tree's own).
bool paint_magenta(const fs::path& file) {
    const std::vector<unsigned char> px(16 * 16 * 4, 255);
    std::vector<unsigned char> magenta = px;
    for (size_t i = 1; i < magenta.size(); i += 4) magenta[i] = 0;
    return !file.empty() &&
           stbi_write_png(file.string().c_str(), 16, 16, 4, magenta.data(), 16 * 4) != 0;
}

// The magenta pixels of a screenshot (-1: it does not read).
int magenta_pixels(const fs::path& png) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    if (!px) return -1;
    int count = 0;
    for (int i = 0; i < w * h; ++i) {
        // Lit or shaded: red and blue well above green, near each other.
        const int r = px[i * 3], g = px[i * 3 + 1], b = px[i * 3 + 2];
        count += r > 80 && g * 3 < r && b * 10 > r * 7 ? 1 : 0;
    }
    stbi_image_free(px);
    return count;
}

// A display to drive and an asset tree of the test's own.
class SceneReloadWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* why = window_test::cannot_drive_a_window()) GTEST_SKIP() << why;
        display_ = std::make_unique<window_test::TestDisplay>();
        ASSERT_TRUE(display_->ok());
        ASSERT_TRUE(test_support::make_asset_tree(tree));
    }

    const window_test::DriverAllocationsIgnored ignored_{};
    kvx::test::TempDir folder_;
    const fs::path root{folder_.path()};
    const fs::path tree = root / "assets";
    std::unique_ptr<window_test::TestDisplay> display_;
};

TEST_F(SceneReloadWindow, F5ReadsTheEditedLevelFileAndKeepsTheSceneOverABadOne) {
    const std::string display_env = "DISPLAY=" + display_->name();

    window_test::ScriptedGame game(display_->name(), ":memory:", {"--assets", tree.string()});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.run("load 1\nframes 2\ndump @Coin_1\n")) << game.output();
    EXPECT_NE(game.output().find("\"position\":[34.5,0,34.5]"), std::string::npos) << game.output();
    const std::string window =
        window_test::find_game_window(display_env, game.pid(), root / "w.txt");
    ASSERT_FALSE(window.empty()) << "no window of the game";

    // The coin moved two cells west in the file, then F5.
    ASSERT_TRUE(test_support::move_level1_coin(tree));
    ASSERT_EQ(window_test::press_key(display_env, window, "F5"), 0);
    ASSERT_TRUE(
        game.run("frames 20\n"
                 "expect log \"Reloading scene level1_s01 from its files\"\n"
                 "expect scene 1\n"
                 "dump @Coin_1\n"
                 "mark\n"))
        << game.output();
    EXPECT_NE(game.output().find("\"position\":[28.5,0,34.5]"), std::string::npos) << game.output();
    const size_t seen = game.output().size();

    // A file that does not read: its line in the log, and the scene goes on as it was.
    ASSERT_TRUE(test_support::edit_file(tree / "levels" / "level1_s01.lvl", "\ncell_size 3\n",
                                        "\ncell_size three\n"));
    ASSERT_EQ(window_test::press_key(display_env, window, "F5"), 0);
    const std::string bad_line = (tree / "levels" / "level1_s01.lvl").string() +
                                 ":12: cell_size must be a number of metres from 1 to 20";
    ASSERT_TRUE(
        game.run("frames 20\n"
                 "expect log \"" +
                 bad_line +
                 "\"\n"
                 "expect no-log \"Reloading scene level1_s01 from its files\"\n"
                 "mark\n"
                 "frames 10\n"
                 "expect scene 1\n"
                 "dump @Coin_1\n"))
        << game.output();
    EXPECT_NE(game.output().find("\"position\":[28.5,0,34.5]", seen), std::string::npos)
        << "the scene did not go on as it was: " << game.output();
    EXPECT_EQ(game.output().find("expected"), std::string::npos) << game.output();
}

// A level maker repaints the walls' texture and a button's sprite: F5 shows both, and a
// picture that does not decode is refused with its line while the last good one stays drawn.
TEST_F(SceneReloadWindow, F5DrawsTheEditedPicturesAndKeepsTheOldOnesOverABrokenFile) {
    const std::string display_env = "DISPLAY=" + display_->name();
    const fs::path wall = test_support::own_file(tree, "textures", "spring_wall_face.png");
    const fs::path button = test_support::own_file(tree, "sprites", "ui_icon_pause.png");
    ASSERT_FALSE(wall.empty() || button.empty());

    window_test::ScriptedGame game(display_->name(), ":memory:", {"--assets", tree.string()});
    ASSERT_TRUE(game.started());
    // Past the tutorial and the advertisement before the level, to where the walls show.
    const std::string in_the_level = "frames 2\nads finish closed\nseconds 1.5\nscreenshot ";
    ASSERT_TRUE(game.run("store set-string Tutorial_Done TD\nload 1\n" + in_the_level +
                         (root / "before.png").string() + "\n"))
        << game.output();
    const std::string window =
        window_test::find_game_window(display_env, game.pid(), root / "w.txt");
    ASSERT_FALSE(window.empty()) << "no window of the game";

    ASSERT_TRUE(paint_magenta(wall) && paint_magenta(button));
    ASSERT_EQ(window_test::press_key(display_env, window, "F5"), 0);
    ASSERT_TRUE(game.run("frames 20\nexpect scene 1\n" + in_the_level +
                         (root / "after.png").string() + "\n"))
        << game.output();
    const int before = magenta_pixels(root / "before.png");
    const int after = magenta_pixels(root / "after.png");
    EXPECT_LT(before, 100);
    EXPECT_GT(after, 20000) << "the walls are not drawn with the edited texture";

    std::ofstream(wall, std::ios::binary | std::ios::trunc) << "not a picture";
    ASSERT_EQ(window_test::press_key(display_env, window, "F5"), 0);
    ASSERT_TRUE(game.run("frames 20\nexpect log \"" + wall.string() +
                         ": not a picture that can be read (unknown image type)\"\n"
                         "screenshot " +
                         (root / "broken.png").string() + "\n"))
        << game.output();
    EXPECT_GT(magenta_pixels(root / "broken.png"), after * 9 / 10) << "the last good one went";
    EXPECT_EQ(game.output().find("expected"), std::string::npos) << game.output();
}

}  // namespace
