#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// What the crash child writes as its write number i, and the parent checks for.
namespace kvx::crash {

inline std::string key(long i) {
    char text[32];
    std::snprintf(text, sizeof text, "n%08ld", i);
    return text;
}
// Even numbers are written with set_int, odd ones with set_string.
inline bool is_string(long i) {
    return i % 2 == 1;
}
inline int32_t int_value(long i) {
    return static_cast<int32_t>(i * 7 - 3);
}
inline std::string string_value(long i) {
    return "v" + std::to_string(i) + "-\xC5\x82";
}

}  // namespace kvx::crash
