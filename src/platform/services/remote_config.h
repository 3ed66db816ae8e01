#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/services/flat_json.h"
#include "platform/services/service_time.h"
#include "platform/services/worker_threads.h"

namespace kvx {

// How a fetch request ended, as the requester sees it.
enum class TaskState { Completed, Cancelled, Faulted };

struct FetchTaskResult {
    TaskState state = TaskState::Completed;
    bool cancelled() const { return state == TaskState::Cancelled; }
    bool faulted() const { return state == TaskState::Faulted; }
};

enum class LastFetchStatus { Success, Failure, Pending };
// `Invalid` is "no particular reason": what a failure carries when it is neither of the others.
enum class FetchFailureReason { Invalid, Throttled, Error };

// What the remote configuration knows about its fetches. Updated on the main thread just before
// the continuation of the fetch that changed it runs.
struct FetchInfo {
    // Before any fetch has finished the status reads pending.
    LastFetchStatus last_fetch_status = LastFetchStatus::Pending;
    FetchFailureReason last_failure_reason = FetchFailureReason::Invalid;
    // Set by a throttled fetch: the server takes no request before this moment.
    std::chrono::system_clock::time_point throttled_until{};
    // The moment of the last successful fetch (the epoch before the first one).
    std::chrono::system_clock::time_point last_fetch_time{};
};

// The ends a fetch can be made to have (scenario runner `fetch ...`, developer overlay, tests):
// the task's end; then the fetch information it leaves.
//   Success    completed; success, the served values fetched
//   Failure    completed; failure, reason error
//   Throttled  completed; failure, reason throttled, throttled until now + the throttle window
//   Pending    completed; pending (the values fetched earlier stay)
//   Cancelled  cancelled; failure, reason invalid
//   Faulted    faulted; failure, reason error
// Names for the runner: "success", "failure", "throttled", "pending", "cancelled", "faulted".
enum class FetchOutcome { Success, Failure, Throttled, Pending, Cancelled, Faulted };

const char* fetch_outcome_name(FetchOutcome outcome);
std::optional<FetchOutcome> parse_fetch_outcome(std::string_view name);

struct RemoteConfigOptions {
    // The file whose values the server holds (see remote_config_source); empty: no file.
    std::string source_path;
    std::chrono::seconds throttle_window{std::chrono::hours(1)};
    TimeSource clock = system_time_source();
};

// The remote file: `override_path` (--remote-config) when given, else remote_config.json in the
// data folder; none for a data folder in memory.
std::string remote_config_source(const std::string& data_dir, const std::string& override_path);

// Remote on/off switches with local defaults. A fetch reads the served values on a worker thread
// and completes on the main thread at the start of the next frame, where the fetch information is
// updated and the continuation runs, so the continuation may write the store. The fetched values
// take effect only when activated.
//
// What the "server" serves: the flat JSON object of booleans in the source file, with the values
// set by set_served_value laid over it. No file and no served values, a missing file with no
// served values, or a file that is not valid, make a failed fetch (reason error) with one log
// line; the current values stay.
class RemoteConfig {
public:
    using FetchDone = std::function<void(const FetchTaskResult&)>;

    RemoteConfig(MainThreadQueue& main_thread, Log& log, RemoteConfigOptions options = {});
    ~RemoteConfig();  // waits for a fetch under way; its continuation is dropped
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // Replaces the defaults: what get_bool reads for a key no activated fetch has brought.
    void set_defaults(FlatBools defaults);
    // Zero `cache_expiry` always asks the server; otherwise a successful fetch younger than it is
    // answered from the values fetched then, without reading the file.
    void fetch(std::chrono::seconds cache_expiry, FetchDone done);
    const FetchInfo& info() const;
    // Makes the values of the last successful fetch current. False when there was nothing new.
    bool activate_fetched();
    // The activated value, else the default, else false.
    bool get_bool(std::string_view key) const;

    // Local controls.
    void force_next_fetch(FetchOutcome outcome);  // the next fetch ends this way
    void set_served_value(std::string key, bool value);
    void clear_served_values();
    const FlatBools& served_values() const { return served_; }
    const std::string& source_path() const { return options_.source_path; }
    // Blocks until the fetch threads have finished (their completions are then queued).
    void wait_idle() { workers_.wait_idle(); }

private:
    struct State;
    struct Result;
    static Result serve(const std::string& path, const FlatBools& served,
                        std::optional<FetchOutcome> forced);
    static void deliver(const std::weak_ptr<State>& weak, uint64_t ticket, const Result& result);
    void complete(const Result& result);

    MainThreadQueue& main_thread_;
    Log& log_;
    RemoteConfigOptions options_;
    std::optional<FetchOutcome> forced_;
    FlatBools served_;
    std::shared_ptr<State> state_;
    WorkerThreads workers_;  // last: joined before the rest goes
};

}  // namespace kvx
