// Saves the disk refuses: a full disk, a read-only folder (with or without the journal of a
// killed run). The new values stay readable, nothing is lost once the disk takes writes again,
// and each failure is told once. On a small file system of the test's own.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "full_disk_vfs.h"
#include "platform/core/log.h"
#include "platform/store/sqlite_store.h"
#include "sqlite_test_db.h"
#include "support/small_disk.h"
#include "temp_dir.h"

namespace kvx {
namespace {

// Banks the coins of one level the way the level's exit does: read, add, write.
void bank(Store& store, int coins) {
    store.set_int("SaveTotalScore", store.get_int("SaveTotalScore") + coins);
    store.set_int("SumPoints", store.get_int("SumPoints") + 142);
}

class SaveFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    }
    std::unique_ptr<SqliteStore> open() {
        return SqliteStore::open(path, log, {.echo_errors_to_stderr = false});
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& line : log.lines())
            if (line.level == Log::Level::Error) out.push_back(line.text);
        return out;
    }
    test_support::SmallDisk disk{512 * 1024};
    std::string path = disk.file("progress.db");
    Log log;
};

// The disk fills in the middle of a run of banks and is freed again: every coin is there.
void survives_a_full_disk(const std::string& path, const char* vfs,
                          const std::function<void()>& fill, const std::function<void()>& free) {
    Log log;
    const SqliteStoreOptions options{.echo_errors_to_stderr = false, .vfs = vfs};
    auto store = SqliteStore::open(path, log, options);
    ASSERT_TRUE(store->persistent());
    int banked = 0;
    for (int i = 0; i < 5; ++i, banked += 57) bank(*store, 57);

    fill();
    int levels = 0;
    for (; store->save_trouble() == SaveTrouble::none && levels < 500; ++levels, banked += 57)
        bank(*store, 57);
    ASSERT_EQ(store->save_trouble(), SaveTrouble::disk_full) << "the full disk took every write";
    for (int i = 0; i < 10; ++i, banked += 57) bank(*store, 57);  // levels go on being finished
    EXPECT_EQ(store->get_int("SaveTotalScore"), banked);
    EXPECT_FALSE(store->retry_pending());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text.rfind(
                  "Store: progress can't be saved to " + path + " (database or disk is full", 0),
              0u)
        << log.lines()[0].text;

    free();
    EXPECT_TRUE(store->retry_pending());
    EXPECT_EQ(store->save_trouble(), SaveTrouble::none);
    store.reset();
    store = SqliteStore::open(path, log, options);
    EXPECT_EQ(store->get_int("SaveTotalScore"), banked);
    EXPECT_EQ(store->get_int("SumPoints"), 142 * (banked / 57));
    EXPECT_EQ(test::RawDb(path).text("PRAGMA integrity_check"), "ok");
}

TEST_F(SaveFailureTest, AFullDiskKeepsEveryBankedCoinUntilSpaceReturns) {
    survives_a_full_disk(
        path, nullptr, [&] { disk.fill(); }, [&] { disk.free_space(); });
}

// The same where no file system can be mounted: the file layer says the disk is full.
TEST(SaveFailure, AFullDiskAsTheFileLayerReportsIt) {
    test::TempDir dir;
    test::FullDiskVfs vfs;
    survives_a_full_disk(
        dir.file("progress.db"), test::FullDiskVfs::name, [&] { vfs.set_full(true); },
        [&] { vfs.set_full(false); });
}

TEST_F(SaveFailureTest, AReadOnlyFolderHoldingAKilledRunsJournal) {
    // A run killed after its writes: the journal and its index stay beside the database.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log child_log;
        auto store = SqliteStore::open(path, child_log, {.echo_errors_to_stderr = false});
        store->set_int("SaveTotalScore", 100);
        _exit(store->persistent() ? 0 : 1);  // no close, no checkpoint
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
    ASSERT_TRUE(disk.set_read_only(true));

    auto store = open();
    EXPECT_EQ(store->get_int("SaveTotalScore"), 100);          // the journal's value is read
    EXPECT_EQ(store->save_trouble(), SaveTrouble::read_only);  // told at once, not at the bank
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "Store: progress can't be saved to " + path +
                               " (opened read-only: Read-only file system); keeping the changes "
                               "in memory and trying again every few seconds");
    bank(*store, 57);
    EXPECT_EQ(store->get_int("SaveTotalScore"), 157);
    EXPECT_FALSE(store->retry_pending());
    EXPECT_EQ(errors().size(), 1u);

    ASSERT_TRUE(disk.set_read_only(false));
    EXPECT_TRUE(store->retry_pending());
    EXPECT_EQ(store->save_trouble(), SaveTrouble::none);
    store.reset();
    EXPECT_EQ(open()->get_int("SaveTotalScore"), 157);
}

TEST_F(SaveFailureTest, AReadOnlyFolderHoldingOnlyTheDatabase) {
    open()->set_int("SaveTotalScore", 100);  // closed cleanly: no journal left beside it
    ASSERT_FALSE(std::filesystem::exists(path + "-wal"));
    ASSERT_TRUE(disk.set_read_only(true));

    // SQLite cannot make the journal's index here; the file is still read, not hidden.
    auto store = open();
    EXPECT_EQ(store->get_int("SaveTotalScore"), 100);
    EXPECT_EQ(store->save_trouble(), SaveTrouble::read_only);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "Store: progress can't be saved to " + path +
                               " (opened read-only: Read-only file system); keeping the changes "
                               "in memory and trying again every few seconds");
    bank(*store, 57);
    ASSERT_TRUE(disk.set_read_only(false));
    EXPECT_TRUE(store->retry_pending());
    store.reset();
    EXPECT_EQ(open()->get_int("SaveTotalScore"), 157);
}

TEST_F(SaveFailureTest, AReadOnlyFolderWithNoProgressYet) {
    ASSERT_TRUE(disk.set_read_only(true));
    auto store = open();
    EXPECT_EQ(store->save_trouble(), SaveTrouble::read_only);
    ASSERT_EQ(errors().size(), 1u);
    // The real reason, not the missing journal SQLite looked for last.
    EXPECT_EQ(errors()[0], "Store: progress can't be saved to " + path +
                               " (unable to open database file: Read-only file system); keeping "
                               "the changes in memory and trying again every few seconds");
    bank(*store, 57);
    EXPECT_EQ(store->get_int("SaveTotalScore"), 57);

    ASSERT_TRUE(disk.set_read_only(false));
    EXPECT_TRUE(store->retry_pending());
    store.reset();
    EXPECT_EQ(open()->get_int("SaveTotalScore"), 57);
}

}  // namespace
}  // namespace kvx
