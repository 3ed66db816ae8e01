#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kvx {

// A text file that only ever grows by whole lines (the developer log, the analytics journal),
// kept to a size: once the next line would take it past `max_bytes`, NAME becomes NAME.1, NAME.1
// becomes NAME.2 and so on, the one past `keep` old files goes, and a fresh NAME starts. Each line
// is flushed at once, so a crash right after it keeps it.
class AppendFile {
public:
    struct Limits {
        size_t max_bytes = 512 * 1024;
        int keep = 3;
    };

    AppendFile() = default;
    explicit AppendFile(Limits limits) : limits_(limits) {}
    ~AppendFile() { close(); }
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens for appending (a file already past the limit is rotated first). False when the file
    // cannot be opened.
    bool open(const std::string& path);
    // False when the line could not be written whole.
    bool append(std::string_view line);
    void close();
    bool is_open() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

    // NAME, NAME.1, ... NAME.keep shifted by one; what was NAME.keep is removed.
    static void rotate(const std::string& path, int keep);

private:
    Limits limits_;
    std::FILE* file_ = nullptr;
    std::string path_;
    size_t size_ = 0;
};

}  // namespace kvx
