// The local analytics platform: dependency check, the event journal, the collection switches
// and crash reports.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "local_platform_fixture.h"
#include "platform/services/analytics_platform.h"

namespace kvx {
namespace {

// std::getline drops the newline and adds no empty entry for a trailing one, so the size of the
// result is the number of lines written. The tests count journal entries this way.
std::vector<std::string> read_lines(const std::string& path) {
    std::istringstream in(test::read_file(path));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class AnalyticsPlatformTest : public ::testing::Test, public test::LocalPlatformFixture {
public:
    // Builds a new platform on the fixture's queue, log and clock. With no argument it uses the
    // same temporary folder each time, so a second call in one test stands for a restart that
    // finds the files of the run before. Passing ":memory:" asks for a platform with no folder.
    std::unique_ptr<AnalyticsPlatform> open(std::string data_dir = "") {
        AnalyticsPlatformOptions options;
        options.data_dir = data_dir.empty() ? dir.path() : data_dir;
        options.clock = clock.source();
        return std::make_unique<AnalyticsPlatform>(queue, log, options);
    }
    std::string events_file() const { return dir.file("analytics.jsonl"); }
};

TEST_F(AnalyticsPlatformTest, DependencyCheckAnswersAtTheNextDrainWithTheStatusSet) {
    struct Case {
        bool told_unavailable;
        DependencyStatus expected;
    };
    for (const Case& c : {Case{false, DependencyStatus::Available},
                          Case{true, DependencyStatus::UnavailableOther}}) {
        // A new platform for each case keeps the status set in one round out of the next.
        auto platform = open(":memory:");
        // The first case sets nothing, so it also pins Available as the answer of a platform that
        // was told nothing.
        if (c.told_unavailable) platform->set_dependency_status(DependencyStatus::UnavailableOther);
        std::vector<DependencyStatus> answers;
        platform->check_dependencies([&](DependencyStatus s) { answers.push_back(s); });
        EXPECT_TRUE(answers.empty()) << "the check answers later, never inside the call";
        // The callback holds a reference to answers, so the drain has to come before the end of
        // this loop round, where answers goes out of scope.
        queue.drain();
        EXPECT_EQ(answers, std::vector<DependencyStatus>{c.expected});
    }
    EXPECT_EQ(static_cast<int>(DependencyStatus::Available), 0);
    EXPECT_STREQ(dependency_status_name(DependencyStatus::UnavailableOther), "UnavailableOther");
    EXPECT_EQ(parse_dependency_status("UnavailableMissing"), DependencyStatus::UnavailableMissing);
    // An unknown name gives nullopt instead of falling back to one of the statuses.
    EXPECT_EQ(parse_dependency_status("ready"), std::nullopt);
}

TEST_F(AnalyticsPlatformTest, AnswerQueuedForAPlatformThatIsGoneIsDropped) {
    auto platform = open(":memory:");
    bool answered = false;
    platform->check_dependencies([&](DependencyStatus) { answered = true; });
    // The answer is still in the queue when its platform is destroyed, and the queue lives on. The
    // drain must therefore notice that the platform is gone and leave the callback alone.
    platform.reset();
    queue.drain();
    EXPECT_FALSE(answered);
}

TEST_F(AnalyticsPlatformTest, EventsReachTheFileOnlyWhileCollectionIsOn) {
    auto platform = open();
    platform->log_event("panel_settings");
    // Moving the clock between events shows that the time is read when an event is logged:
    // 12:00:00.000 for the first and 12:00:01.500 for the one after the move.
    clock.now += std::chrono::milliseconds(1500);
    platform->set_analytics_collection_enabled(false);
    platform->log_event("gdpr_analytics_disabled_later");
    platform->set_analytics_collection_enabled(true);
    platform->log_event("gdpr_analytics_enabled");

    // The file is read while the platform is still open, so a logged event has to be readable as
    // soon as log_event returns, not only after the platform closes.
    EXPECT_EQ(read_lines(events_file()),
              (std::vector<std::string>{
                  R"({"name":"panel_settings","time":"2024-05-01T12:00:00.000Z"})",
                  R"({"name":"gdpr_analytics_enabled","time":"2024-05-01T12:00:01.500Z"})"}));
    // Every event sent is still recorded for the dump, collected or not.
    EXPECT_EQ(platform->events(),
              (std::vector<std::string>{"panel_settings", "gdpr_analytics_disabled_later",
                                        "gdpr_analytics_enabled"}));
}

TEST_F(AnalyticsPlatformTest, EventsAreAppendedAcrossRuns) {
    // The temporary platform is destroyed at the end of this statement, so the next line is a
    // separate run on the same folder. It has to add to the journal, not start it afresh.
    open()->log_event("first_run");
    open()->log_event("second_run");
    const auto lines = read_lines(events_file());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("first_run"), std::string::npos);
    EXPECT_NE(lines[1].find("second_run"), std::string::npos);
}

TEST_F(AnalyticsPlatformTest, EventNamesAreEscapedIntoValidJson) {
    struct Case {
        std::string name;
        std::string written;
    };
    // The raw strings hold the exact characters expected in the file, backslashes included. The
    // name with a NUL is given its length, 3 + 1 + 4 + 1 = 9, because a plain literal would end at
    // the NUL. In the last case the two bad bytes become two replacement marks, one each.
    const Case cases[] = {
        {"quote\"back\\slash", R"("quote\"back\\slash")"},
        {"line\nbreak\ttab\r", R"("line\nbreak\ttab\r")"},
        {std::string("nul\0bell\x07", 9), R"("nul\u0000bell\u0007")"},
        {"\xC5\x82\xC3\xB3\xC5\xBC"
         "ko",
         "\"\xC5\x82\xC3\xB3\xC5\xBC"
         "ko\""},                                 // UTF-8 kept
        {"bad\xFF\xC3", R"("bad\ufffd\ufffd")"},  // broken UTF-8 never breaks the line
    };
    auto platform = open();
    for (const Case& c : cases) platform->log_event(c.name);
    const auto lines = read_lines(events_file());
    // A newline written unescaped would split one event over two lines, so the count has to match
    // before lines are compared by index.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i],
                  "{\"name\":" + cases[i].written + ",\"time\":\"2024-05-01T12:00:00.000Z\"}");
}

TEST_F(AnalyticsPlatformTest, InMemoryWritesNoFile) {
    auto platform = open(":memory:");
    platform->log_event("game_muted");
    // Changing a switch is something a platform with a folder saves to disk. It is done here so
    // that the empty folder below covers the settings as well as events and crashes.
    platform->set_analytics_collection_enabled(false);
    EXPECT_EQ(platform->events_path(), "");
    EXPECT_EQ(platform->record_crash("nothing to keep it in"), "");
    EXPECT_TRUE(files().empty());
}

TEST_F(AnalyticsPlatformTest, SwitchesHoldAcrossARestart) {
    {
        // The block ends the first run, so what the second run sees can only come from the folder.
        // A folder with no settings yet means both switches are on.
        auto platform = open();
        EXPECT_TRUE(platform->analytics_collection_enabled());
        EXPECT_TRUE(platform->crash_collection_enabled());
        platform->set_analytics_collection_enabled(false);
        platform->set_crash_collection_enabled(false);
    }
    {
        auto platform = open();
        EXPECT_FALSE(platform->analytics_collection_enabled());
        EXPECT_FALSE(platform->crash_collection_enabled());
        platform->log_event("after_restart");
        EXPECT_EQ(platform->record_crash("after restart"), "");
        // Only one switch is turned back on. The third run checks that saving it did not disturb
        // the stored "off" of the other.
        platform->set_crash_collection_enabled(true);
    }
    auto platform = open();
    EXPECT_FALSE(platform->analytics_collection_enabled());
    EXPECT_TRUE(platform->crash_collection_enabled());
    // The journal is not even created, since the one event was logged while collection was off.
    EXPECT_FALSE(std::filesystem::exists(events_file()));
    // The first run found no settings file, and that must not be logged as an error. Only a
    // damaged file is.
    EXPECT_TRUE(lines(Log::Level::Error).empty());
}

TEST_F(AnalyticsPlatformTest, DamagedSwitchFileKeepsCollectionOff) {
    // The JSON stops in the middle of "true". A choice that cannot be read counts as a refusal,
    // and for both switches, although only one is named in the text.
    test::write_file(dir.file("analytics_settings.json"), "{\"analytics_collection\": tru");
    auto platform = open();
    EXPECT_FALSE(platform->analytics_collection_enabled());
    EXPECT_FALSE(platform->crash_collection_enabled());
    // Exactly one error is expected, and the assert stops the test before the index below could
    // read an empty list.
    ASSERT_EQ(lines(Log::Level::Error).size(), 1u);
    EXPECT_NE(lines(Log::Level::Error)[0].find("analytics_settings.json"), std::string::npos);
    platform->log_event("not_collected");
    EXPECT_FALSE(std::filesystem::exists(events_file()));
}

TEST_F(AnalyticsPlatformTest, CrashReportsAreWrittenOnlyWhileCollectionIsOn) {
    auto platform = open();
    const std::string first = platform->record_crash("level builder: out of memory");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(std::filesystem::path(first).parent_path(), dir.file("crashes"));
    const std::string report = test::read_file(first);
    EXPECT_NE(report.find("time: 2024-05-01T12:00:00.000Z"), std::string::npos);
    EXPECT_NE(report.find("level builder: out of memory"), std::string::npos);

    // The clock has not moved, so both reports carry the same time and the file name needs
    // something more to tell them apart.
    const std::string second = platform->record_crash("again, the same second");
    EXPECT_NE(second, first) << "a report never overwrites another";
    EXPECT_FALSE(second.empty());

    platform->set_crash_collection_enabled(false);
    EXPECT_EQ(platform->record_crash("refused"), "");
    // The refused report left nothing behind: the folder still holds just the two written before
    // the switch went off.
    EXPECT_EQ(files("crashes").size(), 2u);
}

using AnalyticsPlatformDeathTest = AnalyticsPlatformTest;

// The process ends; the report is looked for afterwards in the folder it shared with the child.
TEST_F(AnalyticsPlatformDeathTest, UncaughtExceptionLeavesAReport) {
    // The fast style forks the running test, so the child inherits this platform and its folder.
    // The threadsafe style would start the test again in a new process with a fixture of its own.
    GTEST_FLAG_SET(death_test_style, "fast");
    auto platform = open();
    // The handlers are installed inside the statement, so only the child has them. The throw
    // happens in a thread because an exception leaving a thread function goes straight to
    // std::terminate, while gtest would catch one thrown by the statement itself. The empty
    // pattern accepts any error output.
    EXPECT_DEATH(
        {
            platform->install_crash_handlers();
            std::thread([] { throw std::runtime_error("the maze ran out"); }).join();
        },
        "");
    const auto reports = files("crashes");
    ASSERT_EQ(reports.size(), 1u) << "one report, not a second for the abort that follows";
    EXPECT_NE(test::read_file(dir.file("crashes/" + reports[0])).find("the maze ran out"),
              std::string::npos);
}

TEST_F(AnalyticsPlatformDeathTest, FatalSignalLeavesAReportOnlyWhileCollectionIsOn) {
    GTEST_FLAG_SET(death_test_style, "fast");
    // The round with collection off has to come first. Both share one folder, and a report from
    // the other round would break the check that it is empty.
    for (bool collect : {false, true}) {
        auto platform = open();
        // The switch is set in the parent before the fork, so the child starts with it already in
        // place.
        platform->set_crash_collection_enabled(collect);
        EXPECT_DEATH(
            {
                platform->install_crash_handlers();
                std::raise(SIGSEGV);
            },
            "");
        const auto reports = files("crashes");
        if (!collect) {
            EXPECT_TRUE(reports.empty());
            continue;
        }
        ASSERT_EQ(reports.size(), 1u);
        // The signal is named in the file name, while the text inside says that it was fatal.
        EXPECT_NE(reports[0].find("SIGSEGV"), std::string::npos);
        EXPECT_NE(test::read_file(dir.file("crashes/" + reports[0])).find("fatal signal"),
                  std::string::npos);
    }
}

TEST_F(AnalyticsPlatformTest, HandlersAreGivenBackWhenThePlatformGoes) {
    // This test installs the handlers in the test process itself, so one left behind would stay
    // active for the tests that follow. The handler found at the start must be back once the
    // platform is destroyed.
    const std::terminate_handler before = std::get_terminate();
    {
        auto platform = open(":memory:");
        platform->install_crash_handlers();
        EXPECT_NE(std::get_terminate(), before);
    }
    EXPECT_EQ(std::get_terminate(), before);
}

}  // namespace
}  // namespace kvx
