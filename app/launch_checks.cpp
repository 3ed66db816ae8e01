/*
 * Runs checks on the data folder and the asset tree, and reads a script into a stream. Each check
 * returns true to go on, or false with a message for the user in line, which is left alone on
 * success.
 */
#include "launch_checks.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/asset_root.h"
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
    // Only a folder held by another game stops the launch; one that cannot be made, or locked for
    // another reason, passes here.
    if (lock.take(dir, why) != kvx::DataLock::Outcome::in_use) return true;
    line = folder_in_use_line(dir);
    return false;
}

bool check_asset_tree(const AppOptions& app, std::string& line) {
    if (app.assets_dir.empty()) return true;
    const kvx::AssetRoot root(app.assets_dir);
    const std::string start = "kvx3: cannot use --assets " + app.assets_dir + ": ";
    std::error_code ec;
    // Asked before is_directory so that a missing path and a plain file get different messages.
    // The error_code overloads report failure without throwing, and a failed query counts as no.
    if (!std::filesystem::exists(root.folder(), ec)) {
        line = start + std::strerror(ENOENT);
        return false;
    }
    if (!std::filesystem::is_directory(root.folder(), ec)) {
        line = start + "not a folder";
        return false;
    }
    for (std::string_view kind : kAssetFolders) {
        if (!std::filesystem::is_directory(root.dir(kind), ec)) {
            line = start + "it has no " + std::string(kind) + " folder";
            return false;
        }
    }
    return true;
}

bool read_script(const std::string& path, std::istringstream& into, std::string& line) {
    kvx::FileBytes file = kvx::read_file_bytes(path);
    if (!file.ok()) {
        // A missing file gets the system's own wording; other faults carry the reader's reason.
        const std::string why =
            file.fault == kvx::FileFault::missing ? std::strerror(ENOENT) : file.reason;
        line = "kvx3: cannot open script " + path + ": " + why;
        return false;
    }
    into.str(std::move(file.bytes));
    return true;
}

}  // namespace kvx3
