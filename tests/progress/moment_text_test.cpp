/*
 * Pins the text form in which a moment is stored: its count of 100 ns ticks since 0001-01-01 with
 * the top bit set as a marker, printed as a signed decimal number. Hand-computed pairs fix the
 * format first; clock conversion, the trip there and back, and odd or unreadable text build on it.
 * At the end the same text goes through a key-value store, where a missing key and a bad value
 * both read as absent, but only the bad value is logged.
 */
#include "progress/moment_text.h"

#include <gtest/gtest.h>

#include "platform/store/memory_store.h"
#include "progress/progress_keys.h"

namespace {

using namespace std::chrono;
using progress::Moment;

// 3,652,059 days of 864,000,000,000 ticks each, less one tick.
constexpr int64_t MaxDateTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

TEST(MomentText, HandComputedValues) {
    struct Case {
        int64_t ticks;
        const char* text;
    };
    const Case cases[] = {
        {0, "-9223372036854775808"},                   // 0001-01-01: the marker bit alone
        {621355968000000000, "-8602016068854775808"},  // 1970-01-01
        {638396640000000000, "-8584975396854775808"},  // 2024-01-01
        {-1, "-4611686018427387905"},                  // negative: 2^62 added first
        {-863999999999, "-4611686882427387903"},       // just under a day before 0001-01-01
    };
    // Each row is checked in both directions. The marker is the sign bit, so it takes 2^63 off the
    // printed number: for -1 that is 2^62 - 1 - 2^63 = -4611686018427387905.
    for (const Case& c : cases) {
        EXPECT_EQ(progress::format_moment_text(c.ticks), c.text);
        kvx::Log log;
        EXPECT_EQ(progress::parse_moment_ticks(keys::AdsTimer, c.text, log), c.ticks);
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(MomentText, ClockReadings) {
    EXPECT_EQ(progress::ticks_since_0001(progress::to_moment(system_clock::time_point{})),
              621355968000000000);
    const Moment new_year = progress::to_moment(sys_days{year{2024} / January / 1});
    EXPECT_EQ(progress::format_moment_text(new_year), "-8584975396854775808");
    // Taken straight from sys_days, which converts to the finer unit without loss. A 64-bit clock
    // in nanoseconds reaches only about 292 years either side of 1970.
    const Moment first_day = sys_days{year{1} / January / 1};
    EXPECT_EQ(progress::ticks_since_0001(first_day), 0);
    EXPECT_EQ(progress::moment_from_ticks(0), first_day);
}

TEST(MomentText, RoundTrips) {
    const Moment now = progress::to_moment(system_clock::now());
    // The ends matter most: 1 - TicksPerDay is stored wrapped as a large count, and must not be
    // confused with the genuine count TicksCeiling - TicksPerDay.
    const Moment moments[] = {
        now,
        now + minutes(10),
        progress::moment_from_ticks(0),
        progress::moment_from_ticks(1),
        progress::moment_from_ticks(-1),
        progress::moment_from_ticks(1 - progress::TicksPerDay),
        progress::moment_from_ticks(MaxDateTicks),
        progress::moment_from_ticks(progress::TicksCeiling - progress::TicksPerDay),
    };
    kvx::Log log;
    for (const Moment m : moments)
        EXPECT_EQ(progress::parse_moment_text("24hTimer", progress::format_moment_text(m), log), m);
    EXPECT_TRUE(log.lines().empty());
}

TEST(MomentText, ReadingMasksTheTwoTopBits) {
    // Only the low 62 bits count: the first text is -2^62 + 5, which leaves 5.
    const std::pair<const char*, int64_t> cases[] = {
        {"-4611686018427387899", 5},  // bit 62 set as well: masked off
        {"5", 5},                     // no marker
        {"-1", -1},                   // all bits: the last tick below 2^62, a wrapped -1
        {"-0", 0},
        {"-000000000000000000000009223372036854775808", 0},
    };
    kvx::Log log;
    for (const auto& [text, ticks] : cases)
        EXPECT_EQ(progress::parse_moment_ticks("AdsTimer", text, log), ticks) << text;
    EXPECT_TRUE(log.lines().empty());
}

TEST(MomentText, TextThatIsNoNumberIsAbsentAndLogged) {
    // Text beside the form the log shows: the newline and the byte 0xFF become question marks, and
    // the 51-character text is cut after 40.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"junk", "junk"},
        {"12a", "12a"},
        {" -5", " -5"},
        {"-5 ", "-5 "},
        {"+5", "+5"},
        {"-", "-"},
        {"1.5", "1.5"},
        {"9223372036854775808", "9223372036854775808"},    // out of range
        {"-9223372036854775809", "-9223372036854775809"},  // out of range
        {"-5\n\xFF", "-5??"},
        {std::string(50, '7') + "x", std::string(40, '7') + "..."},
    };
    for (const auto& [text, shown] : cases) {
        kvx::Log log;
        EXPECT_FALSE(progress::parse_moment_text("AdsTimer", text, log).has_value()) << text;
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text,
                  "Moment text of AdsTimer is not a number: \"" + shown + "\"");
    }
}

TEST(MomentText, StoredUnderItsKey) {
    kvx::MemoryStore store;
    kvx::Log log;
    EXPECT_FALSE(progress::read_moment(store, keys::AdsTimer, log).has_value());
    EXPECT_TRUE(log.lines().empty());

    const Moment start = progress::to_moment(sys_days{year{2024} / March / 5} + hours(13));
    progress::write_moment(store, keys::AdsTimer, start);
    EXPECT_TRUE(store.is_string("AdsTimer"));
    EXPECT_EQ(store.get_string("AdsTimer").front(), '-');
    EXPECT_EQ(progress::read_moment(store, keys::AdsTimer, log), start);

    store.set_string("AdsTimer", "soon");
    EXPECT_FALSE(progress::read_moment(store, keys::AdsTimer, log).has_value());
    EXPECT_TRUE(log.contains("Moment text of AdsTimer is not a number: \"soon\""));
}

}  // namespace
