/*
 * Writes crash reports as new text files, by two paths. Normal code and the terminate handler go
 * through record(), which may allocate; the signal handler builds its path and text in FixedText
 * buffers and uses plain system calls. Both handlers find their reporter through the `installed`
 * pointer and share the `reported` flag, so whichever comes first claims the one death report of
 * the process. Each then passes control on to what was installed before it, and remove_handlers()
 * puts those earlier handlers back.
 */
#include "platform/services/crash_reports.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <system_error>

#ifndef KVX3_VERSION
#define KVX3_VERSION "unknown"
#endif

namespace kvx {

namespace {

// The process-wide hooks can only reach a reporter through globals; they are set and cleared
// by install_handlers/remove_handlers alone.
std::atomic<CrashReports*> installed{nullptr};
std::atomic<bool> reported{false};  // this process has written its death report
std::terminate_handler previous_terminate = nullptr;

// previous_actions is indexed in step with this array: entry i there is the earlier action of
// signal i here.
constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int fatal_count = sizeof fatal_signals / sizeof fatal_signals[0];
struct sigaction previous_actions[fatal_count];

const char* signal_name(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
    }
    return "signal";
}

// Text built in a fixed buffer: what a signal handler may do (no allocation, no locale).
struct FixedText {
    char text[4608];
    size_t size = 0;

    FixedText() { text[0] = '\0'; }
    // Adds the whole string or nothing: when it and its closing NUL do not fit, the text stays as
    // it was and the result is false.
    bool append(const char* s) {
        const size_t n = std::strlen(s);
        if (size + n >= sizeof text) return false;
        std::memcpy(text + size, s, n + 1);
        size += n;
        return true;
    }
    // Digits come out lowest first and are then reversed: 7 with min_digits 2 gives "70" in digits
    // and "07" in out. A 64-bit value has at most 20 digits, so 24 places hold it and the NUL as
    // long as min_digits stays below 24.
    bool append_number(unsigned long long v, int min_digits = 1) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0 || n < min_digits);
        char out[24];
        for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
        out[n] = '\0';
        return append(out);
    }
    // "YYYYMMDD-HHMMSS" in UTC, by arithmetic alone (gmtime may lock).
    bool append_stamp(std::time_t t) {
        const long long secs = static_cast<long long>(t);
        long long days = secs / 86400;
        long long rest = secs % 86400;
        // Division truncates toward zero, so a time before 1970 needs a borrow: -1 gives days 0
        // and rest -1, which become -1 and 86399, or 23:59:59 of the day before.
        if (rest < 0) {
            rest += 86400;
            --days;
        }
        // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
        const long long z = days + 719468;
        // Years are counted from 1 March, so the leap day falls last, in eras of 400 years or
        // 146097 days. Day 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, hence
        // day 1, month 1 and, with the year moved up by one for January and February, 1970.
        const long long era = (z >= 0 ? z : z - 146096) / 146097;
        const long long doe = z - era * 146097;
        const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const long long mp = (5 * doy + 2) / 153;
        const long long d = doy - (153 * mp + 2) / 5 + 1;
        const long long m = mp < 10 ? mp + 3 : mp - 9;
        const long long y = yoe + era * 400 + (m <= 2);
        if (y < 0) return append("00000000-000000");
        return append_number(static_cast<unsigned long long>(y), 4) &&
               append_number(static_cast<unsigned long long>(m), 2) &&
               append_number(static_cast<unsigned long long>(d), 2) && append("-") &&
               append_number(static_cast<unsigned long long>(rest / 3600), 2) &&
               append_number(static_cast<unsigned long long>(rest / 60 % 60), 2) &&
               append_number(static_cast<unsigned long long>(rest % 60), 2);
    }
};

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

CrashReports::CrashReports(std::string folder, bool enabled, TimeSource clock)
    : folder_(std::move(folder)), enabled_(enabled), clock_(std::move(clock)) {
    if (!clock_) clock_ = system_time_source();
    // A path that does not fit leaves signal_folder_ empty, which install_handlers() takes as the
    // sign to leave the signals alone.
    if (folder_.size() + 1 < sizeof signal_folder_)
        std::memcpy(signal_folder_, folder_.c_str(), folder_.size() + 1);
}

CrashReports::~CrashReports() {
    if (installed.load() == this) remove_handlers();
}

std::string CrashReports::record(std::string_view text, std::string* error) {
    if (!enabled() || folder_.empty()) return std::string();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::string();
    };
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return fail("could not create " + folder_ + ": " + ec.message());

    const auto now = clock_();
    const std::string base =
        (std::filesystem::path(folder_) / ("crash-" + file_stamp_utc(now))).string();
    std::string path;
    int fd = -1;
    // O_EXCL makes open fail on a taken name, so a second report in the same second gets "-2", and
    // so on up to "-999"; any other error ends the search at once.
    for (int n = 1; fd < 0 && n < 1000; ++n) {
        path = base + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".txt";
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return fail("could not create " + path + ": " + std::strerror(errno));
    }
    if (fd < 0) return fail("too many crash reports in one second");

    std::string report =
        "KVX3 crash report\nversion: " KVX3_VERSION "\ntime: " + iso8601_utc(now) + "\n\n";
    report.append(text);
    if (report.back() != '\n') report += '\n';
    const bool ok = write_all(fd, report.data(), report.size());
    if (::close(fd) != 0 || !ok) return fail("could not write " + path);
    return path;
}

void CrashReports::install_handlers() {
    if (installed.load() == this) return;
    // The other reporter must let go first, so that the handlers saved below are the ones from
    // before either of them and not our own static functions.
    if (CrashReports* other = installed.load()) other->remove_handlers();
    installed.store(this);
    previous_terminate = std::set_terminate(&CrashReports::on_terminate);
    if (signal_folder_[0] == '\0') return;  // nowhere to write (or a path too long for it)
    struct sigaction action {};
    action.sa_handler = &CrashReports::on_signal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND puts back the default action on entry, so the same signal arising inside the
    // handler does not loop. SA_NODEFER leaves the signal unblocked, so the raise at the end of
    // on_signal takes effect there.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int i = 0; i < fatal_count; ++i)
        sigaction(fatal_signals[i], &action, &previous_actions[i]);
}

void CrashReports::remove_handlers() {
    if (installed.load() != this) return;
    std::set_terminate(previous_terminate);
    previous_terminate = nullptr;
    if (signal_folder_[0] != '\0') {
        for (int i = 0; i < fatal_count; ++i)
            sigaction(fatal_signals[i], &previous_actions[i], nullptr);
    }
    // Cleared last, so a signal that arrives during the restore still finds its reporter.
    installed.store(nullptr);
}

void CrashReports::on_terminate() {
    CrashReports* self = installed.load();
    if (self && self->enabled() && !reported.exchange(true)) {
        std::string what = "std::terminate was called";
        if (std::exception_ptr e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                what += " after an uncaught exception: ";
                what += ex.what();
            } catch (...) {
                what += " after an uncaught exception of an unknown type";
            }
        }
        self->record(what);
    }
    if (previous_terminate && previous_terminate != &CrashReports::on_terminate)
        previous_terminate();
    // abort raises SIGABRT, which can reach on_signal; `reported` is already set if a report was
    // tried above, so no second one is written.
    std::abort();
}

void CrashReports::on_signal(int sig) {
    const int saved_errno = errno;
    CrashReports* self = installed.load();
    if (self && self->enabled_.load() && !reported.exchange(true)) {
        const std::time_t now = std::time(nullptr);
        FixedText base;
        const bool named = base.append(self->signal_folder_) && base.append("/crash-") &&
                           base.append_stamp(now) && base.append("-") &&
                           base.append(signal_name(sig));
        if (named) {
            ::mkdir(self->signal_folder_, 0755);
            // A name taken by another process's report of the same second gets our process id.
            FixedText path = base;
            int fd = -1;
            if (path.append(".txt"))
                fd = ::open(path.text, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            // Starts again from the bare name, as the first try has already added ".txt".
            path = base;
            if (fd < 0 && path.append("-") && path.append_number(static_cast<unsigned>(getpid())) &&
                path.append(".txt"))
                fd = ::open(path.text, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                FixedText report;
                report.append("KVX3 crash report\nversion: " KVX3_VERSION "\ntime: ");
                report.append_stamp(now);
                report.append(" UTC\n\nfatal signal ");
                report.append_number(static_cast<unsigned>(sig));
                report.append(" (");
                report.append(signal_name(sig));
                report.append(")\n");
                write_all(fd, report.text, report.size);
                ::close(fd);
            }
        }
    }
    // Hand the signal on to whoever had it before (the default action ends the process).
    for (int i = 0; i < fatal_count; ++i) {
        // Replaces the default action that SA_RESETHAND left on entry, so the raise below reaches
        // the earlier handler.
        if (fatal_signals[i] == sig) sigaction(sig, &previous_actions[i], nullptr);
    }
    errno = saved_errno;
    raise(sig);
}

}  // namespace kvx
