// A save the disk refuses, as the player meets it: the game goes on with the new totals, a small
// notice in the player's language stays on screen until a retry gets through, and once the disk
// has room again every banked coin is in the database. On a small file system of the test's own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game_app.h"
#include "localisation/LocalizationSupport.h"
#include "scenario_runner.h"
#include "support/small_disk.h"

namespace {

// Level 1 from its start line to its exit: two coins banked.
constexpr const char* kPlayLevel1 =
    "load 1\nseconds 1\n"
    "teleport-to @player @StartLine\nframes 2\n"
    "teleport-to @player @Coin_1\nframes 2\n"
    "teleport-to @player @Coin_2\nframes 2\n"
    "teleport-to @player @Exit\nframes 2\n";

class SaveNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
        options.data_dir = disk.path();
    }
    // What the notice reads this frame, "" when none is drawn.
    static std::string notice_on_screen(kvx3::GameApp& app) {
        for (const auto& call : app.gui().calls())
            if (call.kind == kvx::ImmediateGui::Kind::Box) return call.content;
        return {};
    }

    test_support::SmallDisk disk{1024 * 1024};
    kvx3::AppOptions options;
};

TEST_F(SaveNoticeTest, AFullDiskMidRunLosesNoCoinAndTellsThePlayerUntilItIsFreed) {
    {
        kvx3::GameApp app(options);
        std::ostringstream out, err;
        kvx3::ScenarioRunner runner(app, out, err);
        const std::string start =
            "store set-string GDPR_Accept gacc\nstore set-string Tutorial_Done TD\n"
            "store set-string Language_Polish lapo\nstart\n";
        ASSERT_EQ(runner.run_text(start + kPlayLevel1 + "expect store SaveTotalScore 2\n", "t.scn"),
                  0)
            << err.str();
        EXPECT_EQ(notice_on_screen(app), "");

        disk.fill();
        std::string banks;
        for (int i = 0; i < 5; ++i) banks += kPlayLevel1;
        ASSERT_EQ(runner.run_text(banks + "expect store SaveTotalScore 12\n", "t.scn"), 0)
            << err.str();
        EXPECT_EQ(notice_on_screen(app), "Nie można zapisać postępów: dysk jest pełny");
        ASSERT_EQ(runner.run_text("seconds 6\n", "t.scn"), 0);  // retries fail: it stays
        EXPECT_EQ(notice_on_screen(app), "Nie można zapisać postępów: dysk jest pełny");

        disk.free_space();
        ASSERT_EQ(runner.run_text("seconds 6\n", "t.scn"), 0);  // the next retry gets through
        EXPECT_EQ(notice_on_screen(app), "");
        EXPECT_TRUE(app.engine().log().contains("Store: progress is saved again to " +
                                                disk.file("progress.db")));
    }
    kvx3::GameApp again(options);
    EXPECT_EQ(again.store().get_int("SaveTotalScore"), 12);
    EXPECT_EQ(again.store().get_string("Level2_S01_score"), "l2s01unlock");
}

}  // namespace

TEST(SaveNotice, AFolderThatCannotBeMadeKeepsTheNoticeUpForTheRun) {
    kvx3::AppOptions options;
    options.data_dir = "/proc/kvx3-cannot-be-made";
    kvx3::GameApp app(options);
    EXPECT_EQ(app.save_notice().text(), "Progress can't be saved");

    kvx3::AppOptions memory;
    memory.data_dir = ":memory:";  // kept nowhere by choice: nothing to tell
    EXPECT_EQ(kvx3::GameApp(memory).save_notice().text(), "");
}
