/*
 * Stamps a file with its size and modification time and compares that with an earlier stamp.
 */
#include "platform/core/file_stamp.h"

#include <filesystem>
#include <system_error>

namespace kvx {

FileStamp stamp_file(const std::string& path) {
    std::error_code ec;
    FileStamp stamp;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return stamp;
    const auto modified = std::filesystem::last_write_time(path, ec);
    // Fields are filled only after both queries succeed, so a failure here gives the same stamp as
    // a missing file.
    if (ec) return stamp;
    stamp.exists = true;
    stamp.size = size;
    stamp.modified = static_cast<int64_t>(modified.time_since_epoch().count());
    return stamp;
}

std::optional<FileStamp> WatchedFile::changed() const {
    if (path.empty()) return std::nullopt;
    FileStamp now = stamp_file(path);
    if (now == stamp) return std::nullopt;
    return now;
}

}  // namespace kvx
