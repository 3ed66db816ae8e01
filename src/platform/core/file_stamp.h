#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace kvx {

// What a file looked like when it was read: whether it was there, its size and its modification
// time. A file whose stamp differs has been written since (or removed), told without reading it.
struct FileStamp {
    bool exists = false;
    uintmax_t size = 0;
    int64_t modified = 0;  // the file system's clock, in its own ticks

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The file's stamp now; a missing or unreadable one does not exist.
FileStamp stamp_file(const std::string& path);

// A file that a cache read, and its stamp then.
struct WatchedFile {
    std::string path;  // empty: no file is read
    FileStamp stamp;

    WatchedFile() = default;
    // The file as it is now, just before it is read.
    explicit WatchedFile(std::string file) : path(std::move(file)), stamp(stamp_file(path)) {}

    // Its stamp now when that differs from the one it was read at; nothing when it has not
    // changed or there is no file.
    std::optional<FileStamp> changed() const;
};

}  // namespace kvx
