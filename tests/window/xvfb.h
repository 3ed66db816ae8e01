#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define KVX3_TEST_LSAN 1
#endif
#endif

namespace window_test {

// Under the sanitizers: the session bus library (opened by SDL) and Mesa's EGL keep one-time
// allocations until exit, which are not the game's.
inline constexpr const char* kThirdPartyLeaks = "leak:libdbus-1.so\nleak:libEGL_mesa.so\n";

// While one lives, allocations are left out of the leak check: the GL and X libraries that a
// window loads are unloaded again before the check, so their one-time allocations show with no
// module to suppress them by. (The game code these tests drive is leak-checked headless.)
struct DriverAllocationsIgnored {
#ifdef KVX3_TEST_LSAN
    DriverAllocationsIgnored() { __lsan_disable(); }
    ~DriverAllocationsIgnored() { __lsan_enable(); }
#endif
};

// A display for tests that open windows: the one in DISPLAY, or a private Xvfb started for the
// test (Xvfb picks a free display number itself) and stopped at the end.
class TestDisplay {
public:
    TestDisplay() {
        const char* d = std::getenv("DISPLAY");
        if (d && *d) {
            name_ = d;
            return;
        }
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) return;
        name_ = ":" + number;
        setenv("DISPLAY", name_.c_str(), 1);
        started_ = true;
    }
    ~TestDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (started_) unsetenv("DISPLAY");
    }
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    static bool xvfb_installed() { return access("/usr/bin/Xvfb", X_OK) == 0; }
    bool ok() const { return !name_.empty(); }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    pid_t pid_ = -1;
    bool started_ = false;
};

}  // namespace window_test
