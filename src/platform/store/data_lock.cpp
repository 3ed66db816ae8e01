#include "platform/store/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kvx {

DataLock::~DataLock() {
    release();
}

DataLock& DataLock::operator=(DataLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void DataLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor drops the lock
    fd_ = -1;
}

DataLock::Outcome DataLock::take(const std::string& data_dir, std::string& why) {
    release();
    const std::string path = (std::filesystem::path(data_dir) / file_name).string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder that has become read-only still has its lock file to lock: flock needs no write.
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = "could not open " + path + ": " + std::strerror(errno);
        return Outcome::unlocked;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Outcome::in_use;
        why = "could not lock " + path + ": " + std::strerror(error);
        return Outcome::unlocked;
    }
    fd_ = fd;
    return Outcome::taken;
}

}  // namespace kvx
