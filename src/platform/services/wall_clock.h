#pragma once

#include <chrono>
#include <functional>

namespace kvx {

// The calendar clock the reward timers read: the system clock plus an offset that the scenario
// runner (`clock +MINUTES`) and the developer overlay can move forward, so a ten-minute cool-down
// can be tested without waiting for it.
class WallClock {
public:
    using time_point = std::chrono::system_clock::time_point;
    using Source = std::function<time_point()>;

    WallClock() : source_([] { return std::chrono::system_clock::now(); }) {}
    explicit WallClock(Source source) : source_(std::move(source)) {}

    time_point now() const { return source_() + offset_; }

    // Moves the clock by whole or fractional minutes (negative moves it back).
    void advance(double minutes) {
        offset_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double, std::ratio<60>>(minutes));
    }
    std::chrono::system_clock::duration offset() const { return offset_; }
    // Where the time comes from (tests stop it, so that slow builds read the same seconds).
    void set_source(Source source) { source_ = std::move(source); }
    void reset_offset() { offset_ = {}; }

private:
    Source source_;
    std::chrono::system_clock::duration offset_{};
};

}  // namespace kvx
