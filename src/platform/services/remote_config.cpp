/*
 * Fetches boolean switches in the background and hands them over in steps that the caller
 * controls. fetch() stores the continuation under a ticket and lets a worker run serve(), which
 * works only on copies; the result goes back through the main-thread queue to deliver(), which has
 * complete() record it and then calls the continuation. New values wait in the shared state until
 * activate_fetched() makes them the ones get_bool() reads. Queued deliveries hold that state
 * weakly, so those left over when the object is destroyed do nothing.
 */
#include "platform/services/remote_config.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "platform/core/file_read.h"

namespace kvx {

namespace {

// A remote file larger than this is refused rather than read into memory.
constexpr size_t max_source_bytes = 1 << 20;

}  // namespace

// Held by shared_ptr so that a queued delivery can tell whether the RemoteConfig still exists;
// apart from the short lock in deliver(), state_ is the only owner.
struct RemoteConfig::State {
    RemoteConfig* owner = nullptr;
    FlatBools defaults;
    FlatBools fetched;  // values of the last successful fetch
    bool fetched_new = false;
    FlatBools active;
    FetchInfo info;
    // Continuations of the fetches under way, by ticket.
    std::map<uint64_t, FetchDone> waiting;
    uint64_t next_ticket = 0;
};

// The defaults describe a completed, successful fetch; the cached answer in fetch() relies on this
// and sets only its flag.
struct RemoteConfig::Result {
    TaskState task = TaskState::Completed;
    LastFetchStatus status = LastFetchStatus::Success;
    FetchFailureReason reason = FetchFailureReason::Invalid;
    bool cached = false;  // success answered from the values fetched before
    FlatBools values;
    // Written on the main thread: the log is not shared with worker threads.
    Log::Level level = Log::Level::Info;
    std::string log_line;
};

const char* fetch_outcome_name(FetchOutcome outcome) {
    switch (outcome) {
        case FetchOutcome::Success:
            return "success";
        case FetchOutcome::Failure:
            return "failure";
        case FetchOutcome::Throttled:
            return "throttled";
        case FetchOutcome::Pending:
            return "pending";
        case FetchOutcome::Cancelled:
            return "cancelled";
        case FetchOutcome::Faulted:
            return "faulted";
    }
    return "?";
}

std::optional<FetchOutcome> parse_fetch_outcome(std::string_view name) {
    for (auto o : {FetchOutcome::Success, FetchOutcome::Failure, FetchOutcome::Throttled,
                   FetchOutcome::Pending, FetchOutcome::Cancelled, FetchOutcome::Faulted})
        if (name == fetch_outcome_name(o)) return o;
    return std::nullopt;
}

std::string remote_config_source(const std::string& data_dir, const std::string& override_path) {
    if (!override_path.empty()) return override_path;
    if (data_dir.empty() || data_dir == ":memory:") return std::string();
    return (std::filesystem::path(data_dir) / "remote_config.json").string();
}

RemoteConfig::RemoteConfig(MainThreadQueue& main_thread, Log& log, RemoteConfigOptions options)
    : main_thread_(main_thread),
      log_(log),
      options_(std::move(options)),
      state_(std::make_shared<State>()) {
    state_->owner = this;
    // A caller may pass an empty clock; fetch() and complete() call it without checking, so it is
    // filled in here.
    if (!options_.clock) options_.clock = system_time_source();
}

RemoteConfig::~RemoteConfig() {
    // A worker holds a plain pointer to the queue, so it must have posted its result before this
    // object goes.
    workers_.wait_idle();
}

void RemoteConfig::set_defaults(FlatBools defaults) {
    state_->defaults = std::move(defaults);
}

const FetchInfo& RemoteConfig::info() const {
    return state_->info;
}

bool RemoteConfig::activate_fetched() {
    if (!state_->fetched_new) return false;
    // Replaces the whole set: a key that the newest fetch no longer brings falls back to its
    // default in get_bool().
    state_->active = state_->fetched;
    state_->fetched_new = false;
    return true;
}

bool RemoteConfig::get_bool(std::string_view key) const {
    if (auto it = state_->active.find(key); it != state_->active.end()) return it->second;
    if (auto it = state_->defaults.find(key); it != state_->defaults.end()) return it->second;
    return false;
}

void RemoteConfig::force_next_fetch(FetchOutcome outcome) {
    forced_ = outcome;
}

void RemoteConfig::set_served_value(std::string key, bool value) {
    served_[std::move(key)] = value;
}

void RemoteConfig::clear_served_values() {
    served_.clear();
}

void RemoteConfig::fetch(std::chrono::seconds cache_expiry, FetchDone done) {
    const auto forced = forced_;
    // Cleared at once, so a forced ending applies to one fetch, which also skips the cache below.
    forced_.reset();
    // The continuation stays with the main thread; the worker carries a ticket for it, so
    // nothing the caller captured is copied or destroyed on another thread.
    const uint64_t ticket = state_->next_ticket++;
    state_->waiting.emplace(ticket, std::move(done));
    std::weak_ptr<State> weak = state_;

    const FetchInfo& info = state_->info;
    const auto now = options_.clock();
    // With an expiry of 12 hours, a success 3 hours old is answered from the cache and one exactly
    // 12 hours old is not. A zero time means nothing has been fetched yet.
    const bool fresh_enough = cache_expiry.count() > 0 &&
                              info.last_fetch_time.time_since_epoch().count() != 0 &&
                              now - info.last_fetch_time < cache_expiry;
    if (!forced && fresh_enough) {
        Result cached;
        cached.cached = true;
        // Posted rather than called directly, so on this path too the continuation runs later from
        // the queue and not inside fetch().
        main_thread_.post([weak, ticket, cached] { deliver(weak, ticket, cached); });
        return;
    }

    MainThreadQueue* queue = &main_thread_;
    workers_.run([queue, weak, ticket, path = options_.source_path, served = served_, forced] {
        Result result = serve(path, served, forced);
        queue->post([weak, ticket, result = std::move(result)] { deliver(weak, ticket, result); });
    });
}

void RemoteConfig::deliver(const std::weak_ptr<State>& weak, uint64_t ticket,
                           const Result& result) {
    const auto state = weak.lock();
    if (!state) return;  // the service is gone; so, most likely, is whoever asked
    auto it = state->waiting.find(ticket);
    if (it == state->waiting.end()) return;
    // Taken out of the map before it is called, so the continuation may itself call fetch(), which
    // adds to the same map.
    FetchDone done = std::move(it->second);
    state->waiting.erase(it);
    // Goes first, so the continuation sees the updated info() and can activate the new values
    // straight away.
    state->owner->complete(result);
    if (done) done(FetchTaskResult{result.task});
}

RemoteConfig::Result RemoteConfig::serve(const std::string& path, const FlatBools& served,
                                         std::optional<FetchOutcome> forced) {
    Result r;
    auto failed = [&r](TaskState task, FetchFailureReason reason) {
        r.task = task;
        r.status = LastFetchStatus::Failure;
        r.reason = reason;
    };
    if (forced && *forced != FetchOutcome::Success) {
        switch (*forced) {
            case FetchOutcome::Failure:
                failed(TaskState::Completed, FetchFailureReason::Error);
                break;
            case FetchOutcome::Throttled:
                failed(TaskState::Completed, FetchFailureReason::Throttled);
                break;
            case FetchOutcome::Pending:
                // The task still reads completed and the reason Invalid, so complete() changes
                // neither the fetched values nor the throttle time.
                r.status = LastFetchStatus::Pending;
                break;
            case FetchOutcome::Cancelled:
                failed(TaskState::Cancelled, FetchFailureReason::Invalid);
                break;
            case FetchOutcome::Faulted:
                failed(TaskState::Faulted, FetchFailureReason::Error);
                break;
            case FetchOutcome::Success:
                break;
        }
        return r;
    }

    // The file, then the served values over it.
    std::string problem;
    bool malformed = false;
    if (path.empty()) {
        problem = "no remote_config.json to fetch (data folder in memory)";
    } else {
        const FileBytes file = read_file_bytes(path, max_source_bytes);
        std::string why;
        if (file.fault == FileFault::missing) {
            problem = path + " not found";
        } else if (file.fault == FileFault::too_large) {
            problem = path + " is larger than 1 MiB";
            malformed = true;
        } else if (!file.ok()) {
            problem = path + " " + file.reason;
            malformed = true;
        } else if (!parse_flat_bools(file.bytes, r.values, why)) {
            problem = path + " is not a flat JSON object of true/false values (" + why + ")";
            malformed = true;
        }
    }
    for (const auto& [key, value] : served) r.values[key] = value;

    // Served values make up for a missing file but not for a malformed one: with one value set by
    // hand, "not found" succeeds and invalid JSON fails, unless a success was forced.
    const bool usable = problem.empty() || (!malformed && !served.empty());
    if (forced || usable) {
        if (!problem.empty() && malformed) {
            r.level = Log::Level::Warning;
            r.log_line = "Remote config: " + problem + "; serving the values set by hand";
        }
        return r;  // success
    }
    r.values.clear();
    failed(TaskState::Completed, FetchFailureReason::Error);
    r.level = malformed ? Log::Level::Error : Log::Level::Warning;
    r.log_line = "Remote config: " + problem + "; the fetch failed and the current values stay";
    return r;
}

void RemoteConfig::complete(const Result& result) {
    // Taken at delivery, so the cache age counts from the moment the result arrives, not from the
    // call to fetch().
    const auto now = options_.clock();
    if (!result.log_line.empty()) log_.write(result.level, result.log_line);
    FetchInfo& info = state_->info;
    info.last_fetch_status = result.status;
    info.last_failure_reason = result.reason;
    if (result.status == LastFetchStatus::Success) {
        info.last_failure_reason = FetchFailureReason::Invalid;
        // A cached answer keeps the old fetch time, so repeated requests do not prolong the cache;
        // it still marks the values as new, so activate_fetched() returns true again.
        if (!result.cached) {
            info.last_fetch_time = now;
            state_->fetched = result.values;
        }
        state_->fetched_new = true;
    } else if (result.reason == FetchFailureReason::Throttled) {
        // With the default window of one hour, a throttled fetch delivered at 12:00 sets 13:00.
        info.throttled_until = now + options_.throttle_window;
    }
}

}  // namespace kvx
