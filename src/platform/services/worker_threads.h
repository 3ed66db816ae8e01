#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

namespace kvx {

// Background jobs of a local service, each on its own thread. Jobs report back by posting to the
// main-thread queue; this only runs them and joins them, at the latest when it is destroyed.
class WorkerThreads {
public:
    WorkerThreads() = default;
    ~WorkerThreads() { wait_idle(); }
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    void run(std::function<void()> job);
    // Blocks until every job started so far has ended (tests, shutdown). Main thread only.
    void wait_idle();
    size_t running() const;

private:
    struct Job {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void reap_finished();

    std::list<Job> jobs_;
};

}  // namespace kvx
