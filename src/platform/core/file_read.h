#pragma once

#include <cstddef>
#include <string>

namespace kvx {

// Why a whole-file read came back empty-handed.
enum class FileFault { none, missing, directory, unreadable, too_large };

struct FileBytes {
    std::string bytes;
    FileFault fault = FileFault::none;
    // A short reason to put after the path: "not found", "is a directory", "cannot be read:
    // Permission denied", "is larger than 1048576 bytes".
    std::string reason;
    bool ok() const { return fault == FileFault::none; }
};

// Reads a whole file through plain system calls: never throws, never blocks on a pipe or a
// device, and tells a folder or an unreadable file apart from an empty one. At most `limit` bytes
// are kept; a longer file is `too_large` with its first `limit + 1` bytes in `bytes`, so a parser
// with its own size rule can still refuse it in its own words.
FileBytes read_file_bytes(const std::string& path, size_t limit = static_cast<size_t>(-1) - 1);

}  // namespace kvx
