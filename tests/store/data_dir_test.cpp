// Where the store lives, and which backend a data folder gives.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/store/data_dir.h"
#include "platform/store/memory_store.h"
#include "platform/store/open_store.h"
#include "platform/store/sqlite_store.h"
#include "temp_dir.h"

namespace kvx {
namespace {

namespace fs = std::filesystem;

// Checks how environment values become a data folder path, and how a folder becomes a store. The
// path tests compare strings, while the folder and store tests mostly work inside a temporary
// directory. open_store gives a MemoryStore for ":memory:", a SqliteStore on progress.db for a
// folder it can create, and otherwise a store that still answers reads but logs one error.
TEST(DataDir, FollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // An xdg value counts when it is an absolute path: "relative/dir" and "" both fall through to
    // home. "/data" and "/data/" must give the same result, so a trailing slash is not doubled.
    // With no usable value the path is empty, which ensure_dir refuses.
    const Case cases[] = {
        {"/data", "/home/ada", "/data/kvx3"},
        {"/data/", "/home/ada", "/data/kvx3"},
        {nullptr, "/home/ada", "/home/ada/.local/share/kvx3"},
        {"", "/home/ada", "/home/ada/.local/share/kvx3"},
        {"relative/dir", "/home/ada", "/home/ada/.local/share/kvx3"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " +
                     (c.home ? c.home : "(unset)"));
        EXPECT_EQ(data_dir_from(c.xdg, c.home), c.expected);
    }
}

TEST(DataDir, StorePathIsProgressDbInTheFolder) {
    EXPECT_EQ(store_path("/home/ada/.local/share/kvx3"), "/home/ada/.local/share/kvx3/progress.db");
}

TEST(DataDir, EnsureDirCreatesParentsAndRefusesFiles) {
    test::TempDir dir;
    std::string error;
    EXPECT_TRUE(ensure_dir(dir.file("a/b/kvx3"), error)) << error;
    EXPECT_TRUE(fs::is_directory(dir.file("a/b/kvx3")));
    EXPECT_TRUE(ensure_dir(dir.file("a/b/kvx3"), error)) << "an existing folder is fine";

    test::write_file(dir.file("plain"), "x");
    EXPECT_FALSE(ensure_dir(dir.file("plain"), error));
    EXPECT_NE(error.find(dir.file("plain")), std::string::npos) << error;
    // No folder can be made beneath a plain file, so this fails at the parent rather than at the
    // last part.
    EXPECT_FALSE(ensure_dir(dir.file("plain/kvx3"), error));
    EXPECT_FALSE(ensure_dir("", error));
}

TEST(OpenStore, PicksTheBackendForTheDataFolder) {
    test::TempDir dir;
    Log log;

    auto memory = open_store(":memory:", log);
    EXPECT_NE(dynamic_cast<MemoryStore*>(memory.get()), nullptr);
    // The name is a marker and must not end up as a file in the working directory.
    EXPECT_FALSE(fs::exists(":memory:"));

    const std::string folder = dir.file("share/kvx3");
    {
        // The inner scope closes this store, so the value read after it has to come from the disk.
        auto store = open_store(folder, log);
        auto* sqlite = dynamic_cast<SqliteStore*>(store.get());
        ASSERT_NE(sqlite, nullptr);
        EXPECT_TRUE(sqlite->persistent());
        EXPECT_EQ(sqlite->path(), folder + "/progress.db");
        store->set_string("GDPR_Accept", "gacc");
    }
    EXPECT_EQ(open_store(folder, log)->get_string("GDPR_Accept"), "gacc");
    EXPECT_TRUE(log.lines().empty());
}

TEST(OpenStore, FolderThatCannotBeMadeWorksInMemory) {
    test::TempDir dir;
    test::write_file(dir.file("plain"), "x");
    Log log;
    ::testing::internal::CaptureStderr();
    auto store = open_store(dir.file("plain/kvx3"), log);
    const std::string printed = ::testing::internal::GetCapturedStderr();

    store->set_int("SumPoints", 3);
    EXPECT_EQ(store->get_int("SumPoints"), 3);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, Log::Level::Error);
    EXPECT_NE(log.lines()[0].text.find("working in memory, progress will not be saved"),
              std::string::npos);
    // The echo on stderr is the log line itself plus a newline, with nothing else printed.
    EXPECT_EQ(printed, log.lines()[0].text + "\n");
}

}  // namespace
}  // namespace kvx
