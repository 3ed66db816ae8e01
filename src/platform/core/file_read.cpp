/*
 * Loads a whole file into memory through plain system calls, turning each failure into a fault
 * code and a phrase that can follow the path. The same type test runs on the path before opening
 * and on the descriptor after it. The read loop then goes at most one byte past the limit, enough
 * to recognise an oversized file without reading the rest.
 */
#include "platform/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kvx {

namespace {

FileBytes failed(FileFault fault, std::string reason) {
    FileBytes out;
    out.fault = fault;
    out.reason = std::move(reason);
    return out;
}

FileBytes unreadable(int error) {
    return failed(FileFault::unreadable, std::string("cannot be read: ") + std::strerror(error));
}

// Checked on the open descriptor as well as the path, so a file swapped between the two is
// still judged by what is read.
FileBytes judge(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return failed(FileFault::directory, "is a directory");
    if (!S_ISREG(st.st_mode)) return failed(FileFault::unreadable, "cannot be read: not a file");
    return {};
}

}  // namespace

FileBytes read_file_bytes(const std::string& path, size_t limit) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return failed(FileFault::missing, "not found");
        return unreadable(errno);
    }
    if (FileBytes bad = judge(st); !bad.ok()) return bad;

    // O_NONBLOCK keeps the open from waiting when a pipe has taken the path's place since the
    // stat.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return unreadable(errno);
    FileBytes out;
    if (::fstat(fd, &st) != 0) {
        out = unreadable(errno);
    } else if (FileBytes bad = judge(st); !bad.ok()) {
        out = std::move(bad);
    } else {
        // The extra byte tells too large from exactly full: with limit 10, a 10-byte file passes
        // and an 11-byte one fails.
        const size_t keep = limit + 1;
        // The reported size only sets the reservation; the loop goes by what read returns.
        if (st.st_size > 0)
            out.bytes.reserve(std::min<size_t>(keep, static_cast<size_t>(st.st_size)));
        char chunk[16 * 1024];
        while (out.bytes.size() < keep) {
            const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, keep - out.bytes.size()));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // Replaces the whole result, so bytes read before the error are dropped.
                out = unreadable(errno);
                break;
            }
            if (n == 0) break;
            out.bytes.append(chunk, static_cast<size_t>(n));
        }
        if (out.ok() && out.bytes.size() > limit) {
            out.fault = FileFault::too_large;
            out.reason = "is larger than " + std::to_string(limit) + " bytes";
        }
    }
    ::close(fd);
    return out;
}

}  // namespace kvx
