// The command line: every option, and one clear error line with status 2 for anything wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"

using kvx3::CommandLine;
using kvx3::parse_command_line;

namespace {

// Passes argument lists, without a program name, to parse_command_line and checks what comes back:
// ok(), the error text and the filled command_line. Accepted lines come first, from the empty list
// to both ways of writing a value, and a table of refused lines follows with the exact message for
// each. A test works only on its own parse result, so no state is shared and the order of the
// tests does not matter. The last test ties usage_text to the option names.
TEST(Options, DefaultsRunTheWindowedGame) {
    auto r = parse_command_line({});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.command_line.action, CommandLine::Action::Run);
    EXPECT_FALSE(r.command_line.headless);
    EXPECT_EQ(r.command_line.script, "");
    EXPECT_EQ(r.command_line.app.data_dir, "");
    EXPECT_EQ(r.command_line.app.seed, 0u);
    EXPECT_EQ(r.command_line.app.fps, 60);
    EXPECT_EQ(r.command_line.app.screen_width, 1280);
    EXPECT_EQ(r.command_line.app.screen_height, 720);
}

TEST(Options, EveryOptionIsStored) {
    // The seed is 2^64 - 1, the largest unsigned 64-bit value, so parsing through a signed or
    // floating type would lose it. The bad cases below hold the next number up, ending in 616,
    // which has to be refused rather than wrap to 0.
    auto r = parse_command_line({"--headless", "--script", "a.scn", "--data-dir",
                                 ":memory:", "--seed", "18446744073709551615", "--fps", "30",
                                 "--screen", "800x600", "--remote-config", "rc.json",
                                 "--assets", "my-assets"});
    ASSERT_TRUE(r.ok()) << r.error;
    const CommandLine& cl = r.command_line;
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.script, "a.scn");
    EXPECT_EQ(cl.app.data_dir, ":memory:");
    EXPECT_EQ(cl.app.seed, 18446744073709551615ull);
    EXPECT_EQ(cl.app.fps, 30);
    EXPECT_EQ(cl.app.screen_width, 800);
    EXPECT_EQ(cl.app.screen_height, 600);
    EXPECT_EQ(cl.app.remote_config, "rc.json");
    EXPECT_EQ(cl.app.assets_dir, "my-assets");
}

TEST(Options, ValuesMayFollowAnEqualsSign) {
    // The name ends at the equals sign and the rest is the value, so --script=- stores a single
    // dash. That dash is a value and must not be taken for an unknown option.
    auto r = parse_command_line({"--headless", "--script=-", "--seed=7", "--screen=1024x768"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.command_line.script, "-");
    EXPECT_EQ(r.command_line.app.seed, 7u);
    EXPECT_EQ(r.command_line.app.screen_width, 1024);
}

TEST(Options, HelpAndVersion) {
    EXPECT_EQ(parse_command_line({"--help"}).command_line.action, CommandLine::Action::Help);
    EXPECT_EQ(parse_command_line({"-h"}).command_line.action, CommandLine::Action::Help);
    EXPECT_EQ(parse_command_line({"--version"}).command_line.action, CommandLine::Action::Version);
    // --headless without a script is fine when only the version is asked for.
    EXPECT_TRUE(parse_command_line({"--headless", "--version"}).ok());
}

TEST(Options, ScriptWithoutHeadlessIsAccepted) {
    // The dependency runs one way: --headless alone is refused for want of a script, while a
    // script alone is accepted and must not switch headless on by itself.
    auto r = parse_command_line({"--script", "x.scn"});
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.command_line.headless);
}

struct BadCase {
    std::vector<std::string> args;
    const char* error;
};

TEST(Options, BadCommandLinesGiveOneClearLine) {
    // Numeric rows sit on or just past the limits: 0 and 1001 for a frame rate of 1 to 1000, and
    // 0x720 for a width that has to be positive. An empty value, as in --script=, gives the same
    // message as a missing one. The row with --bogus shows that a valid start does not excuse a
    // bad option later in the line.
    const BadCase cases[] = {
        {{"--foo"}, "kvx3: unknown option --foo (see --help)"},
        {{"-x"}, "kvx3: unknown option -x (see --help)"},
        {{"game.scn"}, "kvx3: unexpected argument game.scn (see --help)"},
        {{"--script"}, "kvx3: option --script needs a value (see --help)"},
        {{"--script="}, "kvx3: option --script needs a value (see --help)"},
        {{"--data-dir"}, "kvx3: option --data-dir needs a value (see --help)"},
        {{"--remote-config"}, "kvx3: option --remote-config needs a value (see --help)"},
        {{"--assets"}, "kvx3: option --assets needs a value (see --help)"},
        {{"--seed"}, "kvx3: option --seed needs a value (see --help)"},
        {{"--seed", "abc"}, "kvx3: bad number for --seed: abc (see --help)"},
        {{"--seed", "-1"}, "kvx3: bad number for --seed: -1 (see --help)"},
        {{"--seed", "18446744073709551616"},
         "kvx3: bad number for --seed: 18446744073709551616 (see --help)"},
        {{"--fps", "0"}, "kvx3: bad number for --fps: 0 (1 to 1000)"},
        {{"--fps", "60.5"}, "kvx3: bad number for --fps: 60.5 (1 to 1000)"},
        {{"--fps", "1001"}, "kvx3: bad number for --fps: 1001 (1 to 1000)"},
        {{"--screen", "1280"}, "kvx3: bad size for --screen: 1280 (WxH, e.g. 1280x720)"},
        {{"--screen", "0x720"}, "kvx3: bad size for --screen: 0x720 (WxH, e.g. 1280x720)"},
        {{"--screen", "1280x"}, "kvx3: bad size for --screen: 1280x (WxH, e.g. 1280x720)"},
        {{"--headless"}, "kvx3: --headless needs --script FILE or --script - (see --help)"},
        {{"--headless=yes"}, "kvx3: --headless takes no value (see --help)"},
        {{"--headless", "--script", "a", "--bogus"}, "kvx3: unknown option --bogus (see --help)"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // message tells which row failed.
    for (const auto& c : cases) {
        auto r = parse_command_line(c.args);
        EXPECT_FALSE(r.ok()) << c.error;
        EXPECT_EQ(r.error, c.error);
        // The text carries no line break at all, not even at its end.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
    EXPECT_EQ(kvx3::kUsageStatus, 2);
}

TEST(Options, UsageNamesEveryOption) {
    const std::string usage = kvx3::usage_text();
    // This is a plain substring search, so it proves that a name is mentioned, not that its
    // description is right.
    for (const char* opt : {"--headless", "--script", "--data-dir", "--seed", "--fps", "--screen",
                            "--remote-config", "--assets", "--help", "--version"})
        EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

}  // namespace
