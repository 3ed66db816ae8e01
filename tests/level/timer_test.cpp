// The level timer: the start line, the count, the two warnings, the doubling switch, the zero
// handling with its season sounds, and pausing.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "level_fixture.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"

using namespace level_test;

namespace {

class TimerTest : public LevelTest {};

struct CountRow {
    int32_t start;
    int32_t stepsPerPoint;
    int steps;
    int32_t points;
};

// Points after m counted steps: start - floor(m / k), the first point going after k steps.
TEST_F(TimerTest, PointsFallOneEveryKStepsFromTheStepAfterTheLine) {
    const std::vector<CountRow> rows{
        {1000, 5, 1, 1000}, {1000, 5, 4, 1000},   {1000, 5, 5, 999},   {1000, 5, 9, 999},
        {1000, 5, 10, 998}, {1000, 1, 1, 999},    {1000, 1, 600, 400}, {300, 3, 299, 201},
        {1000, 0, 1, 1000}, {1000, 0, 500, 1000},  // 0 steps per point: the start value stays
    };
    for (const CountRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.start) + "/" + std::to_string(r.stepsPerPoint) + " after " +
                     std::to_string(r.steps));
        enter(1, {.startPoints = r.start, .stepsPerPoint = r.stepsPerPoint});
        cross_start_line();  // after this step's physics_step: the count starts with the next
        steps(r.steps);
        EXPECT_EQ(clock().timePoints, -r.steps);
        EXPECT_EQ(clock().timePoints2, r.points);
        EXPECT_EQ(timer::textTimePoints, std::to_string(r.points));
        EXPECT_EQ(text("DisplayTimerPoints"), std::to_string(r.points));
    }
}

TEST_F(TimerTest, BeforeTheStartLineNothingCounts) {
    enter(1, {.startPoints = 1000, .stepsPerPoint = 5});
    steps(100);
    EXPECT_FALSE(clock().timerStart);
    EXPECT_EQ(clock().timePoints, 0);
    EXPECT_EQ(clock().timePoints2, 1);  // what the exit would read
    EXPECT_EQ(text("DisplayTimerPoints"), "1000");
    EXPECT_TRUE(trace().empty());
}

// The one quotient that does not fit in 32 bits wraps instead of being undefined.
TEST_F(TimerTest, MinIntOverMinusOneWraps) {
    enter(1, {.startPoints = 0, .stepsPerPoint = -1});
    cross_start_line();
    clock().timePoints = INT_MIN + 1;
    steps(1);
    EXPECT_EQ(clock().timePoints, INT_MIN);
    EXPECT_EQ(clock().timePoints2, INT_MIN);
}

TEST_F(TimerTest, StartLineReactsToThePlayerOnlyAndOnce) {
    enter(1);
    for (const char* tag : {"Enemy", "MainCamera", "Untagged", "player"}) touch("StartLine", tag);
    steps(10);
    EXPECT_FALSE(clock().timerStart);
    EXPECT_TRUE(active("StartTexture"));
    EXPECT_TRUE(find("StartLine")->get<kvx::Collider>()->is_enabled());
    EXPECT_TRUE(trace().empty());

    cross_start_line();
    EXPECT_TRUE(clock().timerStart);
    EXPECT_FALSE(active("StartTexture"));
    EXPECT_FALSE(find("StartLine")->get<kvx::Collider>()->is_enabled());
    EXPECT_TRUE(active("effectObj"));
    EXPECT_FALSE(active("arrowsDownEffect"));
    EXPECT_EQ(trace(), Trace{"sound Start_Timer"});

    // The falling-points indicator comes 0.41 s of game time later.
    steps(20);
    EXPECT_FALSE(active("arrowsDownEffect"));
    steps(1);
    EXPECT_TRUE(active("arrowsDownEffect"));

    cross_start_line();
    EXPECT_EQ(count(trace(), "sound Start_Timer"), 0);
    EXPECT_EQ(clock().timePoints, -21);
}

struct WarningRow {
    int32_t start;
    int32_t stepsPerPoint;
    int halfAtStep;  // the step on which the points first read half the start
    int endAtStep;   // the step on which they first read 20 or fewer
};

TEST_F(TimerTest, WarningsAtHalfTheStartAndAtTwentyOnce) {
    const std::vector<WarningRow> rows{
        {1000, 5, 2500, 4900},
        {999, 1, 500, 979},  // half of 999 is 499
        {20, 5, 50, 1},      // 20 or fewer: the ending warning on the first step
        {2, 1, 1, 1},
    };
    for (const WarningRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.start) + "/" + std::to_string(r.stepsPerPoint));
        enter(3, {.startPoints = r.start, .stepsPerPoint = r.stepsPerPoint});
        cross_start_line();
        trace();
        int half = 0, end = 0;
        for (int step = 1; step <= std::max(r.halfAtStep, r.endAtStep) + 5; ++step) {
            // The indicator's own showing (0.41 s after the line) is past: hidden again, as its
            // animation would, so the half-way warning can be seen to show it.
            if (step == 22) find("arrowsDownEffect")->set_active(false);
            steps(1);
            const Trace t = trace();
            if (count(t, "sound HalfPointsSound")) {
                EXPECT_EQ(half, 0) << "half-way warning again on step " << step;
                half = step;
                EXPECT_EQ(clock().timePoints2, clock().halfPoints);
                if (step >= 22) {
                    EXPECT_TRUE(active("arrowsDownEffect"));
                }
            }
            if (count(t, "sound EndPointsSound")) {
                EXPECT_EQ(end, 0) << "ending warning again on step " << step;
                end = step;
                EXPECT_LE(clock().timePoints2, 20);
            }
        }
        EXPECT_EQ(half, r.halfAtStep);
        EXPECT_EQ(end, r.endAtStep);
    }
}

TEST_F(TimerTest, HalfPointsRoundTowardZero) {
    for (auto [start, half] : std::vector<std::pair<int32_t, int32_t>>{
             {1000, 500}, {999, 499}, {1, 0}, {0, 0}, {-999, -499}}) {
        enter(1, {.startPoints = start});
        EXPECT_EQ(clock().halfPoints, half) << start;
    }
}

TEST_F(TimerTest, MoreTimeSwitchDoublesTheStart) {
    progress::set_flag(store, keys::RCONF_MORETIMEx2);
    enter(2, {.startPoints = 1000, .stepsPerPoint = 5});
    EXPECT_EQ(clock().startPointsNumber, 2000);
    EXPECT_EQ(clock().halfPoints, 1000);
    EXPECT_EQ(text("DisplayTimerPoints"), "2000");  // shown before the start line
    cross_start_line();
    steps(4999);
    EXPECT_EQ(clock().timePoints2, 1001);
    trace();
    steps(1);
    EXPECT_EQ(clock().timePoints2, 1000);
    EXPECT_EQ(count(trace(), "sound HalfPointsSound"), 1);
}

TEST_F(TimerTest, WithoutTheSwitchTheCounterKeepsItsSceneText) {
    enter(2, {.startPoints = 1000});
    EXPECT_EQ(clock().startPointsNumber, 1000);
    EXPECT_EQ(text("DisplayTimerPoints"), "1000");
}

struct ZeroRow {
    int id;
    Trace sounds;  // the start line's sound, then the zero handling's
};

// The step that reaches 0 shows it; the zero handling runs on the next one, once.
TEST_F(TimerTest, ZeroPointsShowThePanelStopTheMusicAndSoundBySeason) {
    const std::vector<ZeroRow> rows{
        {1, {"sound Start_Timer", "sound GameOver", "sound stop "}},
        {9, {"sound Start_Timer", "sound GameOver", "sound stop "}},
        {24, {"sound Start_Timer", "sound GameOver", "sound stop "}},
        {25, {"sound Start_Timer_Cemetery", "sound GameOver_Cemetery"}},
        {32, {"sound Start_Timer_Cemetery", "sound GameOver_Cemetery"}},
    };
    for (const ZeroRow& r : rows) {
        SCOPED_TRACE(r.id);
        enter(r.id, {.startPoints = 2, .stepsPerPoint = 1});
        EXPECT_EQ(clock().lID, r.id);
        cross_start_line();
        EXPECT_EQ(trace(), Trace{r.sounds[0]});
        steps(2);
        EXPECT_EQ(clock().timePoints2, 0);
        EXPECT_EQ(text("DisplayTimerPoints"), "0");
        EXPECT_FALSE(active("gui_zeropoints"));
        EXPECT_FALSE(clock().timerZero);
        trace();

        steps(1);
        EXPECT_TRUE(active("gui_zeropoints"));
        EXPECT_TRUE(clock().timerZero);
        EXPECT_EQ(timer::textTimePoints, "0");
        Trace expected{"musicSwitcher.StopVoices", "musicSwitcher.StopMusic"};
        for (size_t i = 1; i < r.sounds.size(); ++i) expected.push_back(r.sounds[i]);
        expected.push_back("event game_noTime_levelName_" + progress::scene_name(r.id));
        Trace got = trace();
        // The stopped stream's number is the pool's business.
        for (std::string& e : got)
            if (e.rfind("sound stop ", 0) == 0) e = "sound stop ";
        EXPECT_EQ(got, expected);

        // Nothing counts any more, and the handling does not repeat.
        steps(50);
        EXPECT_TRUE(trace().empty());
        EXPECT_EQ(clock().timePoints2, 0);
        EXPECT_EQ(clock().timePoints, -2);
    }
}

// The 20-points warning that the game-over sound cuts short is the one still playing.
TEST_F(TimerTest, GameOverStopsTheEndingWarningStream) {
    enter(1, {.startPoints = 2, .stepsPerPoint = 1});
    cross_start_line();
    steps(3);
    const AndroidNativeSound* sound = AndroidNativeSound::Instance.get();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->SoundID11, 0);
    EXPECT_FALSE(pool.is_live(sound->SoundID11));
}

TEST_F(TimerTest, PausingFreezesTheCount) {
    enter(1, {.startPoints = 1000, .stepsPerPoint = 5});
    cross_start_line();
    steps(10);
    EXPECT_EQ(clock().timePoints2, 998);
    engine().set_time_scale(0.0f);
    steps(100);
    EXPECT_EQ(clock().timePoints, -10);
    EXPECT_EQ(clock().timePoints2, 998);
    engine().set_time_scale(1.0f);
    steps(5);
    EXPECT_EQ(clock().timePoints2, 997);
}

TEST_F(TimerTest, ADisabledTimerStopsCounting) {
    enter(1, {.startPoints = 1000, .stepsPerPoint = 1});
    cross_start_line();
    steps(10);
    clock().set_enabled(false);
    steps(10);
    EXPECT_EQ(clock().timePoints2, 990);
}

TEST_F(TimerTest, ZeroHandlingWithoutMusicOrAnalyticsGuard) {
    skyvane_init_bfr::isSkyvaneInit = false;
    enter(1, {.startPoints = 1, .stepsPerPoint = 1, .standIns = false});
    cross_start_line();
    steps(2);
    EXPECT_TRUE(active("gui_zeropoints"));
    EXPECT_EQ(count(trace(), "event game_noTime_levelName_level1_s01"), 0);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(TimerTest, InstanceIsTheLevelsTimerUntilItGoes) {
    enter(1);
    timer* first = timer::Instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object().name(), "StartLine");
    enter(2);
    EXPECT_NE(timer::Instance.get(), nullptr);
    EXPECT_EQ(timer::Instance->lID, 2);
    timer::reset_statics();
    EXPECT_FALSE(timer::Instance);
    EXPECT_EQ(timer::textTimePoints, "");
}

}  // namespace
