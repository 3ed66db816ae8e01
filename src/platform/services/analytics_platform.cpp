/*
 * Ties the local analytics services together: event recording, the collection switches, crash
 * reports, remote configuration and a simulated dependency check. An event goes to the in-memory
 * record first and then, if collection is on, to a file opened on the first write. A failed open
 * or write stops further file writes until collection is switched on again. An in-memory data
 * folder turns into empty paths, which the event writer takes as having no file.
 */
#include "platform/services/analytics_platform.h"

#include <filesystem>

#include "platform/services/flat_json.h"
#include "platform/store/data_dir.h"

namespace kvx {

namespace {

bool in_memory(const std::string& data_dir) {
    return data_dir.empty() || data_dir == ":memory:";
}

std::string in_data_dir(const std::string& data_dir, const char* name) {
    if (in_memory(data_dir)) return std::string();
    return (std::filesystem::path(data_dir) / name).string();
}

// parse_dependency_status searches this list, so a new enumerator must be added here as well or
// its name will not be recognised.
constexpr DependencyStatus all_statuses[] = {
    DependencyStatus::Available, DependencyStatus::UnavailableMissing,
    DependencyStatus::UnavailableDisabled, DependencyStatus::UnavailableOutdated,
    DependencyStatus::UnavailableOther};

}  // namespace

const char* dependency_status_name(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableOutdated:
            return "UnavailableOutdated";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

// Compares against dependency_status_name, so both directions share one spelling. The match is
// exact and case-sensitive: "available" gives nullopt.
std::optional<DependencyStatus> parse_dependency_status(std::string_view name) {
    for (auto s : all_statuses)
        if (name == dependency_status_name(s)) return s;
    return std::nullopt;
}

// Members are initialised in the order the class declares them. clock_ and settings_ must stay
// declared before crash_reports_, which takes its clock and starting switch from them. A null
// clock in the options is replaced by the system one.
AnalyticsPlatform::AnalyticsPlatform(MainThreadQueue& main_thread, Log& log,
                                     AnalyticsPlatformOptions options)
    : main_thread_(main_thread),
      log_(log),
      clock_(options.clock ? options.clock : system_time_source()),
      dependency_status_(options.dependency_status),
      events_path_(in_data_dir(options.data_dir, events_file_name)),
      settings_(in_data_dir(options.data_dir, CollectionSettings::file_name), log),
      crash_reports_(in_data_dir(options.data_dir, crashes_folder_name), settings_.crashes(),
                     clock_),
      remote_config_(
          main_thread, log,
          {.source_path = remote_config_source(options.data_dir, options.remote_config_path),
           .throttle_window = options.throttle_window,
           .clock = clock_}) {}

AnalyticsPlatform::~AnalyticsPlatform() {
    close_events_file();
}

void AnalyticsPlatform::check_dependencies(std::function<void(DependencyStatus)> done) {
    // The closure holds a weak pointer because a shared one would itself keep the flag alive, and
    // the check would then pass even after the platform is destroyed.
    std::weak_ptr<bool> alive = alive_;
    main_thread_.post([alive, status = dependency_status_, done = std::move(done)] {
        if (alive.lock() && done) done(status);
    });
}

// The in-memory record does not depend on the switch; only the file does.
void AnalyticsPlatform::log_event(std::string_view name) {
    RecordingAnalytics::log_event(name);
    if (settings_.analytics()) write_event(name);
}

void AnalyticsPlatform::set_analytics_collection_enabled(bool on) {
    settings_.set_analytics(on);
    if (!on) close_events_file();
    // Clearing the flag lets the next event try to open the file again after an earlier failure.
    if (on) events_file_failed_ = false;
}

void AnalyticsPlatform::set_crash_collection_enabled(bool on) {
    settings_.set_crashes(on);
    crash_reports_.set_enabled(on);
}

// When both the path and the error come back empty, nothing is logged and the caller just gets "".
std::string AnalyticsPlatform::record_crash(std::string_view text) {
    std::string error;
    std::string path = crash_reports_.record(text, &error);
    if (!path.empty()) {
        log_.error("Crash report written to " + path);
    } else if (!error.empty()) {
        log_.error("Crash report could not be written: " + error);
    }
    return path;
}

// Each line is flushed at once: a crash right after an event keeps it.
void AnalyticsPlatform::write_event(std::string_view name) {
    if (events_path_.empty() || events_file_failed_) return;
    if (!events_file_.is_open()) {
        std::string why;
        const std::string folder = std::filesystem::path(events_path_).parent_path().string();
        if (!ensure_dir(folder, why) || !events_file_.open(events_path_)) {
            // Set so that later events return at the top, which gives one error line rather than
            // one per event.
            events_file_failed_ = true;
            log_.error("Analytics: could not open " + events_path_ +
                       "; events are not written to it");
            return;
        }
    }
    // The name goes through the JSON writer, while the time is placed between plain quotes. An
    // event "level_start" begins the line {"name":"level_start","time":".
    std::string line = "{\"name\":";
    append_json_string(line, name);
    line += ",\"time\":\"" + iso8601_utc(clock_()) + "\"}\n";
    if (!events_file_.append(line)) {
        events_file_failed_ = true;
        close_events_file();
        log_.error("Analytics: could not write to " + events_path_ +
                   "; events are not written to it");
    }
}

void AnalyticsPlatform::close_events_file() {
    events_file_.close();
}

}  // namespace kvx
