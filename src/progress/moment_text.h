#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/store/store.h"

// The moment text of the cool-down timers (keys::AdsTimer, keys::_24hTimer): the decimal text of
// a signed 64-bit value whose top bit is set as a local-time marker and whose low 62 bits hold
// the moment in UTC as 100-nanosecond ticks since 0001-01-01 00:00:00. With the top bit set the
// text always begins with a minus sign.
//
// The stored moment is UTC. Writing local time minus the UTC offset and reading UTC plus the
// offset cancel out, so the game works in UTC from end to end and a cool-down measured as
// "end minus now" comes out the same.
namespace progress {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
// A clock reading in ticks: wide enough to reach 0001-01-01, unlike nanosecond clock readings.
using Moment = std::chrono::time_point<std::chrono::system_clock, Ticks>;

inline constexpr int64_t TicksAtUnixEpoch = 621'355'968'000'000'000;  // 1970-01-01 UTC
inline constexpr int64_t TicksCeiling = int64_t{1} << 62;
inline constexpr int64_t TicksPerDay = 864'000'000'000;

inline Moment to_moment(std::chrono::system_clock::time_point t) {
    return std::chrono::floor<Ticks>(t);
}
// Ticks since 0001-01-01 UTC, and back. Moments some 29 000 years away wrap instead of overflowing.
constexpr int64_t ticks_since_0001(Moment m) {
    return static_cast<int64_t>(static_cast<uint64_t>(m.time_since_epoch().count()) +
                                static_cast<uint64_t>(TicksAtUnixEpoch));
}
constexpr Moment moment_from_ticks(int64_t ticks) {
    return Moment(Ticks(static_cast<int64_t>(static_cast<uint64_t>(ticks) -
                                             static_cast<uint64_t>(TicksAtUnixEpoch))));
}

// A moment before 0001-01-01 (negative ticks) gets 2^62 added, then the top bit is set. Only the
// low 62 bits are kept: moments from less than a day before 0001-01-01 up to 2^62 ticks less a
// day (year 14614) come back as written.
std::string format_moment_text(int64_t ticks);
inline std::string format_moment_text(Moment m) {
    return format_moment_text(ticks_since_0001(m));
}

// The two top bits are masked off. A value in the last day below 2^62 is one that writing
// wrapped (a moment just before 0001-01-01), so 2^62 comes off again. Text that is not a decimal
// signed 64-bit number (empty, junk, trailing characters, out of range) is logged with the key
// and read as absent.
std::optional<int64_t> parse_moment_ticks(std::string_view key, std::string_view text,
                                          kvx::Log& log);
std::optional<Moment> parse_moment_text(std::string_view key, std::string_view text, kvx::Log& log);

void write_moment(kvx::Store& store, std::string_view key, Moment moment);
// nullopt when the key is absent (silently) or its text does not parse (logged).
std::optional<Moment> read_moment(const kvx::Store& store, std::string_view key, kvx::Log& log);

}  // namespace progress
