#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace kvx {

// Callbacks of outside services, posted from any thread and run on the main thread between
// frames (at the start of the next frame), in the order they were posted.
class MainThreadQueue {
public:
    void post(std::function<void()> callback) {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(std::move(callback));
    }

    // Runs what was posted before the call; callbacks posted meanwhile wait for the next one.
    void drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            batch.swap(pending_);
        }
        for (auto& callback : batch) callback();
    }

    bool empty() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return pending_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace kvx
