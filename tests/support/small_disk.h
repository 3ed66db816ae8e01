// A small file system of its own (a size-limited tmpfs) for the save-failure tests: filled to
// the last byte, or made read-only, without touching the machine's disks. Mounting needs root
// (or a user namespace); where it cannot be done the tests skip with the reason.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace test_support {

class SmallDisk {
public:
    explicit SmallDisk(size_t bytes) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kvx3-small-disk-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            why_ = std::string("mkdtemp: ") + std::strerror(errno);
            return;
        }
        path_ = pattern;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = "cannot mount a small file system here (" + std::string(std::strerror(errno)) +
                   "; the test needs root)";
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        if (!path_.empty()) ::rmdir(path_.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why_not() const { return why_; }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Makes the whole file system read-only, or writable again.
    bool set_read_only(bool on) {
        const unsigned long flags = MS_REMOUNT | (on ? MS_RDONLY : 0);
        return ::mount("tmpfs", path_.c_str(), "tmpfs", flags, nullptr) == 0;
    }

    // Writes a filler file until the file system has no byte left.
    void fill() {
        const int fd = ::open(file("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0) return;
        static const char block[4096] = {};
        for (size_t size = sizeof block; size > 0;) {
            if (::write(fd, block, size) < 0) size /= 2;  // the last pages, down to one byte
        }
        ::close(fd);
    }
    void free_space() { ::unlink(file("filler").c_str()); }

private:
    std::string path_;
    std::string why_;
    bool mounted_ = false;
};

}  // namespace test_support
