#include "launch_checks.h"

#include <cerrno>
#include <cstring>

#include "platform/core/file_read.h"
#include "platform/store/data_dir.h"

namespace kvx3 {

std::string folder_in_use_line(const std::string& data_dir) {
    return "kvx3: another game is already running with the data folder " + data_dir +
           "; close it first (one game per data folder)";
}

bool claim_data_folder(const AppOptions& app, kvx::DataLock& lock, std::string& line) {
    const std::string dir = app.data_dir.empty() ? kvx::default_data_dir() : app.data_dir;
    if (dir.empty() || dir == ":memory:") return true;
    std::string why;
    if (!kvx::ensure_dir(dir, why)) return true;
    if (lock.take(dir, why) != kvx::DataLock::Outcome::in_use) return true;
    line = folder_in_use_line(dir);
    return false;
}

bool read_script(const std::string& path, std::istringstream& into, std::string& line) {
    kvx::FileBytes file = kvx::read_file_bytes(path);
    if (!file.ok()) {
        const std::string why =
            file.fault == kvx::FileFault::missing ? std::strerror(ENOENT) : file.reason;
        line = "kvx3: cannot open script " + path + ": " + why;
        return false;
    }
    into.str(std::move(file.bytes));
    return true;
}

}  // namespace kvx3
