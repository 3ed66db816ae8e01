// The analytics starter: the guard, the four remote switches and the fetch outcomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/services/analytics_platform.h"
#include "platform/services/remote_config.h"
#include "platform/services/service_time.h"
#include "platform/store/store.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "services/skyvane_init_bfr.h"
#include "support/memory_app.h"

namespace {

using test_support::memory_options;

// Steps the app frame by frame to check how served remote values turn into stored flags. The first
// frame after the launch answers the dependency check, raises isSkyvaneInit and starts a fetch;
// the second ends the fetch and applies its values. A value must therefore be served before the
// fetch that is to bring it, and refetch() asks for a further one. Outcomes are read from the
// store and the log. The guard also decides whether LogAnalyticsEvent lets an event through.
class RemoteSwitchesTest : public ::testing::Test {
protected:
    kvx3::GameApp app{memory_options()};

    kvx::Engine& engine() { return app.engine(); }
    kvx::Store& store() { return app.store(); }
    kvx::RemoteConfig& remote() { return app.analytics_platform().remote_config(); }

    // Launch, the frame that answers the dependency check, the frame that ends the first fetch.
    void start_ready() {
        app.start();
        app.frames(2);
    }
    // A fetch asked for again, and the frame it ends in.
    void refetch() {
        kvx::Object* o = engine().find_object("skyvane_init_bfr");
        ASSERT_NE(o, nullptr);
        // Messages are matched by name, so the spelling has to be the one the operation answers
        // to.
        ASSERT_TRUE(engine().send_message(*o, "FetachData"));
        app.frame();
    }
    std::vector<std::string> log_since(size_t from) {
        // Copies lines from an index noted earlier and leaves the log as it is, so logged() can
        // still search all of it.
        std::vector<std::string> out;
        const auto& lines = engine().log().lines();
        for (size_t i = from; i < lines.size(); ++i) out.push_back(lines[i].text);
        return out;
    }
    bool logged(std::string_view text) { return engine().log().contains(text); }
    bool has(std::string_view key) { return store().has_key(key); }
};

TEST_F(RemoteSwitchesTest, EventsBeforeReadyAreDroppedAndNeverSentLater) {
    app.start();
    EXPECT_FALSE(skyvane_init_bfr::isSkyvaneInit);
    LogAnalyticsEvent(engine(), "early_event");
    // By the end of these two frames the guard is up; an event that had been held back and not
    // dropped would then appear in take_new() below.
    app.frames(2);
    ASSERT_TRUE(skyvane_init_bfr::isSkyvaneInit);
    LogAnalyticsEvent(engine(), "late_event");
    const std::vector<std::string> sent = app.analytics().take_new();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "early_event"), 0);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "late_event"), 1);
}

TEST_F(RemoteSwitchesTest, UnavailablePlatformLogsOneErrorAndKeepsTheGuardDown) {
    // Has to be set before the start, as the first frame already reads the answer.
    app.analytics_platform().set_dependency_status(kvx::DependencyStatus::UnavailableDisabled);
    progress::set_flag(store(), keys::RCONF_MORETIMEx2);
    // With the flag stored and false served, a fetch would delete the flag. That it is still there
    // at the end proves that no fetch ran.
    remote().set_served_value("rconf_moretime", false);
    start_ready();
    app.frames(3);
    EXPECT_FALSE(skyvane_init_bfr::isSkyvaneInit);
    EXPECT_TRUE(logged("Could not resolve all Skyvane dependencies: UnavailableDisabled"));
    EXPECT_TRUE(has(keys::RCONF_MORETIMEx2.key)) << "no fetch may run";
    LogAnalyticsEvent(engine(), "any");
    EXPECT_TRUE(app.analytics().take_new().empty());
}

// Holds the switches that map to one flag and work both ways. The unlock-all switch has a test of
// its own, because it writes many keys and takes none back.
struct SwitchCase {
    const char* remote_key;
    keys::Flag flag;
};

class RemoteSwitchTest : public RemoteSwitchesTest,
                         public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(RemoteSwitchTest, TrueStoresTheFlagAndALaterFalseDeletesIt) {
    const SwitchCase c = GetParam();
    remote().set_served_value(c.remote_key, true);
    start_ready();
    EXPECT_EQ(store().get_string(c.flag.key), c.flag.code);

    // Changing the served value does nothing to the store by itself; the flag goes when the next
    // fetch ends.
    remote().set_served_value(c.remote_key, false);
    refetch();
    EXPECT_FALSE(has(c.flag.key));
}

INSTANTIATE_TEST_SUITE_P(Switches, RemoteSwitchTest,
                         ::testing::Values(SwitchCase{"rconf_moretime", keys::RCONF_MORETIMEx2},
                                           SwitchCase{"rconf_nointerstitial_global",
                                                      keys::RCONF_NOINTERSTITIAL_ADS},
                                           SwitchCase{"rconf_no_gpgs", keys::RCONF_NO_GPGS}));

TEST_F(RemoteSwitchesTest, UnlockAllWritesTheTwentyEightUnlocksAndNeverRemovesThem) {
    start_ready();
    // Taken after the launch, so keys that the start itself writes are not counted as unlocks.
    const std::vector<std::string> before = store().keys();
    remote().set_served_value("rconf_unlockall", true);
    refetch();
    std::vector<std::string> after = store().keys();
    std::vector<std::string> added;
    // set_difference needs both lists sorted, and the store is not relied on for an order.
    std::sort(after.begin(), after.end());
    std::vector<std::string> sorted_before = before;
    std::sort(sorted_before.begin(), sorted_before.end());
    std::set_difference(after.begin(), after.end(), sorted_before.begin(), sorted_before.end(),
                        std::back_inserter(added));
    // Levels 2 to 8 with four parts each make 7 * 4 = 28. The first part of level 1 is not among
    // them, as checked below.
    EXPECT_EQ(added.size(), 28u);
    EXPECT_EQ(store().get_string("Level2_S01_score"), "l2s01unlock");
    EXPECT_EQ(store().get_string("Level8_S04_score"), "l8s04unlock");
    EXPECT_FALSE(has("Level1_S01_score"));
    for (const keys::LevelFlag& f : keys::all_level_unlocks())
        EXPECT_EQ(store().get_string(f.key), f.code) << f.key;

    // Unlike the other switches, a false here deletes nothing, so levels once opened stay open.
    remote().set_served_value("rconf_unlockall", false);
    refetch();
    for (const keys::LevelFlag& f : keys::all_level_unlocks()) EXPECT_TRUE(has(f.key)) << f.key;
}

TEST_F(RemoteSwitchesTest, SuccessLogsTheFetchTimeAndDisplayDataReadsTheSwitch) {
    remote().set_served_value("rconf_moretime", true);
    start_ready();
    // The expected time is formatted from the fetch's own record, so the test does not depend on
    // the real clock.
    const std::string when = kvx::iso8601_utc(remote().info().last_fetch_time);
    EXPECT_TRUE(logged("Remote data loaded and ready (last fetch time " + when + ")."));

    kvx::Object* o = engine().find_object("skyvane_init_bfr");
    ASSERT_NE(o, nullptr);
    // Noted just before the message, so that the comparison covers exactly the lines DisplayData
    // writes.
    const size_t from = engine().log().lines().size();
    ASSERT_TRUE(engine().send_message(*o, "DisplayData"));
    EXPECT_EQ(log_since(from),
              (std::vector<std::string>{"Current Data:", "config_test_bool: True"}));
}

struct OutcomeCase {
    kvx::FetchOutcome outcome;
    std::vector<std::string> lines;  // "throttled" stands for the line with its moment
};

class FetchOutcomeTest : public RemoteSwitchesTest,
                         public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(FetchOutcomeTest, LogsItsLinesAndChangesNoFlag) {
    const OutcomeCase c = GetParam();
    // The two stored flags are served as false and two missing ones as true. A fetch wrongly
    // applied would thus show either as a deletion or as a new key.
    progress::set_flag(store(), keys::RCONF_MORETIMEx2);
    progress::set_flag(store(), keys::RCONF_NO_GPGS);
    // Served values that a successful fetch would turn into changes.
    remote().set_served_value("rconf_moretime", false);
    remote().set_served_value("rconf_no_gpgs", false);
    remote().set_served_value("rconf_nointerstitial_global", true);
    remote().set_served_value("rconf_unlockall", true);
    // Must come before the frame that starts the fetch, since it settles how the next one ends.
    remote().force_next_fetch(c.outcome);
    app.start();
    app.frame();  // the guard goes up and the fetch starts
    // Counted between the two frames, so the lines of the launch and the dependency check stay out
    // of the comparison.
    const size_t from = engine().log().lines().size();
    app.frame();

    std::vector<std::string> expected = c.lines;
    // The moment is known only after the fetch has ended, so the placeholder is filled in here and
    // not in the table of cases.
    for (std::string& line : expected)
        if (line == "throttled")
            line = "Fetch throttled until " + kvx::iso8601_utc(remote().info().throttled_until);
    std::vector<std::string> seen;
    // rfind with position 0 tests for a prefix. Other lines of the same frame are ignored, but
    // "Remote data" is kept, so a success line logged by mistake would break the comparison.
    for (const std::string& line : log_since(from))
        if (line.rfind("Fetch", 0) == 0 || line.rfind("Latest", 0) == 0 ||
            line.rfind("Remote data", 0) == 0)
            seen.push_back(line);
    EXPECT_EQ(seen, expected);

    EXPECT_TRUE(has(keys::RCONF_MORETIMEx2.key));
    EXPECT_TRUE(has(keys::RCONF_NO_GPGS.key));
    EXPECT_FALSE(has(keys::RCONF_NOINTERSTITIAL_ADS.key));
    EXPECT_FALSE(has("Level2_S01_score"));
}

// A faulted fetch logs two lines, its own and then the one of a plain failure, and their order
// counts.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FetchOutcomeTest,
    ::testing::Values(OutcomeCase{kvx::FetchOutcome::Pending, {"Latest Fetch call still pending."}},
                      OutcomeCase{kvx::FetchOutcome::Throttled, {"throttled"}},
                      OutcomeCase{kvx::FetchOutcome::Failure, {"Fetch failed for unknown reason"}},
                      OutcomeCase{kvx::FetchOutcome::Cancelled, {"Fetch canceled."}},
                      OutcomeCase{
                          kvx::FetchOutcome::Faulted,
                          {"Fetch encountered an error.", "Fetch failed for unknown reason"}}));

TEST_F(RemoteSwitchesTest, EachMenuLoadStartsThePlatformAgain) {
    start_ready();
    // Served after the first fetch has ended, and refetch() is not called, so the flag can only
    // come from a fetch that the menu load started.
    remote().set_served_value("rconf_moretime", true);
    engine().load_now(0);
    app.frames(3);
    EXPECT_EQ(store().get_string(keys::RCONF_MORETIMEx2.key), keys::RCONF_MORETIMEx2.code);
}

TEST_F(RemoteSwitchesTest, FaultlogTestShowsThePausePanel) {
    app.start();
    engine().load_now(1);
    app.frame();
    kvx::Object* hub = engine().find_object("GUI_Controller");
    kvx::Object* pause = engine().find_object("exit_gui");
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(pause, nullptr);
    // Switched off first, so that finding it active afterwards proves the message turned it on.
    pause->set_active(false);
    ASSERT_TRUE(engine().send_message(*hub, "Faultlog_test"));
    EXPECT_TRUE(pause->active_self());
}

}  // namespace
