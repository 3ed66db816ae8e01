#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "platform/services/service_time.h"

namespace kvx {

// Crash reports: one text file per crash in the `crashes` folder of the data folder, written
// only while the player lets them be collected.
//
// record() is for a fatal error the game has caught. install_handlers() also reports what
// ends the process on its own: std::terminate (an exception nobody caught) and the fatal signals
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT). One report per process death: the abort that
// follows a terminate report writes no second one. Only one CrashReports at a time holds the
// handlers; installing another replaces it.
class CrashReports {
public:
    // `folder` empty: nothing is ever written (a data folder in memory).
    CrashReports(std::string folder, bool enabled, TimeSource clock = system_time_source());
    ~CrashReports();  // removes the handlers if this one holds them
    CrashReports(const CrashReports&) = delete;
    CrashReports& operator=(const CrashReports&) = delete;

    void set_enabled(bool on) { enabled_.store(on); }
    bool enabled() const { return enabled_.load(); }
    const std::string& folder() const { return folder_; }

    // Writes a report holding `text`. Returns its path, or "" when collection is off, there is
    // no folder, or the file could not be written (with the reason in `error` when given).
    std::string record(std::string_view text, std::string* error = nullptr);

    void install_handlers();
    void remove_handlers();

private:
    static void on_terminate();
    static void on_signal(int sig);

    std::string folder_;
    std::atomic<bool> enabled_;
    TimeSource clock_;
    // The signal handler's report file, named in advance: a signal handler may not allocate.
    char signal_path_[4096] = {};
    char signal_folder_[4096] = {};
};

}  // namespace kvx
