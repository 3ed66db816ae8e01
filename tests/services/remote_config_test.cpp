// Remote configuration: defaults, every end a fetch can have with the fetch information it
// leaves, activation, where the completion runs, and the reading of the remote file.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "local_platform_fixture.h"
#include "platform/core/engine.h"
#include "platform/services/flat_json.h"
#include "platform/services/remote_config.h"

namespace kvx {
namespace {

using namespace std::chrono_literals;

// Drives a RemoteConfig over files in a temporary folder, with a clock moved by hand and a queue
// drained by hand, so the tests don't depend on real time. A fetch passes through three stages:
// the worker reads the source and queues a completion, the queue's owner runs it, which updates
// the fetch information and calls the continuation, and activate_fetched then lets get_bool answer
// from the new values. The fixture's fetch() covers the first two stages and leaves activation to
// the test. The plain tests at the end call the path choice and the flat JSON reader directly,
// without a fixture.
class RemoteConfigTest : public ::testing::Test, public test::LocalPlatformFixture {
public:
    // The initialiser of source has already run when this body starts, so make() gets the full
    // path. No file exists there yet; a test that wants one calls serve_file first.
    RemoteConfigTest() { remote = make(source); }

    // A null `on` selects the fixture's own queue; the engine test passes the engine's queue
    // instead. The clock source reads clock.now at the time of each call, so moving the clock also
    // affects a config made earlier.
    std::unique_ptr<RemoteConfig> make(const std::string& path, MainThreadQueue* on = nullptr) {
        return std::make_unique<RemoteConfig>(
            on ? *on : queue, log,
            RemoteConfigOptions{
                .source_path = path, .throttle_window = 30min, .clock = clock.source()});
    }
    void serve_file(const std::string& json) { test::write_file(source, json); }

    // One fetch carried through to its continuation; the continuation runs exactly once.
    FetchTaskResult fetch(std::chrono::seconds expiry = 0s) {
        // A list rather than a flag, so that a continuation run twice is noticed as well as one
        // that never ran.
        std::vector<FetchTaskResult> ends;
        remote->fetch(expiry, [&](const FetchTaskResult& r) { ends.push_back(r); });
        // The order matters: the worker must have queued its completion before the drain, or the
        // drain could find nothing to run. Draining before the return also keeps the reference to
        // `ends` valid for the continuation.
        remote->wait_idle();
        queue.drain();
        EXPECT_EQ(ends.size(), 1u);
        // EXPECT_EQ doesn't leave the function, so an empty list must be handled here instead of
        // being indexed.
        return ends.empty() ? FetchTaskResult{} : ends[0];
    }

    // Built from dir, which belongs to a base class and so exists before this member. On
    // destruction the config goes first, while the queue, log and clock of that base are still
    // alive.
    std::string source = dir.file("remote_config.json");
    std::unique_ptr<RemoteConfig> remote;
};

// Follows one key through all the layers: the default false answers first, still answers after the
// fetch brought true, and gives way only at activation. An unregistered key reads as false.
TEST_F(RemoteConfigTest, DefaultsAnswerUntilAFetchIsActivated) {
    remote->set_defaults({{"rconf_moretime", false}, {"rconf_unlockall", true}});
    EXPECT_FALSE(remote->get_bool("rconf_moretime"));
    EXPECT_TRUE(remote->get_bool("rconf_unlockall"));
    EXPECT_FALSE(remote->get_bool("never_registered"));
    EXPECT_EQ(remote->info().last_fetch_status, LastFetchStatus::Pending);

    serve_file(R"({"rconf_moretime": true})");
    EXPECT_EQ(fetch().state, TaskState::Completed);
    EXPECT_FALSE(remote->get_bool("rconf_moretime")) << "fetched values wait for activation";
    EXPECT_TRUE(remote->activate_fetched());
    EXPECT_FALSE(remote->activate_fetched()) << "nothing new the second time";
    EXPECT_TRUE(remote->get_bool("rconf_moretime"));
    EXPECT_TRUE(remote->get_bool("rconf_unlockall")) << "a key the fetch lacks keeps its default";
}

// With no failure to report, the reason reads Invalid. The clock stands still during the fetch, so
// the recorded time can be compared for equality.
TEST_F(RemoteConfigTest, SuccessfulFetchRecordsItsMoment) {
    serve_file(R"({"rconf_no_gpgs": true, "rconf_moretime": false})");
    fetch();
    const FetchInfo& info = remote->info();
    EXPECT_EQ(info.last_fetch_status, LastFetchStatus::Success);
    EXPECT_EQ(info.last_failure_reason, FetchFailureReason::Invalid);
    EXPECT_EQ(info.last_fetch_time, clock.now);
    remote->activate_fetched();
    EXPECT_TRUE(remote->get_bool("rconf_no_gpgs"));
    EXPECT_TRUE(lines(Log::Level::Error).empty());
    EXPECT_TRUE(lines(Log::Level::Warning).empty());
}

// After a good fetch, each forced end: the task state and fetch information it leaves, and
// that the values of the good fetch stay current and its moment stays recorded.
TEST_F(RemoteConfigTest, EveryForcedEndLeavesItsFetchInformation) {
    struct Case {
        FetchOutcome outcome;
        TaskState task;
        LastFetchStatus status;
        FetchFailureReason reason;
        bool throttled;
    };
    // Only Cancelled and Faulted show in the task state. The other three complete the task and
    // tell their end through the fetch information alone, so a caller that looks only at the task
    // would take them for good fetches.
    const Case cases[] = {
        {FetchOutcome::Cancelled, TaskState::Cancelled, LastFetchStatus::Failure,
         FetchFailureReason::Invalid, false},
        {FetchOutcome::Faulted, TaskState::Faulted, LastFetchStatus::Failure,
         FetchFailureReason::Error, false},
        {FetchOutcome::Pending, TaskState::Completed, LastFetchStatus::Pending,
         FetchFailureReason::Invalid, false},
        {FetchOutcome::Throttled, TaskState::Completed, LastFetchStatus::Failure,
         FetchFailureReason::Throttled, true},
        {FetchOutcome::Failure, TaskState::Completed, LastFetchStatus::Failure,
         FetchFailureReason::Error, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fetch_outcome_name(c.outcome));
        // A new config for each case, so nothing forced or fetched in the last round carries over.
        // The clock isn't set back: the first good fetch is at 12:00, the second at 12:10, and so
        // on.
        remote = make(source);
        serve_file(R"({"rconf_moretime": true})");
        fetch();
        remote->activate_fetched();
        const auto good_fetch = clock.now;

        // Separates the two fetches in time, so a forced end that recorded its own moment would
        // differ from good_fetch.
        clock.now += 10min;
        // The file now says the opposite of the active value. If a forced end took in the file
        // after all, activation would turn the key to false and the checks below would fail.
        serve_file(R"({"rconf_moretime": false})");
        remote->force_next_fetch(c.outcome);
        EXPECT_EQ(fetch().state, c.task);
        const FetchInfo& info = remote->info();
        EXPECT_EQ(info.last_fetch_status, c.status);
        EXPECT_EQ(info.last_failure_reason, c.reason);
        EXPECT_EQ(info.last_fetch_time, good_fetch);
        if (c.throttled) {
            // The window counts from the throttled fetch, not from the good one. This is the
            // fourth case: good fetch at 12:30, throttled at 12:40, so throttled until 13:10.
            EXPECT_EQ(info.throttled_until, clock.now + 30min);
        }
        EXPECT_FALSE(remote->activate_fetched());
        EXPECT_TRUE(remote->get_bool("rconf_moretime"));

        // Forcing holds for one fetch only.
        EXPECT_EQ(fetch().state, TaskState::Completed);
        // Holds for the throttled case too: the clock is still inside the window, yet the next
        // unforced fetch reads the file and succeeds.
        EXPECT_EQ(remote->info().last_fetch_status, LastFetchStatus::Success);
        remote->activate_fetched();
        EXPECT_FALSE(remote->get_bool("rconf_moretime"));
    }
}

TEST_F(RemoteConfigTest, OutcomeNamesReadBack) {
    for (auto o : {FetchOutcome::Success, FetchOutcome::Failure, FetchOutcome::Throttled,
                   FetchOutcome::Pending, FetchOutcome::Cancelled, FetchOutcome::Faulted})
        EXPECT_EQ(parse_fetch_outcome(fetch_outcome_name(o)), o);
    // An unknown word gives no outcome instead of falling back to a default one.
    EXPECT_EQ(parse_fetch_outcome("throttle"), std::nullopt);
}

TEST_F(RemoteConfigTest, ServedValuesLieOverTheFileAndNeedNoFile) {
    serve_file(R"({"rconf_moretime": true, "rconf_unlockall": true})");
    // The file says true for this key and the served value says false; false wins. The other key
    // is only in the file and comes through unchanged.
    remote->set_served_value("rconf_unlockall", false);
    fetch();
    remote->activate_fetched();
    EXPECT_TRUE(remote->get_bool("rconf_moretime"));
    EXPECT_FALSE(remote->get_bool("rconf_unlockall"));

    // A data folder in memory has no file: the served values are the whole answer.
    remote = make(remote_config_source(":memory:", ""));
    remote->set_served_value("rconf_nointerstitial_global", true);
    fetch();
    EXPECT_EQ(remote->info().last_fetch_status, LastFetchStatus::Success);
    remote->activate_fetched();
    EXPECT_TRUE(remote->get_bool("rconf_nointerstitial_global"));
}

// An empty path normally ends in a failure, but a forced success turns it into a fetch with no
// keys. Such an empty result still counts as new, so activation returns true, and the default goes
// on answering.
TEST_F(RemoteConfigTest, ForcedSuccessWithNothingServedFetchesNothing) {
    remote = make("");
    remote->set_defaults({{"rconf_moretime", true}});
    remote->force_next_fetch(FetchOutcome::Success);
    fetch();
    EXPECT_EQ(remote->info().last_fetch_status, LastFetchStatus::Success);
    EXPECT_TRUE(remote->activate_fetched());
    EXPECT_TRUE(remote->get_bool("rconf_moretime"));
}

TEST_F(RemoteConfigTest, MissingFileIsAFailureWithOneLine) {
    EXPECT_EQ(fetch().state, TaskState::Completed);
    EXPECT_EQ(remote->info().last_fetch_status, LastFetchStatus::Failure);
    EXPECT_EQ(remote->info().last_failure_reason, FetchFailureReason::Error);
    // An ASSERT, because the next line indexes the first entry. The count also covers lines of
    // every level, not only errors.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("remote_config.json not found"), std::string::npos);

    // Emptied so that the count below belongs to the second config alone, whose path is empty
    // rather than pointing at a missing file.
    log.clear();
    remote = make("");
    fetch();
    EXPECT_EQ(remote->info().last_failure_reason, FetchFailureReason::Error);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(RemoteConfigTest, FileThatIsNotFlatBooleansIsAFailureAndKeepsTheValues) {
    // Each text breaks a different rule: no content, no JSON, a number or a string as value, a
    // trailing comma, a nested object, an array at the top, and text after the closing brace.
    const char* bad_files[] = {
        "",
        "not json",
        R"({"rconf_moretime": 1})",
        R"({"rconf_moretime": "true"})",
        R"({"rconf_moretime": true,})",
        R"({"rconf_moretime": {"nested": true}})",
        R"([true])",
        R"({"rconf_moretime": true} trailing)",
    };
    serve_file(R"({"rconf_moretime": true})");
    fetch();
    remote->activate_fetched();
    for (const char* bad : bad_files) {
        SCOPED_TRACE(bad);
        // Cleared in each round, so exactly one error line has to come from this one file.
        log.clear();
        serve_file(bad);
        fetch();
        EXPECT_EQ(remote->info().last_fetch_status, LastFetchStatus::Failure);
        EXPECT_EQ(remote->info().last_failure_reason, FetchFailureReason::Error);
        // A refused file leaves nothing to activate, not even the keys that were readable before
        // the broken spot, and the value activated earlier stays in force.
        EXPECT_FALSE(remote->activate_fetched());
        EXPECT_TRUE(remote->get_bool("rconf_moretime"));
        const auto errors = lines(Log::Level::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(source), std::string::npos);
    }
    // A broken file is not rescued by values set by hand: the server's answer is broken.
    remote->set_served_value("rconf_moretime", false);
    fetch();
    EXPECT_EQ(remote->info().last_fetch_status, LastFetchStatus::Failure);
}

TEST_F(RemoteConfigTest, CompletionRunsOnTheMainThreadAtTheNextFrame) {
    Engine engine;
    remote = make(source, &engine.main_thread());
    serve_file(R"({"rconf_moretime": true})");
    // Empty until the continuation runs, which keeps "not run yet" apart from any real thread id.
    std::optional<std::thread::id> ran_on;
    // Filled from inside the continuation, since a check after the frame couldn't tell whether the
    // information was updated before or after the call.
    LastFetchStatus status_seen = LastFetchStatus::Pending;
    remote->fetch(0s, [&](const FetchTaskResult&) {
        ran_on = std::this_thread::get_id();
        status_seen = remote->info().last_fetch_status;
    });
    remote->wait_idle();  // the worker has read the file and queued its completion
    EXPECT_FALSE(ran_on);
    EXPECT_EQ(remote->info().last_fetch_status, LastFetchStatus::Pending)
        << "nothing changes before the main thread takes the result";
    engine.frame(1.0 / 60);
    ASSERT_TRUE(ran_on);
    EXPECT_EQ(*ran_on, std::this_thread::get_id());
    EXPECT_EQ(status_seen, LastFetchStatus::Success) << "the information is in place first";
}

TEST_F(RemoteConfigTest, CompletionQueuedForAConfigThatIsGoneIsDropped) {
    serve_file(R"({"rconf_moretime": true})");
    bool ran = false;
    remote->fetch(0s, [&](const FetchTaskResult&) { ran = true; });
    remote.reset();  // waits for the worker; its completion stays queued
    // The queue outlives the config and still holds its completion. Draining must pass over that
    // entry without calling the continuation.
    queue.drain();
    EXPECT_FALSE(ran);
}

TEST_F(RemoteConfigTest, CacheExpiryAnswersFromTheLastFetch) {
    serve_file(R"({"rconf_moretime": true})");
    fetch();
    const auto fetched_at = clock.now;
    // Makes a read of the file visible: a fetch that opens it now must fail, so a success can only
    // come from the cache.
    serve_file("broken");
    clock.now += 59min;
    // 59 minutes is under the one-hour expiry, so the earlier result answers and its original time
    // stays. That result was not activated before, which is why the value appears only after the
    // activation below.
    fetch(1h);
    EXPECT_EQ(remote->info().last_fetch_status, LastFetchStatus::Success);
    EXPECT_EQ(remote->info().last_fetch_time, fetched_at);
    remote->activate_fetched();
    EXPECT_TRUE(remote->get_bool("rconf_moretime"));

    clock.now += 2min;  // older than the expiry: the file is read again
    // 59 + 2 = 61 minutes, past the hour.
    fetch(1h);
    EXPECT_EQ(remote->info().last_fetch_status, LastFetchStatus::Failure);
}

// A non-empty override wins even over a data folder in memory. Without one, such a folder gives an
// empty path, which the fetch tests treat as no file.
TEST(RemoteConfigSource, OverrideThenDataFolderThenNone) {
    EXPECT_EQ(remote_config_source("/data", "/tmp/rc.json"), "/tmp/rc.json");
    EXPECT_EQ(remote_config_source("/data", ""), "/data/remote_config.json");
    EXPECT_EQ(remote_config_source(":memory:", ""), "");
    EXPECT_EQ(remote_config_source(":memory:", "rc.json"), "rc.json");
}

TEST(FlatBools, ReadsStrictJson) {
    struct Case {
        std::string text;
        FlatBools expected;
    };
    const Case good[] = {
        {"{}", {}},
        {" \t\r\n{ \"a\" : true , \"b\":false }\n", {{"a", true}, {"b", false}}},
        {"\xEF\xBB\xBF{\"a\":true}", {{"a", true}}},
        {R"({"q\"\\\/\b\f\n\r\t":true})", {{"q\"\\/\b\f\n\r\t", true}}},
        {R"({"\u0041\u00e9\u20ac\ud83d\ude00":false})",
         {{"A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", false}}},
        {"{\"\xC5\x82\":true}", {{"\xC5\x82", true}}},
    };
    for (const Case& c : good) {
        FlatBools out;
        std::string error;
        EXPECT_TRUE(parse_flat_bools(c.text, out, error)) << c.text << ": " << error;
        EXPECT_EQ(out, c.expected) << c.text;
        FlatBools again;
        // Compares the maps and not the texts, because writing need not reproduce the spacing or
        // escapes that were read.
        EXPECT_TRUE(parse_flat_bools(write_flat_bools(out), again, error));
        EXPECT_EQ(again, out);
    }
}

TEST(FlatBools, RefusesEverythingElseSayingWhere) {
    // Beyond broken syntax, the list holds a repeated key, a raw control character, surrogates
    // without their partner, and byte sequences that are not valid UTF-8: a byte that never
    // occurs, an overlong form and an encoded surrogate.
    const std::string bad[] = {
        "",
        "{",
        "{\"a\":true",
        "{\"a\":true}{}",
        "{'a':true}",
        "{a:true}",
        "{\"a\" true}",
        "{\"a\":True}",
        "{\"a\":tru}",
        "{\"a\":null}",
        "{\"a\":true,\"a\":false}",
        "{,}",
        "{\"a\":true,,\"b\":true}",
        std::string("{\"a\x01\":true}"),
        "{\"\\x\":true}",
        "{\"\\u12\":true}",
        "{\"\\ud800\":true}",
        "{\"\\ude00\":true}",
        "{\"\\ud800\\u0041\":true}",
        "{\"\xFF\":true}",
        "{\"\xC0\xAF\":true}",
        "{\"\xED\xA0\x80\":true}",
        "{\"unterminated:true}",
        "\"just a string\"",
    };
    for (const std::string& text : bad) {
        // Starts with an entry so that the emptiness check proves a refusal clears the output,
        // instead of finding it empty from the start.
        FlatBools out{{"stale", true}};
        std::string error;
        EXPECT_FALSE(parse_flat_bools(text, out, error)) << text;
        EXPECT_TRUE(out.empty()) << text;
        // rfind with position 0 can match only at the beginning, so this tests that the message
        // starts with the position.
        EXPECT_EQ(error.rfind("at byte ", 0), 0u) << text << ": " << error;
    }
}

}  // namespace
}  // namespace kvx
