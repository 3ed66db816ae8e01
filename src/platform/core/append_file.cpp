/*
 * Appends text to a size-capped file, renaming full ones aside. open() measures what is already on
 * disk and append() counts on from there in size_, so the disk is not asked again for each line.
 */
#include "platform/core/append_file.h"

#include <sys/stat.h>

namespace kvx {

namespace {

size_t size_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
}

}  // namespace

void AppendFile::rotate(const std::string& path, int keep) {
    if (keep <= 0) {
        std::remove(path.c_str());
        return;
    }
    std::remove((path + "." + std::to_string(keep)).c_str());
    // Goes from the oldest down so that each target name is already free: with keep 3, .2 becomes
    // .3 before .1 becomes .2.
    for (int n = keep - 1; n >= 1; --n) {
        const std::string from = path + "." + std::to_string(n);
        std::rename(from.c_str(), (path + "." + std::to_string(n + 1)).c_str());
    }
    std::rename(path.c_str(), (path + ".1").c_str());
}

bool AppendFile::open(const std::string& path) {
    close();
    path_ = path;
    size_ = size_of(path);
    if (size_ >= limits_.max_bytes) {
        rotate(path, limits_.keep);
        size_ = 0;
    }
    file_ = std::fopen(path.c_str(), "ab");
    return file_ != nullptr;
}

bool AppendFile::append(std::string_view line) {
    if (!file_) return false;
    // The size_ > 0 test lets a line longer than the limit go whole into an empty file instead of
    // rotating first.
    if (size_ > 0 && size_ + line.size() > limits_.max_bytes) {
        std::fclose(file_);
        rotate(path_, limits_.keep);
        size_ = 0;
        file_ = std::fopen(path_.c_str(), "ab");
        if (!file_) return false;
    }
    const bool ok =
        std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0;
    size_ += line.size();
    return ok;
}

void AppendFile::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace kvx
