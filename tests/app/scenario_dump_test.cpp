// The dump lines: exact shape, escaping and numbers.
#include <gtest/gtest.h>

#include "json_writer.h"
#include "runner_fixture.h"

using kvx3::ScenarioRunner;
using kvx3_test::RunnerTest;

namespace {

// Pins the runner's output byte for byte: the JSON line of dump, the object form of dump, the
// readable summary and the JSON helpers for strings and numbers. The runner tests send a script
// through run and compare what reached out, so a change in key order, spacing or number format
// fails here. Dump and summary also act as checkpoints, which is why some scripts issue them
// twice. The constant is the flags part expected when no hub exists, with each flag false.
constexpr const char* kAllFlagsFalse =
    "\"flags\":{\"inMainMenu\":false,\"inLevelChoose\":false,\"inCharacterChoose\":false,"
    "\"inEarnCoins\":false,\"inLackCoins\":false,\"inSettings\":false,\"inSettingsCredits\":false,"
    "\"inSettingsPP\":false,\"inSettingsLanguages\":false,\"inSettingsGPG\":false,"
    "\"inQuitGame\":false,\"inNoInternet\":false,\"inLevel\":false,\"inPause\":false,"
    "\"inEndLevel\":false,\"inZeroPoints\":false,\"inNoInternetInGame\":false}";

TEST_F(RunnerTest, DumpBeforeAnySceneHasEveryKeyAndEscapesTheStore) {
    // The text is escaped twice. The script holds \" and \n inside quotes, the parser turns them
    // into a real quote and line break, and the dump escapes them again for JSON. The keys are set
    // as Quote, Count, Name but come out sorted by name.
    ASSERT_EQ(run("store set-string Quote \"say \\\"hi\\\"\\nbye\\\\\"\n"
                  "store set-int Count -3\n"
                  "store set-string Name \"Łódź\"\n"
                  "dump\n"),
              0)
        << err.str();
    // The leading std::string makes each + a string concatenation; two literals or a literal and
    // the kAllFlagsFalse pointer cannot be added. Without a scene the index is -1 and the name
    // empty.
    EXPECT_EQ(out.str(), std::string("{\"frame\":0,\"time\":0,\"timeScale\":1,") +
                             "\"scene\":{\"index\":-1,\"name\":\"\"},\"hub\":{" + kAllFlagsFalse +
                             ",\"score\":0,\"scoreFlowers\":0,\"scoreMushrooms\":0,"
                             "\"myRewardIs\":\"\"},"
                             "\"store\":{\"Count\":-3,\"Name\":\"Łódź\","
                             "\"Quote\":\"say \\\"hi\\\"\\nbye\\\\\"},"
                             "\"events\":[],\"sounds\":[],\"log\":[]}\n");
}

TEST_F(RunnerTest, DumpListsWhatHappenedSinceThePreviousDumpOnly) {
    // The mark drops whatever load and analytics logged, so the first dump holds the output of
    // Shout alone. That dump moves the checkpoint, and the second one finds nothing new.
    ASSERT_EQ(run("load 40\nanalytics ready\nmark\ncall Probe Shout\nframes 2\ndump\ndump\n"), 0)
        << err.str();
    // The first line is cut before its line break; the + 1 below steps over that break to reach
    // the second.
    std::string first = out.str().substr(0, out.str().find('\n'));
    std::string second = out.str().substr(first.size() + 1);
    EXPECT_NE(first.find("\"events\":[\"probe_shout\"],\"sounds\":[],\"log\":[\"probe shouted\"]}"),
              std::string::npos)
        << first;
    EXPECT_NE(second.find("\"events\":[],\"sounds\":[],\"log\":[]}"), std::string::npos) << second;
    EXPECT_NE(first.find("\"scene\":{\"index\":40,\"name\":\"fixture\"}"), std::string::npos);
}

TEST_F(RunnerTest, DumpOfAnObject) {
    // @player finds the object by its Player tag, which is Hero here. A missing object is a valid
    // answer for dump, so the run still ends with 0.
    ASSERT_EQ(run("load 40\n"
                  "dump @Nope\n"
                  "dump @Panel\n"
                  "dump @Swatch\n"
                  "dump @player\n"
                  "dump @HiddenButton\n"),
              0)
        << err.str();
    // The text and color keys appear only on objects that have such a component, and whole numbers
    // are written without a decimal point.
    EXPECT_EQ(out.str(),
              "{\"name\":\"Nope\",\"exists\":false}\n"
              "{\"name\":\"Panel\",\"exists\":true,\"active\":true,\"activeInHierarchy\":true,"
              "\"position\":[0,0,0],\"text\":\"Hello\"}\n"
              "{\"name\":\"Swatch\",\"exists\":true,\"active\":true,\"activeInHierarchy\":true,"
              "\"position\":[0,0,0],\"color\":[1,0.5,0.25,1]}\n"
              "{\"name\":\"Hero\",\"exists\":true,\"active\":true,\"activeInHierarchy\":true,"
              "\"position\":[1.5,2,-3]}\n"
              "{\"name\":\"HiddenButton\",\"exists\":true,\"active\":false,"
              "\"activeInHierarchy\":false,\"position\":[0,0,0]}\n");
}

TEST_F(RunnerTest, DumpOfAMissingPlayer) {
    ASSERT_EQ(run("dump @player\n"), 0);
    // A missing player keeps the at sign, as there is no object name to print, whereas the missing
    // @Nope above is written as Nope.
    EXPECT_EQ(out.str(), "{\"name\":\"@player\",\"exists\":false}\n");
}

// The readable lines of the demo.
TEST_F(RunnerTest, SummaryReadsWell) {
    // No line asks for frames, yet the clock reaches 4, because commands such as load step the
    // engine themselves. Four frames at 60 a second are 0.0667 s, printed as 0.067. The second
    // summary of the scene omits events and log lines since the first one already counted them.
    ASSERT_EQ(run("summary\n"
                  "load 40\n"
                  "analytics ready\n"
                  "call Probe Shout\n"
                  "call Probe Shout\n"
                  "summary\n"
                  "summary\n"
                  "summary @Panel\n"
                  "summary @HiddenButton\n"
                  "summary @Ghost\n"),
              0)
        << err.str();
    EXPECT_EQ(out.str(),
              "[frame 0, 0 s] no scene, no hub; coins 0, flowers 0, mushrooms 0\n"
              "[frame 4, 0.067 s] scene 40 (fixture), no hub; coins 0, flowers 0, mushrooms 0; "
              "events: probe_shout x2; 2 log lines\n"
              "[frame 4, 0.067 s] scene 40 (fixture), no hub; coins 0, flowers 0, mushrooms 0\n"
              "Panel: shown, text \"Hello\"\n"
              "HiddenButton: hidden\n"
              "Ghost: does not exist\n");
}

TEST(JsonWriter, StringsAreEscapedAndStayValidUtf8) {
    struct Case {
        std::string in;
        const char* out;
    };
    // The two strings with control bytes pass their length: from a plain literal, std::string
    // would stop at the zero byte and keep just "nul". In the invalid rows each bad byte becomes
    // its own replacement mark, so the three-byte surrogate yields three.
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string("nul\0in", 6), "\"nul\\u0000in\""},
        {"żółw 日本 😀", "\"żółw 日本 😀\""},
        {"\xff", "\"\\ufffd\""},                        // not UTF-8 at all
        {"a\xc3", "\"a\\ufffd\""},                      // cut short
        {"\xc0\xaf", "\"\\ufffd\\ufffd\""},             // overlong
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
    };
    for (const auto& c : cases) {
        std::string out;
        kvx3::append_json_string(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

TEST(JsonWriter, NumbersHaveNoNoise) {
    EXPECT_EQ(kvx3::json_float(1.0), "1");
    // The float nearest to 0.1 is about 0.100000001, so the text has to stop at the digits a float
    // really carries.
    EXPECT_EQ(kvx3::json_float(0.1f), "0.1");
    EXPECT_EQ(kvx3::json_float(59.5), "59.5");
    EXPECT_EQ(kvx3::json_float(-0.0), "0");
    EXPECT_EQ(kvx3::json_float(135.0), "135");
    // JSON has no way to write infinity, so it becomes null and the line stays parseable.
    EXPECT_EQ(kvx3::json_float(1.0 / 0.0), "null");
    EXPECT_EQ(kvx3::json_time(0.0), "0");
    // Times are rounded to three decimals and lose trailing zeros: 0.01667 gives 0.017, while 12.5
    // stays as it is.
    EXPECT_EQ(kvx3::json_time(1.0 / 60.0), "0.017");
    EXPECT_EQ(kvx3::json_time(60 * (1.0 / 60.0)), "1");
    EXPECT_EQ(kvx3::json_time(12.5), "12.5");
    EXPECT_EQ(kvx3::json_time(123456.0), "123456");
}

}  // namespace
