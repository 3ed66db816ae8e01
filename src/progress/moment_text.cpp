/*
 * Carries a moment to the store as decimal text and back. Writing counts ticks from the year 1,
 * packs them under the marker bit and prints the result as a signed number; reading parses, masks
 * and then shifts back to the Unix epoch.
 */
#include "progress/moment_text.h"

#include <charconv>

#include "platform/core/text_excerpt.h"

namespace progress {

namespace {

constexpr uint64_t LocalMarker = uint64_t{1} << 63;
constexpr uint64_t TicksMask = (uint64_t{1} << 62) - 1;

std::string shown(std::string_view text) {
    return kvx::text_excerpt(text);
}

}  // namespace

std::string format_moment_text(int64_t ticks) {
    // In two's complement, keeping the low 62 bits of a negative count is adding 2^62.
    const uint64_t packed = (static_cast<uint64_t>(ticks) & TicksMask) | LocalMarker;
    // Zero ticks leave only the marker, which prints as -9223372036854775808.
    return std::to_string(static_cast<int64_t>(packed));
}

std::optional<int64_t> parse_moment_ticks(std::string_view key, std::string_view text,
                                          kvx::Log& log) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops without an error at the first character it cannot use, so ptr must also
    // have reached the end: "12x" is refused.
    if (text.empty() || ec != std::errc() || ptr != end) {
        log.warning("Moment text of " + std::string(key) + " is not a number: \"" + shown(text) +
                    "\"");
        return std::nullopt;
    }
    auto ticks = static_cast<int64_t>(static_cast<uint64_t>(value) & TicksMask);
    // A count of -1 was stored as 2^62 - 1, which lies above this limit and becomes -1 again.
    if (ticks > TicksCeiling - TicksPerDay) ticks -= TicksCeiling;
    return ticks;
}

std::optional<Moment> parse_moment_text(std::string_view key, std::string_view text,
                                        kvx::Log& log) {
    const std::optional<int64_t> ticks = parse_moment_ticks(key, text, log);
    if (!ticks) return std::nullopt;
    return moment_from_ticks(*ticks);
}

void write_moment(kvx::Store& store, std::string_view key, Moment moment) {
    store.set_string(key, format_moment_text(moment));
}

std::optional<Moment> read_moment(const kvx::Store& store, std::string_view key, kvx::Log& log) {
    // Tested first so that an absent key never reaches the parser and its warning.
    if (!store.has_key(key)) return std::nullopt;
    return parse_moment_text(key, store.get_string(key), log);
}

}  // namespace progress
