/*
 * Works out the folder that holds progress and makes sure it exists. The rule takes both inputs as
 * arguments, apart from the code that reads the environment. An empty path means no folder was
 * found, and ensure_dir reports that as an error without touching the disk.
 */
#include "platform/store/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kvx {

namespace fs = std::filesystem;

std::string data_dir_from(const char* xdg_data_home, const char* home) {
    if (xdg_data_home && xdg_data_home[0] == '/')
        return (fs::path(xdg_data_home) / "kvx3").string();
    if (home && home[0] != '\0') return (fs::path(home) / ".local/share/kvx3").string();
    return std::string();
}

std::string default_data_dir() {
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') {
        // pw_dir points into storage that a later password lookup may overwrite; data_dir_from
        // copies it into a new string before returning.
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return data_dir_from(std::getenv("XDG_DATA_HOME"), home);
}

bool ensure_dir(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no data folder given";
        return false;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) {
        error = "could not create " + path + ": " + ec.message();
        return false;
    }
    if (!fs::is_directory(path, ec)) {
        error = path + " is not a folder";
        return false;
    }
    return true;
}

std::string store_path(const std::string& data_dir) {
    return (fs::path(data_dir) / "progress.db").string();
}

}  // namespace kvx
