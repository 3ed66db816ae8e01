// A writer killed with SIGKILL at random moments, fifty times over one database: every write it
// acknowledged must be there afterwards, and the file must still be sound.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "crash_values.h"
#include "platform/core/log.h"
#include "platform/store/sqlite_store.h"
#include "sqlite_test_db.h"
#include "temp_dir.h"

extern char** environ;

namespace kvx {
namespace {

using Clock = std::chrono::steady_clock;

// One run of the child: its pid and the read end of its stdout.
class Writer {
public:
    Writer(const std::string& program, const std::string& db) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::string arg0 = program, arg1 = db;
        char* argv[] = {arg0.data(), arg1.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    ~Writer() {
        if (pid_ > 0) kill_and_wait();
        if (out_ >= 0) close(out_);
    }

    bool started() const { return pid_ > 0; }

    // Reads whatever the child has printed, waiting at most until `until`. False at end of file.
    bool read_until(Clock::time_point until) {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) return true;
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n < 0 && errno == EAGAIN) continue;
            if (n <= 0) return false;
            text_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Complete lines printed so far, taking them out of the buffer.
    std::vector<std::string> take_lines() {
        std::vector<std::string> lines;
        size_t start = 0, end;
        while ((end = text_.find('\n', start)) != std::string::npos) {
            lines.push_back(text_.substr(start, end - start));
            start = end + 1;
        }
        text_.erase(0, start);
        return lines;
    }

    // SIGKILL, then the last lines it managed to print. The status says whether it was still
    // running (killed) or had stopped on its own.
    int kill_and_wait() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        fcntl(out_, F_SETFL, 0);
        char chunk[4096];
        ssize_t n;
        while ((n = read(out_, chunk, sizeof chunk)) > 0)
            text_.append(chunk, static_cast<size_t>(n));
        return status;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string text_;
};

TEST(StoreCrash, EveryAcknowledgedWriteSurvivesSigkill) {
#ifndef KVX3_STORE_CRASH_CHILD
    GTEST_SKIP() << "store_crash_child was not built";
#else
    test::TempDir dir;
    const std::string db = dir.file("progress.db");
    std::mt19937 rng(31337);
    std::uniform_int_distribution<int> run_ms(2, 30);
    long acknowledged = -1;  // highest write number any child acknowledged
    int killed_while_writing = 0;

    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Writer writer(KVX3_STORE_CRASH_CHILD, db);
        ASSERT_TRUE(writer.started());

        long first = -1, last = -1;
        auto take_lines = [&] {
            for (const auto& line : writer.take_lines()) {
                if (first < 0) {
                    ASSERT_EQ(line.rfind("start ", 0), 0u) << line;
                    first = std::stol(line.substr(6));
                    last = first - 1;
                    // Everything acknowledged before is there, and nothing after it was lost.
                    ASSERT_GE(first, acknowledged + 1);
                } else {
                    const long n = std::stol(line);
                    ASSERT_EQ(n, last + 1);
                    last = n;
                }
            }
        };

        // Every fifth run is killed at any moment, opening (journal recovery) included; the
        // others once the first write is acknowledged, so the kill lands among the writes
        // whatever the load on the machine.
        const bool anywhere = run % 5 == 4;
        const auto give_up = Clock::now() + std::chrono::seconds(10);
        auto wrote = [&] { return first >= 0 && last >= first; };
        while (!anywhere && !wrote() && Clock::now() < give_up) {
            ASSERT_TRUE(writer.read_until(Clock::now() + std::chrono::milliseconds(50)))
                << "the writer stopped before writing";
            take_lines();
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(anywhere || wrote()) << "the writer never wrote";

        writer.read_until(Clock::now() + std::chrono::milliseconds(run_ms(rng)));
        const int status = writer.kill_and_wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped on its own, status " << status;
        take_lines();
        if (HasFatalFailure()) return;
        if (first >= 0 && last >= first) ++killed_while_writing;
        acknowledged = std::max(acknowledged, last);
    }
    EXPECT_GE(killed_while_writing, 35);

    test::RawDb raw(db);
    EXPECT_EQ(raw.text("PRAGMA quick_check"), "ok");
    Log log;
    auto store = SqliteStore::open(db, log, {.echo_errors_to_stderr = false});
    ASSERT_TRUE(store->persistent());
    EXPECT_TRUE(log.lines().empty());
    const long present = static_cast<long>(store->keys().size());
    ASSERT_GT(present, acknowledged);
    for (long i = 0; i < present; ++i) {
        const std::string key = crash::key(i);
        if (crash::is_string(i)) {
            ASSERT_EQ(store->get_string(key), crash::string_value(i)) << key;
        } else {
            ASSERT_TRUE(store->has_key(key) && !store->is_string(key)) << key;
            ASSERT_EQ(store->get_int(key), crash::int_value(i)) << key;
        }
    }
    std::printf("%ld writes acknowledged over 50 kills\n", acknowledged + 1);
#endif
}

}  // namespace
}  // namespace kvx
