#include "platform/services/worker_threads.h"

namespace kvx {

void WorkerThreads::run(std::function<void()> job) {
#ifdef __EMSCRIPTEN__
    // No threads in the page: the job runs now, and reports through the main-thread queue as
    // it would from a thread.
    job();
    return;
#endif
    reap_finished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([job = std::move(job), done] {
        job();
        done->store(true, std::memory_order_release);
    });
    jobs_.push_back({std::move(thread), std::move(done)});
}

void WorkerThreads::wait_idle() {
    for (auto& job : jobs_) job.thread.join();
    jobs_.clear();
}

size_t WorkerThreads::running() const {
    size_t n = 0;
    for (const auto& job : jobs_)
        if (!job.done->load(std::memory_order_acquire)) ++n;
    return n;
}

void WorkerThreads::reap_finished() {
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->done->load(std::memory_order_acquire)) {
            it->thread.join();
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace kvx
