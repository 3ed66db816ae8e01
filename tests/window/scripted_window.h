#pragma once

// kvx3 running in a window with a scenario fed on its standard input, and xdotool's real mouse
// and key events for it: a driver acts between the script's commands as a player would.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "xvfb.h"

namespace window_test {

inline bool xdotool_installed() {
    return access("/usr/bin/xdotool", X_OK) == 0;
}

// Why a test that drives the window cannot run here (a test skips with it); null when it can.
inline const char* cannot_drive_a_window() {
    if (!xdotool_installed()) return "xdotool is not installed";
    if (!TestDisplay::xvfb_installed() && !std::getenv("DISPLAY")) return "Xvfb is not installed";
    return nullptr;
}

inline int shell(const std::string& command) {
    return std::system(command.c_str());
}

// kvx3 in the window with a script fed line by line, its output collected. `extra`: more
// options for the command line.
class ScriptedGame {
public:
    ScriptedGame(const std::string& display, const std::string& data_dir,
                 const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {KVX3_EXE, "--data-dir", data_dir, "--fps",
                                         "10",     "--script",   "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(in[1]);
            close(out[0]);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(KVX3_EXE, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~ScriptedGame() {
        if (to_ >= 0) close(to_);
        if (pid_ > 0) {
            // The script ended with its input: give it a moment, then stop it.
            for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) usleep(100000);
            if (waitpid(pid_, nullptr, WNOHANG) == 0) {
                kill(pid_, SIGTERM);
                waitpid(pid_, nullptr, 0);
            }
        }
        if (from_ >= 0) close(from_);
    }
    ScriptedGame(const ScriptedGame&) = delete;
    ScriptedGame& operator=(const ScriptedGame&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Sends the lines, then waits until the game has run them all. The window keeps real time,
    // so the wait allows a minute plus three times the game time the lines ask for: a loaded
    // machine slows the frames, not the test's verdict. A click reaches the game in the frames
    // after it (ten are plenty).
    bool run(const std::string& lines) {
        const std::string marker = "step-" + std::to_string(++steps_);
        const std::string text = lines + "say " + marker + "\n";
        if (write(to_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60) +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(3.0 * seconds_asked(lines)));
        while (output_.find(marker + "\n") == std::string::npos) {
            if (std::chrono::steady_clock::now() > until) return false;
            pollfd p{from_, POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buf[4096];
            const ssize_t n = read(from_, buf, sizeof(buf));
            if (n <= 0) return false;
            output_.append(buf, static_cast<size_t>(n));
        }
        return true;
    }
    const std::string& output() const { return output_; }

private:
    static double seconds_asked(const std::string& lines) {
        double total = 0.0;
        for (size_t at = lines.find("seconds "); at != std::string::npos;
             at = lines.find("seconds ", at + 1))
            total += std::atof(lines.c_str() + at + 8);
        return total;
    }

    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    int steps_ = 0;
    std::string output_;
};

// The id of the game's visible window (empty when there is none); `scratch` is a file to write
// xdotool's answer in.
inline std::string find_game_window(const std::string& display_env, pid_t pid,
                                    const std::filesystem::path& scratch) {
    shell(display_env + " xdotool search --sync --onlyvisible --pid " + std::to_string(pid) +
          " > " + scratch.string() + " 2>/dev/null");
    FILE* f = std::fopen(scratch.c_str(), "r");
    if (!f) return {};
    char line[64] = {};
    const bool got = std::fgets(line, sizeof(line), f) != nullptr;
    std::fclose(f);
    std::string window = got ? std::string(line) : std::string();
    while (!window.empty() && (window.back() == '\n' || window.back() == ' ')) window.pop_back();
    return window;
}

// A key pressed and released on the window, focused first as a keyboard's would reach it.
inline int press_key(const std::string& display_env, const std::string& window,
                     const std::string& name) {
    return shell(display_env + " xdotool windowfocus " + window + " key " + name);
}

}  // namespace window_test
