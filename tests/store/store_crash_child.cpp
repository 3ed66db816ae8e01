// Writes numbered keys into the store at argv[1] until killed, acknowledging each write on stdout
// once the store has returned from it. Numbering continues from the keys already there.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "crash_values.h"
#include "platform/core/log.h"
#include "platform/store/sqlite_store.h"

namespace {

void say(const std::string& line) {
    const std::string text = line + "\n";
    // One small write() per line: a pipe delivers it whole or not at all.
    if (::write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        _exit(5);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_crash_child DATABASE\n");
        return 2;
    }
    kvx::Log log;
    log.set_stderr(true);
    auto store = kvx::SqliteStore::open(argv[1], log);
    if (!store->persistent() || !log.lines().empty()) return 3;

    const long first = static_cast<long>(store->keys().size());
    say("start " + std::to_string(first));
    // A child whose parent went away stops by itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (long i = first; std::chrono::steady_clock::now() < deadline; ++i) {
        if (kvx::crash::is_string(i)) {
            store->set_string(kvx::crash::key(i), kvx::crash::string_value(i));
        } else {
            store->set_int(kvx::crash::key(i), kvx::crash::int_value(i));
        }
        if (!log.lines().empty()) return 4;
        say(std::to_string(i));
    }
    return 0;
}
