// The scenario runner: its commands, its errors (status 2, file:line) and its expectations
// (status 1 at the end of the run).
#include <gtest/gtest.h>

#include <filesystem>

#include "runner_fixture.h"
#include "store/temp_dir.h"
#include "support/asset_tree.h"

using kvx3::ScenarioRunner;
using kvx3_test::RunnerTest;

namespace {

// Drives the scenario runner with short scripts and checks three things: the status it returns,
// the text on its two streams and the effect on the game. A script error stops the run at once
// with Error, while a failed expectation is reported, counted and turned into Failed at the end.
// The fixture's app and runner live for a whole test, so a later run call continues in the scene,
// with the store and checkpoint, that the earlier one left. Tests that loop over bad scripts build
// a new app for each instead.
TEST_F(RunnerTest, ScriptErrorsStopTheRunWithFileAndLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    // The rows pair a script with the whole error output, so a second message would fail too. A
    // quoted "start" is refused because a command word has to be bare. Numbers must be finite and
    // use up the whole word: nan, inf and 1x are all turned down.
    const Case cases[] = {
        {"say one\nbogus 1\nsay two\n", "t.scn:2: unknown command \"bogus\"\n"},
        {"\"start\"\n", "t.scn:1: unknown command \"start\"\n"},
        {"say \"open\n", "t.scn:1: unterminated quote\n"},
        {"frames\n", "t.scn:1: frames: wrong number of arguments (usage: frames N)\n"},
        {"frames -1\n", "t.scn:1: frames: bad frame count \"-1\"\n"},
        {"seconds soon\n", "t.scn:1: seconds: bad duration \"soon\"\n"},
        {"load 99\n", "t.scn:1: load: no scene with build index 99\n"},
        {"key escape\n", "t.scn:1: key: unknown key \"escape\" (usage: key back)\n"},
        {"analytics later\n",
         "t.scn:1: analytics: unknown state \"later\" (usage: analytics ready|unavailable)\n"},
        {"net wifi\n", "t.scn:1: net: expected none, carrier or lan, got \"wifi\"\n"},
        {"ads banner on\n",
         "t.scn:1: ads: expected rewarded, interstitial or finish, got \"banner\"\n"},
        {"ads finish skipped\n", "t.scn:1: ads: finish rewarded|closed|failed, got \"skipped\"\n"},
        {"clock 5\n", "t.scn:1: clock: expected +MINUTES, got \"5\"\n"},
        {"fetch maybe\n",
         "t.scn:1: fetch: unknown outcome \"maybe\" (success, failure, throttled, pending, "
         "cancelled, faulted)\n"},
        {"remote rconf_moretime yes\n", "t.scn:1: remote: expected true or false, got \"yes\"\n"},
        {"gs signout now\n", "t.scn:1: gs: usage: gs signin ok|fail\n"},
        {"store set-int K x\n", "t.scn:1: store set-int: \"x\" is not a 32-bit int\n"},
        {"store wipe K\n",
         "t.scn:1: store: usage: store set-int K N | store set-string K \"V\" | store delete K\n"},
        {"expect\n", "t.scn:1: expect: wrong number of arguments (usage: expect WHAT ...)\n"},
        {"expect weather sunny\n", "t.scn:1: expect: unknown check \"weather\"\n"},
        {"expect flag inHeaven true\n", "t.scn:1: expect flag: \"inHeaven\" is not a hub flag\n"},
        {"expect flag inLevel maybe\n",
         "t.scn:1: expect flag: expected true or false, got \"maybe\"\n"},
        {"expect scene\n",
         "t.scn:1: expect scene: wrong number of arguments (usage: expect scene N|NAME)\n"},
        {"expect timeScale nan\n", "t.scn:1: expect timeScale: bad number \"nan\"\n"},
        {"expect timeScale inf\n", "t.scn:1: expect timeScale: bad number \"inf\"\n"},
        {"expect timeScale 1x\n", "t.scn:1: expect timeScale: bad number \"1x\"\n"},
    };
    for (const auto& c : cases) {
        // A new app and new streams for each row keep the output of one script out of the next
        // comparison.
        kvx3::GameApp fresh(options);
        std::ostringstream o, e;
        ScenarioRunner r(fresh, o, e);
        EXPECT_EQ(r.run_text(c.script, "t.scn"), ScenarioRunner::Error) << c.script;
        EXPECT_EQ(e.str(), c.error) << c.script;
        // This bites on the first row, the one script with a line after the error: its "say two"
        // must not print.
        EXPECT_EQ(o.str().find("two"), std::string::npos) << "the run went on after the error";
    }
}

TEST_F(RunnerTest, LoadRunsFramesUntilTheSceneIsActive) {
    // No frames command is needed between load and the checks, since load itself steps the engine
    // until the scene is active. A scene can be checked by build index or by name.
    EXPECT_EQ(run("load 40\nexpect scene 40\nexpect scene fixture\n"), 0) << err.str();
    EXPECT_EQ(app.engine().active_scene_index(), kvx3_test::kFixtureScene);
    EXPECT_GT(app.engine().time().frame_count, 0u);
}

// A level whose file does not read is a scene that exists but cannot be entered: the run stops
// on the file's own line, not on a missing scene.
TEST(RunnerLoad, AMalformedLevelStopsTheRunWithItsFileLine) {
    // Declared first and so destroyed last, after the app that reads its level files from this
    // folder.
    kvx::test::TempDir folder;
    const std::filesystem::path tree = std::filesystem::path(folder.path()) / "assets";
    ASSERT_TRUE(test_support::make_asset_tree(tree));
    const std::filesystem::path level = tree / "levels" / "level1_s01.lvl";
    // A word now stands where the level reader needs a number, which makes the file unreadable
    // while the scene stays registered.
    ASSERT_TRUE(test_support::edit_file(level, "cell_size 3", "cell_size three"));
    kvx3::AppOptions options = test_support::memory_options();
    options.assets_dir = tree.string();
    kvx3::GameApp app(options);
    std::ostringstream out, err;
    ScenarioRunner runner(app, out, err);
    EXPECT_EQ(runner.run_text("load 1\n", "t.scn"), ScenarioRunner::Error);
    // rfind with position 0 looks only at the start of the text, so this is a prefix test. It ends
    // at the colon after the path; the line number and the reason that follow are left open.
    EXPECT_EQ(err.str().rfind("t.scn:1: load: scene 1 cannot be entered: " + level.string() + ":", 0),
              0u)
        << err.str();
    app.engine().shutdown();
}

TEST_F(RunnerTest, CallReachesOperationsByClassAndByObject) {
    // A bare Probe names the class and @Probe the object, which happen to be spelled alike. Poke
    // is called once each way, hence the count of 2 below. The argument is converted to the type
    // the operation takes, so the same kind of word can become an int, a float, a bool or a
    // string.
    ASSERT_EQ(run("load 40\n"
                  "call Probe Poke\n"
                  "call Probe SetCount -7\n"
                  "call Probe SetSpeed 0.25\n"
                  "call Probe SetOn true\n"
                  "call @Probe SetLabel \"two words\"\n"
                  "call @Probe Poke\n"),
              0)
        << err.str();
    EXPECT_EQ(probe().pokes, 2);
    EXPECT_EQ(probe().count, -7);
    EXPECT_FLOAT_EQ(probe().speed, 0.25f);
    EXPECT_TRUE(probe().on);
    EXPECT_EQ(probe().label, "two words");
}

TEST_F(RunnerTest, CallWithoutATargetOrOperationIsAScriptError) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Lookup comes before the argument check: first the behaviour or object, then the operation,
    // then its argument. The object form searches the behaviours on that object, so its message
    // names the object, while the class form names the class.
    const Case cases[] = {
        {"call Nobody Poke", "call: no live behaviour of class \"Nobody\""},
        {"call @Missing Poke", "call: no object \"Missing\""},
        {"call @Panel Poke", "call: no behaviour of \"Panel\" has operation \"Poke\""},
        {"call Probe Fly", "call: Probe has no operation \"Fly\""},
        {"call Probe Poke 3", "call: Probe.Poke takes no argument"},
        {"call Probe SetCount", "call: Probe.SetCount needs an int argument"},
        {"call Probe SetCount ten", "call: \"ten\" is not an int (Probe.SetCount)"},
        {"call @Probe SetOn perhaps", "call: \"perhaps\" is not a bool (Probe.SetOn)"},
    };
    for (const auto& c : cases) {
        kvx3::GameApp fresh(options);
        // SetUp registers the fixture scene only with the fixture's own app, so each new app needs
        // it before load 40 can work.
        fresh.engine().scenes().add(kvx3_test::kFixtureScene, "fixture", kvx3_test::build_fixture);
        std::ostringstream o, e;
        ScenarioRunner r(fresh, o, e);
        EXPECT_EQ(r.run_text(std::string("load 40\n") + c.line + "\n", "x.scn"),
                  ScenarioRunner::Error);
        EXPECT_EQ(e.str(), std::string("x.scn:2: ") + c.error + "\n");
    }
}

TEST_F(RunnerTest, PressClicksTheButtonAsATapWould) {
    // Nothing calls Poke directly; the count rises through the on_click link that build_fixture
    // made from the button to the probe.
    EXPECT_EQ(run("load 40\npress @PokeButton\npress @PokeButton\n"), 0) << err.str();
    EXPECT_EQ(probe().pokes, 2);
}

TEST_F(RunnerTest, PressOnAHiddenButtonDoesNothingAndWarns) {
    // A press that finds its button but cannot click it is only a warning: the status stays 0 and
    // the text goes to err. The hidden button is wired to the same Poke, so a click that slipped
    // through would show in the count.
    EXPECT_EQ(run("load 40\npress @HiddenButton\n"), 0);
    EXPECT_EQ(probe().pokes, 0);
    EXPECT_EQ(err.str(),
              "t.scn:2: warning: \"HiddenButton\" is not clickable (hidden or not interactable); "
              "nothing happened\n");
}

TEST_F(RunnerTest, PressWithoutAButtonIsAScriptError) {
    // Naming an object that does not exist is a script error, unlike pressing a hidden one.
    EXPECT_EQ(run("load 40\npress @Nowhere\n"), ScenarioRunner::Error);
    EXPECT_EQ(err.str(), "t.scn:2: press: no object \"Nowhere\"\n");
    // The stream keeps growing across runs, so it is emptied before the next exact comparison. The
    // scene stays loaded after an error, which is why the following script can press @Panel
    // without a load.
    err.str("");
    EXPECT_EQ(run("press @Panel\n"), ScenarioRunner::Error);
    EXPECT_EQ(err.str(), "t.scn:1: press: \"Panel\" has no button or toggle\n");
    err.str("");
    EXPECT_EQ(run("press Panel\n"), ScenarioRunner::Error);
    EXPECT_EQ(err.str(), "t.scn:1: press: expected @object, got \"Panel\"\n");
}

TEST_F(RunnerTest, TeleportMovesAnObjectToAPointOrToAnotherObject) {
    // @player reaches Hero through its tag, so the result is read back from the object of that
    // name.
    ASSERT_EQ(run("load 40\nteleport @player 4 0.5 -2\n"), 0) << err.str();
    kvx::Object* hero = app.engine().find_object("Hero");
    ASSERT_NE(hero, nullptr);
    // Exact comparison works because 4, 0.5 and -2 have exact float values.
    EXPECT_EQ(hero->position(), kvx::Vec3(4.0f, 0.5f, -2.0f));
    // The hero pointer is still good here because the script moves objects without loading a scene
    // again.
    ASSERT_EQ(run("teleport-to @Hero @Probe\n"), 0) << err.str();
    EXPECT_EQ(hero->position(), app.engine().find_object("Probe")->position());
    EXPECT_EQ(run("teleport @Hero 1 two 3\n"), ScenarioRunner::Error);
    EXPECT_EQ(err.str(), "t.scn:1: teleport: expected a number, got \"two\"\n");
    err.str("");
    EXPECT_EQ(run("teleport-to @Hero @Nowhere\n"), ScenarioRunner::Error);
    EXPECT_EQ(err.str(), "t.scn:1: teleport-to: no object \"Nowhere\"\n");
}

TEST_F(RunnerTest, TouchJoystickAndSwipeCommandsCheckTheirArguments) {
    // Finger 3 is put down and moved but not lifted. A finger has to be down before it can end, so
    // finger 9 in the next script is refused.
    ASSERT_EQ(run("load 40\ntouch begin 3 100 200\nframes 1\ntouch move 3 110 200\n"), 0)
        << err.str();
    EXPECT_EQ(run("touch end 9 1 1\n"), ScenarioRunner::Error);
    EXPECT_EQ(err.str(), "t.scn:1: touch: finger 9 is not down\n");
    err.str("");
    EXPECT_EQ(run("touch tap 3 1 1\n"), ScenarioRunner::Error);
    EXPECT_EQ(err.str(), "t.scn:1: touch: expected begin, move or end, got \"tap\"\n");
    err.str("");
    // The first value is in range and the second is not; one bad axis is enough to refuse the
    // command.
    EXPECT_EQ(run("joystick 0.5 2\n"), ScenarioRunner::Error);
    EXPECT_EQ(err.str(), "t.scn:1: joystick: expected X Y between -1 and 1\n");
    err.str("");
    EXPECT_EQ(run("swipe-to @Panel 2\n"), ScenarioRunner::Error);
    EXPECT_EQ(err.str(), "t.scn:1: swipe-to: \"Panel\" has no swipe input\n");
}

TEST_F(RunnerTest, BackKeyIsSeenDuringTheNextFrameOnly) {
    // The key is only queued: the script runs no frame after it, so the probe has not seen it yet.
    // Of the three frames that follow, exactly one reports the release, which brings the count to
    // 1 and not 3.
    ASSERT_EQ(run("load 40\nkey back\n"), 0);
    EXPECT_EQ(probe().backs, 0);
    ASSERT_EQ(run("frames 3\n"), 0);
    EXPECT_EQ(probe().backs, 1);
}

TEST_F(RunnerTest, StoreCommandsAndExpectations) {
    // A bare word that is not a number matches a stored string, so plfo passes with and without
    // quotes. The text 5 has to be quoted, since a bare 5 stands for the int. A bare absent asks
    // for a missing key, which is what delete leaves behind.
    EXPECT_EQ(run("store set-int SaveTotalScore 120\n"
                  "store set-string Play_Fox plfo\n"
                  "store set-string Empty \"\"\n"
                  "store set-string Five \"5\"\n"
                  "store set-int Gone 1\n"
                  "store delete Gone\n"
                  "expect store SaveTotalScore 120\n"
                  "expect store Play_Fox plfo\n"
                  "expect store Play_Fox \"plfo\"\n"
                  "expect store Empty \"\"\n"
                  "expect store Five \"5\"\n"
                  "expect store Gone absent\n"),
              0)
        << err.str();
    EXPECT_EQ(app.store().get_int("SaveTotalScore"), 120);
    EXPECT_EQ(app.store().get_string("Play_Fox"), "plfo");
}

TEST_F(RunnerTest, FailedExpectationsReportAndTheRunGoesOnToStatusOne) {
    const char* script =
        "store set-int N 3\n"
        "store set-string S \"a\\\"b\"\n"
        "expect store N 4\n"
        "expect store N \"3\"\n"
        "expect store S 1\n"
        "expect store S absent\n"
        "expect store Nope 0\n"
        "expect flag inMainMenu true\n"
        "expect timeScale 0\n"
        "expect scene 3\n"
        "expect quit true\n"
        "say still running\n";
    EXPECT_EQ(run(script), ScenarioRunner::Failed);
    // Nine checks, nine failures: the count goes on after the first one, and the say line after
    // them still prints.
    EXPECT_EQ(runner.failures(), 9);
    EXPECT_EQ(out.str(), "still running\n");
    // Each report gives the expected side as the script wrote it and the actual value with strings
    // quoted and escaped, so an int and a string with the same digits can be told apart.
    EXPECT_EQ(err.str(),
              "t.scn:3: expected store N 4, got 3\n"
              "t.scn:4: expected store N \"3\", got 3\n"
              "t.scn:5: expected store S 1, got \"a\\\"b\"\n"
              "t.scn:6: expected store S absent, got \"a\\\"b\"\n"
              "t.scn:7: expected store Nope 0, got absent\n"
              "t.scn:8: expected flag inMainMenu true, got false (no hub)\n"
              "t.scn:9: expected timeScale 0, got 1\n"
              "t.scn:10: expected scene 3, got -1 ()\n"
              "t.scn:11: expected quit true, got false\n");
}

TEST_F(RunnerTest, ObjectExpectations) {
    // A missing object is a normal answer for exists, which can expect either true or false.
    EXPECT_EQ(run("load 40\n"
                  "expect text @Panel \"Hello\"\n"
                  "expect active @Panel true\n"
                  "expect active @HiddenButton false\n"
                  "expect visible @HiddenButton false\n"
                  "expect exists @Panel true\n"
                  "expect exists @Ghost false\n"
                  "expect exists @player true\n"),
              0)
        << err.str();
    // This runs in the scene loaded above. Here a missing object or a missing text makes the check
    // fail with status 1, where press or teleport-to would stop the run with an error.
    EXPECT_EQ(run("expect text @Panel \"Bye\"\n"
                  "expect text @Swatch \"x\"\n"
                  "expect text @Ghost \"x\"\n"
                  "expect active @Ghost true\n"
                  "expect visible @Panel false\n"),
              ScenarioRunner::Failed);
    EXPECT_EQ(err.str(),
              "t.scn:1: expected text @Panel \"Bye\", got \"Hello\"\n"
              "t.scn:2: expected text @Swatch \"x\", got an object without a text\n"
              "t.scn:3: expected text @Ghost \"x\", got no such object\n"
              "t.scn:4: expected active @Ghost true, got no such object\n"
              "t.scn:5: expected visible @Panel false, got true\n");
}

// Events and log lines count from the last dump, summary or mark.
TEST_F(RunnerTest, EventsAndLogAreCheckedSinceTheLastCheckpoint) {
    // The first Shout is logged, but its event is dropped because analytics is not ready. After
    // that, two calls give two events. Checks do not move the checkpoint, so event and events both
    // see them; events compares the whole list, and without names it demands an empty one.
    EXPECT_EQ(run("load 40\n"
                  "mark\n"
                  "call Probe Shout\n"
                  "expect no-event probe_shout\n"  // the analytics guard is down
                  "expect log \"probe shouted\"\n"
                  "analytics ready\n"
                  "call Probe Shout\n"
                  "call Probe Shout\n"
                  "expect event probe_shout\n"
                  "expect events probe_shout probe_shout\n"
                  "mark\n"
                  "expect no-event probe_shout\n"
                  "expect events\n"
                  "expect no-log \"probe shouted\"\n"
                  "call Probe Quit\n"
                  "expect quit true\n"),
              0)
        << err.str();
    // The checkpoint carries over from the previous run. Since its last mark only Quit was called,
    // which neither logs nor sends an event, so both lists are reported as none.
    EXPECT_EQ(run("expect event probe_shout\nexpect log \"probe shouted\"\n"),
              ScenarioRunner::Failed);
    EXPECT_EQ(err.str(),
              "t.scn:1: expected event probe_shout, got events: none\n"
              "t.scn:2: expected log \"probe shouted\", got log: none\n");
}

TEST_F(RunnerTest, FramesAndSecondsUseTheFixedFrameLength) {
    // At 60 frames a second, 0.5 s is 30 frames, and 6 + 30 = 36. The time is then 36 / 60 = 0.6
    // s, compared with a small tolerance because 1/60 has no exact binary value.
    ASSERT_EQ(run("frames 6\n"), 0);
    EXPECT_EQ(app.engine().time().frame_count, 6u);
    ASSERT_EQ(run("seconds 0.5\n"), 0);
    EXPECT_EQ(app.engine().time().frame_count, 36u);
    EXPECT_NEAR(app.engine().time().time, 0.6, 1e-9);
}

TEST_F(RunnerTest, SayPrintsItsWords) {
    // The words are joined by single spaces with their quotes gone, and say without words prints
    // an empty line.
    EXPECT_EQ(run("say Hello \"big world\"\nsay\n"), 0);
    EXPECT_EQ(out.str(), "Hello big world\n\n");
}

TEST_F(RunnerTest, StandardInputIsNamedStdin) {
    // run reads from the stream, and the name passed with it is just the label put before the line
    // number. The good first line shows that lines are counted from 1 here as well.
    std::istringstream in("frames 1\nnope\n");
    EXPECT_EQ(runner.run(in, "stdin"), ScenarioRunner::Error);
    EXPECT_EQ(err.str(), "stdin:2: unknown command \"nope\"\n");
}

}  // namespace
