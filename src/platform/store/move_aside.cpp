/*
 * Renames a database and its journal companions to one unused name, the main file first. A source
 * that does not exist is no error, since a database often has no companions; other rename failures
 * end the work with an empty result and a reason.
 */
#include "platform/store/move_aside.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kvx {

namespace fs = std::filesystem;

namespace {

std::string timestamp(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// symlink_status looks at the link itself, so a dangling link also counts as taken; rename would
// silently replace it. A leftover companion blocks the name too, or it would end up beside a
// database it does not belong to.
bool taken(const std::string& name) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(name, ec)) || fs::exists(name + "-wal", ec) ||
           fs::exists(name + "-shm", ec);
}

}  // namespace

std::string move_aside(const std::string& path, std::time_t now, std::string& error) {
    const std::string base = path + ".corrupt-" + timestamp(now);
    std::string target = base;
    for (int n = 2; taken(target); ++n) target = base + "-" + std::to_string(n);

    if (std::rename(path.c_str(), target.c_str()) != 0 && errno != ENOENT) {
        error = "could not rename to " + target + ": " + std::strerror(errno);
        return std::string();
    }
    // The companions belong to the damaged file; leaving them would let SQLite replay an old
    // journal into the fresh database.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = path + suffix;
        const std::string to = target + suffix;
        if (std::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT) {
            error = "could not rename " + from + ": " + std::strerror(errno);
            return std::string();
        }
    }
    return target;
}

}  // namespace kvx
