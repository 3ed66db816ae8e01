// Any stored text read as a moment: never crashes; a moment that reads writes back to a text that
// reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "progress/moment_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kvx::Log log;
    const auto moment = progress::parse_moment_text("fuzz", text, log);
    if (moment.has_value() == !log.lines().empty()) std::abort();  // absent exactly when logged
    if (moment) {
        const auto again =
            progress::parse_moment_text("fuzz", progress::format_moment_text(*moment), log);
        if (again != moment) std::abort();
    }

    // The input's first eight bytes as a tick count: writing never fails and stays negative.
    if (size >= sizeof(int64_t)) {
        int64_t ticks = 0;
        std::memcpy(&ticks, data, sizeof ticks);
        const std::string written = progress::format_moment_text(ticks);
        if (written.empty() || written.front() != '-') std::abort();
        if (!progress::parse_moment_ticks("fuzz", written, log)) std::abort();
    }
    return 0;
}
