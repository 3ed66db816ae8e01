// The whole game killed (SIGKILL) at random moments while it plays level 1 over and over and
// banks each run: after every kill the progress database passes SQLite's integrity check, every
// bank the game acknowledged is there, and no total ever goes down. 20 kills here;
// tools/kill_loop runs the same test with KVX3_KILLS=1000.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "store/sqlite_test_db.h"
#include "store/temp_dir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Banks level 1 (two coins, the points left) `banks` times, saying each time once it has.
std::string bank_script(int banks) {
    std::string s =
        "store set-string GDPR_Accept gacc\n"
        "store set-string Tutorial_Done TD\n"
        "start\n";
    for (int i = 1; i <= banks; ++i) {
        s += "load 1\nseconds 1\n";
        for (const char* at : {"@StartLine", "@Coin_1", "@Coin_2", "@Exit"})
            s += std::string("teleport-to @player ") + at + "\nframes 2\n";
        s += "say banked " + std::to_string(i) + "\n";
    }
    return s;
}

// One run of the game on `--script -`: the script goes in whole, the "banked N" lines come out.
class Game {
public:
    Game(const std::string& data_dir, int seed) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::string exe = KVX3_EXE, dir = data_dir, seed_text = std::to_string(seed);
        std::string a1 = "--headless", a2 = "--data-dir", a3 = "--seed", a4 = "--script", a5 = "-";
        char* argv[] = {exe.data(),       a1.data(), a2.data(), dir.data(), a3.data(),
                        seed_text.data(), a4.data(), a5.data(), nullptr};
        if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    ~Game() {
        if (pid_ > 0) kill_and_wait();
        if (in_ >= 0) close(in_);
        if (out_ >= 0) close(out_);
    }

    bool started() const { return pid_ > 0; }
    void send(const std::string& text) {
        for (size_t at = 0; at < text.size();) {
            const ssize_t n = write(in_, text.data() + at, text.size() - at);
            if (n <= 0) return;
            at += static_cast<size_t>(n);
        }
    }
    // Waits until `banks` are acknowledged or `until`; false once the game has closed its output.
    bool wait_for(int banks, Clock::time_point until) {
        while (acknowledged_ < banks) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return true;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return true;
            if (!take()) return false;
        }
        return true;
    }
    int kill_and_wait() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        while (take()) {
        }
        return status;
    }
    int acknowledged() const { return acknowledged_; }

private:
    bool take() {
        char chunk[4096];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) return false;
        text_.append(chunk, static_cast<size_t>(n));
        for (size_t end; (end = text_.find('\n')) != std::string::npos; text_.erase(0, end + 1)) {
            const std::string line = text_.substr(0, end);
            if (line.starts_with("banked ")) acknowledged_ = std::stoi(line.substr(7));
        }
        return true;
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string text_;
    int acknowledged_ = 0;
};

struct Totals {
    long long coins = 0, points = 0, mushrooms = 0;
};

TEST(GameKill, NoKillDamagesTheStoreOrTakesATotalBack) {
    const char* kills_text = std::getenv("KVX3_KILLS");
    const int kills = kills_text ? std::atoi(kills_text) : 20;
    const char* seed_text = std::getenv("KVX3_KILL_SEED");
    const unsigned seed =
        seed_text ? static_cast<unsigned>(std::atoll(seed_text)) : std::random_device{}();
    SCOPED_TRACE("KVX3_KILL_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    kvx::test::TempDir folder;  // of its own: other suites may run at the same time
    const std::string dir = folder.file("data");
    const std::string db = dir + "/progress.db";
    const std::string script = bank_script(40);

    Totals last;
    int banked_before_kill = 0;
    for (int run = 0; run < kills; ++run) {
        SCOPED_TRACE("kill " + std::to_string(run + 1));
        Game game(dir, run);
        ASSERT_TRUE(game.started());
        game.send(script);
        // Most kills land among the banks; every fourth anywhere, start-up included.
        const int wait_banks = run % 4 == 3 ? 0 : std::uniform_int_distribution<int>(1, 4)(rng);
        game.wait_for(wait_banks, Clock::now() + std::chrono::seconds(20));
        game.wait_for(1000, Clock::now() + std::chrono::milliseconds(
                                               std::uniform_int_distribution<int>(0, 40)(rng)));
        const int status = game.kill_and_wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the game stopped on its own, status " << status;
        banked_before_kill += game.acknowledged() > 0;
        if (!std::filesystem::exists(db)) continue;  // killed before the store was made

        kvx::test::RawDb raw(db);
        ASSERT_EQ(raw.text("PRAGMA integrity_check"), "ok");
        auto value = [&](const char* key) {
            return raw.number(std::string("SELECT value FROM kv WHERE key = '") + key + "'");
        };
        const Totals now{value("SaveTotalScore"), value("SumPoints"),
                         value("SaveTotalScoreMushrooms")};
        ASSERT_GE(now.coins, last.coins + 2 * game.acknowledged()) << "acknowledged banks lost";
        ASSERT_GE(now.points, last.points);
        ASSERT_GE(now.mushrooms, last.mushrooms);
        last = now;
    }
    EXPECT_GE(banked_before_kill, kills / 2) << "too few kills landed among the banks";
    std::printf("%d kills, %lld coins banked\n", kills, last.coins);
}

}  // namespace
