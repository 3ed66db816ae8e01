// The kvx3 executable: exit statuses and the one-line errors, as a shell sees them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "store/temp_dir.h"
#include "support/asset_tree.h"

namespace {

struct Result {
    int status = -1;
    std::string output;  // what the command printed on the stream asked for
};

// Runs `kvx3 ARGS` through the shell; `redirect` picks the stream to read ("2>&1 >/dev/null" for
// stderr only).
Result run_kvx3(const std::string& args, const std::string& redirect = "2>/dev/null") {
    const std::string cmd = std::string("'") + KVX3_EXE + "' " + args + " " + redirect;
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

constexpr const char* kStderrOnly = "2>&1 >/dev/null";

TEST(Main, VersionAndHelp) {
    Result v = run_kvx3("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.output, std::string("kvx3 ") + KVX3_VERSION + "\n");
    Result h = run_kvx3("--help");
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.output.find("--headless"), std::string::npos);
}

TEST(Main, BadCommandLinesExitTwoWithOneLine) {
    struct Case {
        const char* args;
        const char* error;
    };
    const Case cases[] = {
        {"--foo", "kvx3: unknown option --foo (see --help)\n"},
        {"--fps", "kvx3: option --fps needs a value (see --help)\n"},
        {"--seed x", "kvx3: bad number for --seed: x (see --help)\n"},
        {"--headless --data-dir :memory: --script /nonexistent/x.scn",
         "kvx3: cannot open script /nonexistent/x.scn: No such file or directory\n"},
        {"--headless --data-dir :memory: --script /",
         "kvx3: cannot open script /: is a directory\n"},
    };
    for (const auto& c : cases) {
        Result r = run_kvx3(c.args, kStderrOnly);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.output, c.error) << c.args;
    }
}

TEST(Main, ScriptStatusesFromStandardInput) {
    Result bad = run_kvx3("--headless --data-dir :memory: --script -",
                          "2>&1 >/dev/null <<'EOF'\nstart\ntwirl\nEOF");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.output, "stdin:2: unknown command \"twirl\"\n");

    Result failed = run_kvx3("--headless --data-dir :memory: --script -",
                             "2>&1 >/dev/null <<'EOF'\nstart\nexpect flag inLevel true\nEOF");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.output, "stdin:2: expected flag inLevel true, got false\n");

    Result ok =
        run_kvx3("--headless --data-dir :memory: --seed 3 --fps 30 --screen 800x600 --script -",
                 "<<'EOF'\nstart\nexpect flag inMainMenu true\nframes 29\nsay done\nEOF");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.output, "done\n");
}

// Until the window exists, the game without --headless plays the demo and tells it in words.
TEST(Main, TheDemoScenarioPlaysHeadless) {
    // What the run command plays on a machine without a display.
    const std::string demo = std::string(KVX3_ASSETS_DIR) + "/demo.scn";
    Result r = run_kvx3("--headless --data-dir :memory: --script " + demo);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("End of the demo."), std::string::npos) << r.output;
}

// The value of a key, read without disturbing the game that writes it; -1 while it is not there.
long long stored_int(const std::string& db, const char* key) {
    sqlite3* raw = nullptr;
    long long value = -1;
    if (sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(raw, 1000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(raw, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(raw);
    return value;
}

// A game holding a data folder keeps a second one out of it: one line, status 2, nothing written.
TEST(Main, ASecondGameOnTheSameDataFolderStopsAtOnce) {
    kvx::test::TempDir folder;
    const std::string& dir = folder.path();
    const std::string args = "--headless --data-dir " + dir + " --script -";
    const std::string cmd = std::string("'") + KVX3_EXE + "' " + args + " >/dev/null 2>&1";
    FILE* first = popen(cmd.c_str(), "w");
    ASSERT_NE(first, nullptr);
    std::fputs("start\nstore set-int SaveTotalScore 57\n", first);
    std::fflush(first);
    // Until the first game holds the lock.
    const std::string lock_path = dir + "/kvx3.lock";
    bool held = false;
    for (int i = 0; i < 500 && !held; ++i) {
        const int fd = open(lock_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            held = flock(fd, LOCK_EX | LOCK_NB) != 0;
            close(fd);
        }
        if (!held) usleep(10000);
    }
    ASSERT_TRUE(held) << "the first game never took the folder";
    // And has written the coins, waiting for its next command.
    const std::string db = dir + "/progress.db";
    long long coins = 0;
    for (int i = 0; i < 500 && coins != 57; ++i) {
        coins = stored_int(db, "SaveTotalScore");
        if (coins != 57) usleep(10000);
    }
    ASSERT_EQ(coins, 57) << "the first game never wrote";
    // What the second game could touch: the folder's files and their sizes.
    const auto files = [&] {
        std::string listing;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            listing += e.path().filename().string() + " " +
                       std::to_string(e.is_regular_file() ? e.file_size() : 0) + "\n";
        return listing;
    };
    const std::string before = files();

    Result second =
        run_kvx3(args, "2>&1 >/dev/null <<'EOF'\nstart\nstore set-int SaveTotalScore 5\nEOF");
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.output, "kvx3: another game is already running with the data folder " + dir +
                                 "; close it first (one game per data folder)\n");
    EXPECT_EQ(files(), before) << "the second game wrote in the folder";

    std::fputs("expect store SaveTotalScore 57\n", first);
    EXPECT_EQ(pclose(first), 0);
    // The folder is free again once the first game has ended.
    Result third = run_kvx3(args, "<<'EOF'\nstart\nexpect store SaveTotalScore 57\nEOF");
    EXPECT_EQ(third.status, 0) << third.output;
}

// --assets: another tree is checked before anything runs, then read in place of the built-in one.
TEST(Main, AnAssetTreeThatCannotServeExitsTwoWithOneLine) {
    kvx::test::TempDir folder;
    kvx::test::write_file(folder.file("a-file"), "not a folder");
    std::filesystem::create_directories(folder.file("empty"));
    const std::string script = " --headless --data-dir :memory: --script -";
    const std::pair<std::string, std::string> cases[] = {
        {folder.file("missing"), "No such file or directory"},
        {folder.file("a-file"), "not a folder"},
        {folder.file("empty"), "it has no fonts folder"},
    };
    for (const auto& [dir, why] : cases) {
        Result r = run_kvx3("--assets " + dir + script, "2>&1 >/dev/null <<'EOF'\nstart\nEOF");
        EXPECT_EQ(r.status, 2) << dir;
        EXPECT_EQ(r.output, "kvx3: cannot use --assets " + dir + ": " + why + "\n");
    }
}

// Level 1 run from a copy of the tree whose level file has its first coin moved two cells west:
// the scene is built from the copy, the shipped file is left as it is.
TEST(Main, ALevelIsBuiltFromTheAssetTreeGiven) {
    kvx::test::TempDir folder;
    ASSERT_TRUE(test_support::make_asset_tree(folder.path()));
    ASSERT_TRUE(test_support::move_level1_coin(folder.path()));
    const std::string script = " --headless --data-dir :memory: --script - 2>&1 <<'EOF'\n"
                               "load 1\nframes 2\ndump @Coin_1\nEOF\n";
    Result shipped = run_kvx3(script.substr(1), "");
    Result edited = run_kvx3("--assets " + folder.path() + script, "");
    ASSERT_EQ(shipped.status, 0) << shipped.output;
    ASSERT_EQ(edited.status, 0) << edited.output;
    EXPECT_NE(shipped.output.find("\"position\":[34.5,0,34.5]"), std::string::npos)
        << shipped.output;
    EXPECT_NE(edited.output.find("\"position\":[28.5,0,34.5]"), std::string::npos)
        << edited.output;
}

}  // namespace
