#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/services/service_time.h"
#include "store/temp_dir.h"

namespace kvx::test {

// A clock that moves only when told to.
struct FixedClock {
    std::chrono::system_clock::time_point now =
        std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} + std::chrono::hours(12);
    TimeSource source() {
        return [this] { return now; };
    }
};

// What the local analytics and game-services platforms need: a data folder, the main-thread
// queue their answers arrive on, a log and a clock.
struct LocalPlatformFixture {
    TempDir dir;
    MainThreadQueue queue;
    Log log;
    FixedClock clock;

    std::vector<std::string> lines(Log::Level level) const {
        std::vector<std::string> out;
        for (const auto& line : log.lines())
            if (line.level == level) out.push_back(line.text);
        return out;
    }
    std::vector<std::string> files(const std::string& sub = "") const {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir.file(sub), ec))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace kvx::test
