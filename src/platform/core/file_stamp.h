#pragma once

#include <cstdint>
#include <string>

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

}  // namespace kvx
