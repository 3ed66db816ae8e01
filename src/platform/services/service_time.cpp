/*
 * Turns time points into UTC text. One helper splits a time point into calendar fields and a
 * millisecond remainder, and both formatters print from its result, so they agree on the second
 * for the same input. Nothing is shared between calls: gmtime_r fills a local struct instead of
 * the static one gmtime uses.
 */
#include "platform/services/service_time.h"

#include <cstdio>
#include <ctime>

namespace kvx {

namespace {

std::tm utc_fields(std::chrono::system_clock::time_point t, int& millis) {
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(t).time_since_epoch().count();
    auto secs = ms / 1000;
    millis = static_cast<int>(ms % 1000);
    if (millis < 0) {  // before 1970: floor, not truncation
        // One millisecond before 1970 gives secs 0 and millis -1; this makes it 999 in second -1,
        // printed as 1969-12-31T23:59:59.999Z.
        millis += 1000;
        --secs;
    }
    const std::time_t whole = static_cast<std::time_t>(secs);
    std::tm fields{};
    gmtime_r(&whole, &fields);
    return fields;
}

}  // namespace

TimeSource system_time_source() {
    return [] { return std::chrono::system_clock::now(); };
}

std::string iso8601_utc(std::chrono::system_clock::time_point t) {
    int millis = 0;
    const std::tm f = utc_fields(t, millis);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", f.tm_year + 1900,
                  f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec, millis);
    return text;
}

std::string file_stamp_utc(std::chrono::system_clock::time_point t) {
    int millis = 0;
    const std::tm f = utc_fields(t, millis);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", f.tm_year + 1900, f.tm_mon + 1,
                  f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
    return text;
}

}  // namespace kvx
