// The runner on the real game: the menu's dump, the clicks it hears, the demo, the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <stdlib.h>

#include "game_app.h"
#include "runner_fixture.h"
#include "scenario_runner.h"

using kvx3::ScenarioRunner;

namespace {

// Drives the game through short text scripts and checks what comes back: the exit status, the
// printed output and the error stream. The fixture tests pass a whole script to `run`, where 0
// means every command and every `expect` in it held, then look at `out` for details. The demo and
// data folder tests build their own `GameApp` instead, because they need a script from disk or a
// chosen `data_dir`. State set with `store` comes before `start` in the scripts, so the game finds
// it when it begins.
struct GameRunnerTest : kvx3_test::RunnerOnGame {};

TEST_F(GameRunnerTest, DumpOfAFreshMenu) {
    ASSERT_EQ(run("start\ndump\n"), 0) << err.str();
    const std::string line = out.str();
    // Only the part before the store is compared word for word. Were the store key missing, `find`
    // would give npos, `substr` the whole line, and the comparison would fail.
    EXPECT_EQ(
        line.substr(0, line.find("\"store\":")),
        "{\"frame\":1,\"time\":0.017,\"timeScale\":1,\"scene\":{\"index\":0,\"name\":\"menu\"},"
        "\"hub\":{\"flags\":{\"inMainMenu\":true,\"inLevelChoose\":false,"
        "\"inCharacterChoose\":false,\"inEarnCoins\":false,\"inLackCoins\":false,"
        "\"inSettings\":false,\"inSettingsCredits\":false,\"inSettingsPP\":false,"
        "\"inSettingsLanguages\":false,\"inSettingsGPG\":false,\"inQuitGame\":false,"
        "\"inNoInternet\":false,\"inLevel\":false,\"inPause\":false,\"inEndLevel\":false,"
        "\"inZeroPoints\":false,\"inNoInternetInGame\":false},\"score\":0,"
        "\"scoreFlowers\":0,\"scoreMushrooms\":0,\"myRewardIs\":\"\"},");
    // The rest in order: store, events, sounds, log; one line.
    const size_t store = line.find("\"store\":{");
    const size_t events = line.find(",\"events\":[");
    const size_t sounds = line.find(",\"sounds\":[");
    const size_t log = line.find(",\"log\":[");
    ASSERT_NE(store, std::string::npos);
    EXPECT_LT(store, events);
    EXPECT_LT(events, sounds);
    EXPECT_LT(sounds, log);
    EXPECT_EQ(line.substr(line.size() - 3), "]}\n");
    // The first newline is also the last character, so the dump cannot span two lines.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
}

TEST_F(GameRunnerTest, ClicksAreHeardByOperationName) {
    ASSERT_EQ(run("store set-string GDPR_Accept gacc\n"
                  "start\n"
                  "mark\n"
                  "press @Button_Menu_Play\n"
                  "press @Button_LevelChoose_Back\n"
                  "expect sound-count Menu_Plop 2\n"
                  "dump\n"),
              0)
        << err.str();
    // The brackets are part of the searched text, so a third sound before or after the two would
    // break the match.
    EXPECT_NE(out.str().find("\"sounds\":[\"Menu_Plop\",\"Menu_Plop\"]"), std::string::npos)
        << out.str();
}

TEST_F(GameRunnerTest, MutedSoundIsNotHeard) {
    // The flag check at the end proves that the press worked; without it, a click that reached
    // nothing would also give a count of 0.
    ASSERT_EQ(run("store set-string Audio_Muted aumu\n"
                  "store set-string GDPR_Accept gacc\n"
                  "start\n"
                  "press @Button_Menu_Play\n"
                  "expect sound-count Menu_Plop 0\n"
                  "expect flag inLevelChoose true\n"),
              0)
        << err.str();
}

TEST_F(GameRunnerTest, CallReachesTheHubByItsClassName) {
    // The target is written once without and once with the @, and each call is followed by the
    // flag it should set.
    ASSERT_EQ(run("start\n"
                  "call GUI_Controller Open_Settings_GUI\n"
                  "expect flag inSettings true\n"
                  "call @GUI_Controller ImInMainMenu\n"
                  "expect flag inMainMenu true\n"),
              0)
        << err.str();
}

TEST(GameRunnerDemo, TheDemoPlaysThroughAndReadsWell) {
    kvx3::AppOptions options;
    options.data_dir = ":memory:";
    kvx3::GameApp app(options);
    std::ostringstream out, err;
    ScenarioRunner runner(app, out, err);
    std::ifstream demo(std::string(KVX3_ASSETS_DIR) + "/demo.scn");
    ASSERT_TRUE(demo) << "assets/demo.scn is missing";
    EXPECT_EQ(runner.run(demo, "assets/demo.scn"), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    // Told in words and summaries, not raw dumps.
    EXPECT_EQ(out.str().find("{\"frame\""), std::string::npos);
    EXPECT_NE(out.str().find("scene 0 (menu), inMainMenu"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("inPause, time scale 0"), std::string::npos) << out.str();
}

// A real data folder gets the progress database and the developer log.
TEST(GameAppDataFolder, KeepsProgressAndTheLogInTheDataFolder) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "kvx3_app_XXXXXX").string();
    // mkdtemp overwrites the X's in place, so `pattern` holds the real folder name only after this
    // call and `dir` must be built from it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    {
        kvx3::AppOptions options;
        // Only the parent exists at this point; the app has to create "nested" itself.
        options.data_dir = (dir / "nested").string();
        kvx3::GameApp app(options);
        EXPECT_EQ(app.data_dir(), options.data_dir);
        app.store().set_int("SaveTotalScore", 42);
        app.engine().log().info("hello from the test");
    }
    EXPECT_TRUE(fs::exists(dir / "nested" / "progress.db"));
    std::ifstream log(dir / "nested" / "kvx3.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("hello from the test"), std::string::npos) << text.str();
    {
        kvx3::AppOptions options;
        options.data_dir = (dir / "nested").string();
        // The first app was destroyed at the end of its block, so the 42 has to come from the
        // folder.
        kvx3::GameApp again(options);
        EXPECT_EQ(again.store().get_int("SaveTotalScore"), 42);
    }
    // The checks after mkdtemp are EXPECTs, which carry on after a failure, so a failed one still
    // reaches this cleanup.
    fs::remove_all(dir);
}

TEST(GameAppDataFolder, InMemoryWritesNothing) {
    kvx3::AppOptions options;
    options.data_dir = ":memory:";
    kvx3::GameApp app(options);
    EXPECT_EQ(app.data_dir(), ":memory:");
    // The name is relative, so this looks in the working directory, where a file would appear if
    // the special name were taken for a path.
    EXPECT_FALSE(std::filesystem::exists(":memory:"));
}

}  // namespace
