#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/append_file.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/services/analytics.h"
#include "platform/services/collection_settings.h"
#include "platform/services/crash_reports.h"
#include "platform/services/remote_config.h"
#include "platform/services/service_time.h"

namespace kvx {

// The result of the platform's dependency check. The first value (0) is the one meaning usable.
enum class DependencyStatus {
    Available = 0,
    UnavailableMissing,   // the platform is not installed
    UnavailableDisabled,  // switched off on this device
    UnavailableOutdated,  // needs an update first
    UnavailableOther,     // any other reason
};

// "Available", "UnavailableMissing", ... as the enumerators read.
const char* dependency_status_name(DependencyStatus status);
std::optional<DependencyStatus> parse_dependency_status(std::string_view name);

struct AnalyticsPlatformOptions {
    // The data folder; ":memory:" (or empty) writes no file at all.
    std::string data_dir = ":memory:";
    // --remote-config: the remote file to serve instead of the data folder's remote_config.json.
    std::string remote_config_path;
    // What the dependency check answers (a setting; the runner's `analytics unavailable`).
    DependencyStatus dependency_status = DependencyStatus::Available;
    std::chrono::seconds throttle_window{std::chrono::hours(1)};
    TimeSource clock = system_time_source();
};

// The local analytics platform: a dependency check, the event journal, the remote configuration
// and the crash reports, with the player's two collection switches.
//
// Every event sent is recorded (the base RecordingAnalytics: tests, the runner's dump, the
// overlay); while analytics collection is on it is also appended to analytics.jsonl in the data
// folder as one line {"name":"...","time":"<ISO-8601 UTC>"}. Main thread only, except where said.
class AnalyticsPlatform final : public RecordingAnalytics {
public:
    static constexpr const char* events_file_name = "analytics.jsonl";
    static constexpr const char* crashes_folder_name = "crashes";

    AnalyticsPlatform(MainThreadQueue& main_thread, Log& log, AnalyticsPlatformOptions options);
    ~AnalyticsPlatform() override;
    AnalyticsPlatform(const AnalyticsPlatform&) = delete;
    AnalyticsPlatform& operator=(const AnalyticsPlatform&) = delete;

    // Asynchronous: `done` runs on the main thread at the start of the next frame with the
    // status set at the moment of the call.
    void check_dependencies(std::function<void(DependencyStatus)> done);
    void set_dependency_status(DependencyStatus status) { dependency_status_ = status; }
    DependencyStatus dependency_status() const { return dependency_status_; }

    void log_event(std::string_view name) override;

    // The player's switches; both persist across runs.
    void set_analytics_collection_enabled(bool on);
    bool analytics_collection_enabled() const { return settings_.analytics(); }
    void set_crash_collection_enabled(bool on);
    bool crash_collection_enabled() const { return settings_.crashes(); }

    RemoteConfig& remote_config() { return remote_config_; }
    CrashReports& crash_reports() { return crash_reports_; }
    // A fatal error the game caught: a report in crashes/ while crash collection is on.
    // Returns the report's path, or "".
    std::string record_crash(std::string_view text);
    // Reports what ends the process on its own (see CrashReports::install_handlers).
    void install_crash_handlers() { crash_reports_.install_handlers(); }

    // Blocks until background work has finished and queued its completion. The headless runner
    // calls it before each frame, so a fetch started in one frame completes in the next.
    void wait_idle() { remote_config_.wait_idle(); }

    // "" for a data folder in memory.
    const std::string& events_path() const { return events_path_; }

private:
    void write_event(std::string_view name);
    void close_events_file();

    MainThreadQueue& main_thread_;
    Log& log_;
    TimeSource clock_;
    DependencyStatus dependency_status_;
    std::string events_path_;
    // analytics.jsonl and its last three predecessors, 512 KiB each.
    AppendFile events_file_;
    bool events_file_failed_ = false;  // reported once; tried again when collection is switched on
    CollectionSettings settings_;
    CrashReports crash_reports_;
    RemoteConfig remote_config_;
    // Callbacks queued for the main thread check it, so none runs after the platform is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kvx
