#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace kvx {

// Where the analytics and game-services platforms read the time they stamp their records with.
// The app can hand them the game's wall clock; tests give a fixed one.
using TimeSource = std::function<std::chrono::system_clock::time_point()>;

TimeSource system_time_source();

// "2024-05-01T12:34:56.789Z": UTC, milliseconds.
std::string iso8601_utc(std::chrono::system_clock::time_point t);
// "20240501-123456": UTC, for file names.
std::string file_stamp_utc(std::chrono::system_clock::time_point t);

}  // namespace kvx
