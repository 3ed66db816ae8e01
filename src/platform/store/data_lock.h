#pragma once

#include <string>

namespace kvx {

// One running game per data folder: an exclusive advisory lock (flock) on `kvx3.lock` in the
// folder, held for as long as this object lives. The system drops it when the process ends in
// any way, so a crash or a kill never leaves the folder locked.
class DataLock {
public:
    enum class Outcome {
        taken,     // this game holds the folder
        in_use,    // another running game holds it
        unlocked,  // no lock could be taken (folder missing or not writable, no lock support):
                   // the store reports its own trouble
    };

    DataLock() = default;
    ~DataLock();
    DataLock(DataLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    DataLock& operator=(DataLock&& other) noexcept;
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;

    // Tries once, without waiting. `why` gets a one-line reason for `unlocked`.
    Outcome take(const std::string& data_dir, std::string& why);
    bool held() const { return fd_ >= 0; }
    void release();

    static constexpr const char* file_name = "kvx3.lock";

private:
    int fd_ = -1;
};

}  // namespace kvx
