// The menu music's selection and cross-fade: the shared frame budget at different frame rates,
// selections overtaking a running fade, and a source that is already silent.
#include <gtest/gtest.h>

#include "audio/LevelChooseMusic.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "support/audio_clips.h"

using test_support::clip_of;

namespace {

class LevelChooseMusicTest : public ::testing::Test {
protected:
    LevelChooseMusicTest() {
        LevelChooseMusic::reset_statics();
        kvx::Object& o = engine.create_object("LevelChooseMusic");
        sound = &o.add<kvx::AudioSource>();
        sound->loop = true;
        music = &o.add<LevelChooseMusic>();
        music->Sound1 = engine.ref(*sound);
        music->_MenuMusic = clip_of("menu", 30.0);
        music->_S01Music = clip_of("s1", 30.0);
        music->_S02Music = clip_of("s2", 30.0);
        music->_S03Music = clip_of("s3", 30.0);
        music->_S04Music = clip_of("s4", 30.0);
        sound->clip = music->_MenuMusic;
        engine.activate_pending();
        sound->play();
    }
    ~LevelChooseMusicTest() override { LevelChooseMusic::reset_statics(); }

    // Runs frames until the fade is over; what happened frame by frame after the call.
    struct Trace {
        int switch_frame = -1;  // frames after the call when the new clip was playing
        int full_frame = -1;    // frames after the call when the volume was back at 1
        float volume_before_full = 0.0f;
    };
    Trace run(int fps, const std::string& new_clip, int max_frames = 200) {
        Trace t;
        float previous = sound->volume;
        for (int f = 1; f <= max_frames && t.full_frame < 0; ++f) {
            engine.frame(1.0 / fps);
            if (t.switch_frame < 0 && sound->clip.name() == new_clip) t.switch_frame = f;
            if (t.switch_frame >= 0 && sound->volume == 1.0f) {
                t.full_frame = f;
                t.volume_before_full = previous;
            }
            previous = sound->volume;
        }
        return t;
    }

    kvx::Engine engine;
    kvx::AudioSource* sound = nullptr;
    LevelChooseMusic* music = nullptr;
};

}  // namespace

TEST_F(LevelChooseMusicTest, SelectionSetsOneFlagAndTheClipButChangesNothingHeard) {
    struct Case {
        void (LevelChooseMusic::*select)();
        bool LevelChooseMusic::*flag;
        const char* name;
        const char* clip;
    };
    using L = LevelChooseMusic;
    const Case cases[] = {
        {&L::SeasonMenubool, &L::SeasonMenu, "SeasonMenu", "menu"},
        {&L::Season1bool, &L::Season1, "Season1", "s1"},
        {&L::Season2bool, &L::Season2, "Season2", "s2"},
        {&L::Season3bool, &L::Season3, "Season3", "s3"},
        {&L::Season4bool, &L::Season4, "Season4", "s4"},
    };
    for (const Case& c : cases) {
        (music->*c.select)();
        for (const Case& other : cases)
            EXPECT_EQ(music->*other.flag, other.flag == c.flag) << c.name << " / " << other.name;
        EXPECT_EQ(music->strChecker, c.name);
        EXPECT_EQ(music->savedClip.name(), c.clip);
        EXPECT_EQ(sound->clip.name(), "menu") << c.name;
        EXPECT_TRUE(sound->is_playing());
    }
    EXPECT_EQ(LevelChooseMusic::Instance.get(), music);
}

TEST_F(LevelChooseMusicTest, FadeOutAndInShareFiftyFrames) {
    struct Case {
        int fps;
        int switch_frame;
        int full_frame;
        int budget_used;
    };
    // 30 fps: 15 frames out, 15 in (the switch frame is the first of them). 60 fps: 30 out, cut
    // after 20 in. 120 fps: cut at 50 frames out, then full volume at once.
    for (const Case c : {Case{30, 15, 29, 30}, Case{60, 30, 50, 50}, Case{120, 50, 50, 50}}) {
        SCOPED_TRACE(c.fps);
        sound->clip = music->_MenuMusic;
        sound->volume = 1.0f;
        sound->play();
        engine.frame(1.0 / c.fps);  // the fade reads the last frame's length
        music->Season2bool();
        music->FadeOutNextSeason();
        const Trace t = run(c.fps, "s2");
        EXPECT_EQ(t.switch_frame, c.switch_frame);
        EXPECT_EQ(t.full_frame, c.full_frame);
        EXPECT_EQ(music->checkTime, c.budget_used);
        EXPECT_TRUE(sound->is_playing());
        // The new clip started at the switch and has run since.
        EXPECT_NEAR(sound->play_position(), (c.full_frame - c.switch_frame) / double(c.fps), 1e-6);
    }
}

TEST_F(LevelChooseMusicTest, AtSixtyFramesTheFadeInIsCutAtTwoThirds) {
    engine.frame(1.0 / 60);
    music->Season3bool();
    music->FadeOutNextSeason();
    const Trace t = run(60, "s3");
    EXPECT_NEAR(t.volume_before_full, 20.0f / 30.0f, 1e-3f);
}

TEST_F(LevelChooseMusicTest, ASecondSelectionDuringTheFadeWins) {
    engine.frame(1.0 / 60);
    music->Season2bool();
    music->FadeOutNextSeason();
    for (int i = 0; i < 10; ++i) engine.frame(1.0 / 60);
    music->Season3bool();
    music->FadeOutNextSeason();
    EXPECT_EQ(music->checkTime, 1) << "the new fade restarted the shared counter";
    for (int i = 0; i < 120; ++i) engine.frame(1.0 / 60);
    EXPECT_EQ(sound->clip.name(), "s3");
    EXPECT_EQ(sound->volume, 1.0f);
    EXPECT_TRUE(sound->is_playing());
}

TEST_F(LevelChooseMusicTest, AnAlreadySilentSourceSwitchesAtOnce) {
    engine.frame(1.0 / 60);
    sound->volume = 0.0f;
    music->Season4bool();
    music->FadeOutNextSeason();
    EXPECT_EQ(sound->clip.name(), "s4");
    EXPECT_TRUE(sound->is_playing());
    EXPECT_EQ(music->checkTime, 1) << "straight into the fade-in";
}

TEST_F(LevelChooseMusicTest, WhichClipEachStarterPicks) {
    struct Case {
        void (LevelChooseMusic::*select)();  // null: no flag set
        void (LevelChooseMusic::*fade)();
        const char* heard;  // after the fade
    };
    using L = LevelChooseMusic;
    const Case cases[] = {
        {&L::SeasonMenubool, &L::FadeOutNextSeason, "menu"},
        {&L::Season1bool, &L::FadeOutNextSeason, "s1"},
        {&L::Season2bool, &L::FadeOutPreviousSeason, "s2"},
        {&L::Season4bool, &L::FadeOutPreviousSeason, "s4"},
        // The previous-season starter has no menu case: nothing happens.
        {&L::SeasonMenubool, &L::FadeOutPreviousSeason, "x"},
        {nullptr, &L::FadeOutNextSeason, "x"},
        {&L::Season3bool, &L::FadeInExitLevelChoose, "menu"},
    };
    for (const Case& c : cases) {
        music->SeasonMenu = music->Season1 = music->Season2 = music->Season3 = music->Season4 =
            false;
        music->strChecker.clear();
        sound->clip = clip_of("x", 30.0);
        sound->volume = 1.0f;
        sound->play();
        if (c.select) (music->*c.select)();
        (music->*c.fade)();
        for (int i = 0; i < 60; ++i) engine.frame(1.0 / 60);
        EXPECT_EQ(sound->clip.name(), c.heard) << c.heard;
        EXPECT_EQ(sound->volume, 1.0f);
    }
    // The exit fade leaves the selection as it was.
    music->Season3bool();
    music->FadeInExitLevelChoose();
    EXPECT_TRUE(music->Season3);
    EXPECT_EQ(music->strChecker, "Season3");
}

TEST_F(LevelChooseMusicTest, WithoutASourceTheFadeIsAnErrorNotACrash) {
    music->Sound1 = {};
    music->Season2bool();
    music->FadeOutNextSeason();
    EXPECT_TRUE(engine.log().contains("LevelChooseMusic: Sound1 is not set"));
    // The source going away during a fade ends it quietly.
    music->Sound1 = engine.ref(*sound);
    engine.frame(1.0 / 60);
    music->FadeOutNextSeason();
    engine.destroy(sound->object());
    for (int i = 0; i < 5; ++i) engine.frame(1.0 / 60);
    EXPECT_EQ(engine.live_sequences(), 0u);
}
