// F5 in a real window (xdotool's key event) while a script on the game's standard input loads
// level 1 from an asset tree of the test's own and looks at it between the edits.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scripted_window.h"
#include "store/temp_dir.h"
#include "support/asset_tree.h"
#include "xvfb.h"

namespace {

namespace fs = std::filesystem;

TEST(SceneReloadWindow, F5ReadsTheEditedLevelFileAndKeepsTheSceneOverABadOne) {
    if (const char* why = window_test::cannot_drive_a_window()) GTEST_SKIP() << why;
    const window_test::DriverAllocationsIgnored ignored;
    (void)ignored;
    window_test::TestDisplay display;
    ASSERT_TRUE(display.ok());
    const std::string display_env = "DISPLAY=" + display.name();
    kvx::test::TempDir folder;
    const fs::path tree = fs::path(folder.path()) / "assets";
    ASSERT_TRUE(test_support::make_asset_tree(tree));

    window_test::ScriptedGame game(display.name(), ":memory:", {"--assets", tree.string()});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.run("load 1\nframes 2\ndump @Coin_1\n")) << game.output();
    EXPECT_NE(game.output().find("\"position\":[34.5,0,34.5]"), std::string::npos) << game.output();
    const std::string window =
        window_test::find_game_window(display_env, game.pid(), fs::path(folder.path()) / "w.txt");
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

}  // namespace
