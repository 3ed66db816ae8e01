// The level's music and voices, the footsteps, the menu's button sounds and the trigger sounds.
#include <gtest/gtest.h>

#include <string>

#include "audio/audioFootsteps.h"
#include "audio/menuSounds.h"
#include "audio/musicSwitcher.h"
#include "audio/playAudioAtPoint.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "support/audio_clips.h"

using test_support::clip_of;

namespace {

// Drives an engine by hand and reads back the state of its audio sources; nothing has to be heard.
// A test builds objects with sources and the sound components, lets the engine bring them to life,
// then acts through messages sent by operation name or through trigger contacts. Time passes in
// the frames a test runs, so clip lengths and delays can be checked in steps of 0.1 or 0.05 s.
// TriggerSoundTest builds on this fixture for the sounds that a contact sets off.
class AmbientAudioTest : public ::testing::Test {
protected:
    // Instance is static and would carry over into the next test. The body of a destructor runs
    // before the members go, so the reset happens while the engine is still there.
    ~AmbientAudioTest() override { musicSwitcher::reset_statics(); }

    kvx::AudioSource& looping(kvx::Object& o, const std::string& clip) {
        kvx::AudioSource& s = o.add<kvx::AudioSource>();
        s.clip = clip_of(clip, 10.0);
        s.loop = true;
        s.play_on_awake = true;
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.1);
    }

    kvx::Engine engine;
};

}  // namespace

TEST_F(AmbientAudioTest, MusicSwitcherSilencesAndResumesMusicAndVoicesTogether) {
    kvx::Object& holder = engine.create_object("musicSwitcher");
    musicSwitcher& sw = holder.add<musicSwitcher>();
    kvx::Object& music = engine.create_object("LevelMusic", &holder);
    kvx::AudioSource& tune = looping(music, "music");
    kvx::Object& voices_object = engine.create_object("LevelVoices", &holder);
    kvx::AudioSource& voices = looping(voices_object, "voices");
    // The voices are held by their source, the music by its whole object, so stopping differs: the
    // first is disabled, the second made inactive.
    sw.audioSourceVoices = engine.ref(voices);
    sw.audioSourceMusic = music.ref();
    // Brings the new objects to life without a frame, so no time has passed when the sources are
    // checked.
    engine.activate_pending();
    EXPECT_EQ(musicSwitcher::Instance.get(), &sw);
    EXPECT_TRUE(tune.is_playing());
    EXPECT_TRUE(voices.is_playing());

    engine.send_message(holder, "StopVoices");
    engine.send_message(holder, "StopMusic");
    EXPECT_FALSE(voices.is_enabled());
    EXPECT_FALSE(voices.is_playing());
    EXPECT_FALSE(music.active_self());
    EXPECT_FALSE(tune.is_playing());

    frames(5);
    engine.send_message(holder, "PlayVoices");
    engine.send_message(holder, "PlayMusic");
    EXPECT_TRUE(voices.is_playing());
    EXPECT_TRUE(tune.is_playing());
    EXPECT_EQ(tune.play_position(), 0.0) << "back from the start";

    // Without its fields set it does nothing, and says nothing.
    sw.audioSourceVoices = {};
    sw.audioSourceMusic = {};
    sw.StopVoices();
    sw.StopMusic();
    EXPECT_TRUE(engine.log().lines().empty());
}

TEST_F(AmbientAudioTest, FootstepsLoopRestartOnEveryStartAndStop) {
    kvx::Object& o = engine.create_object("audioFootsteps");
    kvx::AudioSource& walk = o.add<kvx::AudioSource>();
    audioFootsteps& steps = o.add<audioFootsteps>();
    steps.footsteps = clip_of("steps", 1.0);
    engine.frame(0.1);  // the first frame takes the source
    ASSERT_EQ(steps.audioSourceWalk.get(), &walk);

    engine.send_message(o, "AudioFootsteps");
    EXPECT_TRUE(walk.is_playing());
    EXPECT_TRUE(walk.loop);
    EXPECT_EQ(walk.clip.name(), "steps");
    // 15 frames of 0.1 s are 1.5 s, so the 1 s clip is half way through its second round: position
    // 0.5.
    frames(15);
    EXPECT_TRUE(walk.is_playing()) << "it loops";
    EXPECT_NEAR(walk.play_position(), 0.5, 1e-6);
    engine.send_message(o, "AudioFootsteps");
    EXPECT_EQ(walk.play_position(), 0.0) << "a start while walking begins the loop again";
    engine.send_message(o, "AudioFootstepsStop");
    EXPECT_FALSE(walk.is_playing());
    EXPECT_EQ(walk.clip.name(), "steps");
}

TEST_F(AmbientAudioTest, MenuButtonSoundsPlayOnceOverEachOther) {
    kvx::Object& o = engine.create_object("menuSounds");
    kvx::AudioSource& source = o.add<kvx::AudioSource>();
    menuSounds& sounds = o.add<menuSounds>();
    sounds.button_tick = clip_of("tick", 0.2);
    sounds.button_purchased = clip_of("purchased", 0.6);
    sounds.button_plop = clip_of("plop", 0.1);
    kvx::Object& c = engine.create_object("menuSoundController");
    kvx::AudioSource& own = c.add<kvx::AudioSource>();
    menuSoundController& controller = c.add<menuSoundController>();
    controller.menuPlop = clip_of("plop", 0.1);
    engine.frame(0.1);
    EXPECT_EQ(controller.audioSource.get(), &own);

    // A long clip of the source's own is playing, so the test can tell that the button sounds are
    // laid over it as separate voices and do not replace it.
    source.clip = clip_of("something else", 5.0);
    source.play();
    for (const char* op : {"Audio_Button_Tick", "Audio_Purchased", "Audio_Plop"})
        engine.send_message(o, op);
    ASSERT_EQ(source.once_voices().size(), 3u);
    EXPECT_EQ(source.once_voices()[1].clip.name(), "purchased");
    EXPECT_TRUE(source.is_playing()) << "nothing was interrupted";
    engine.send_message(c, "Menu_Plop");
    EXPECT_EQ(own.once_voices().size(), 1u);
    // 0.7 s outlasts the longest button clip, which takes 0.6 s.
    frames(7);
    EXPECT_TRUE(source.once_voices().empty());
}

namespace {

// A trigger as a level places it: its own source, a clip, and the name that picks its row.
class TriggerSoundTest : public AmbientAudioTest {
protected:
    playAudioAtPoint& trigger(const std::string& name, const kvx::Vec3& at) {
        kvx::Object& o = engine.create_object(name);
        o.set_position(at);
        o.add<kvx::AudioSource>().spatial = true;
        playAudioAtPoint& p = o.add<playAudioAtPoint>();
        p.clip = clip_of("clip", 0.5);
        // The new component gets its first frame here, before any contact reaches it.
        engine.frame(0.1);
        return p;
    }
    void enter(playAudioAtPoint& p, const std::string& tag = "Player") {
        kvx::TriggerContact contact;
        contact.tag = tag;
        engine.dispatch_trigger(p.object(), contact, true);
    }
    kvx::Object* one_shot() { return engine.find_object("One shot audio"); }
};

}  // namespace

TEST_F(TriggerSoundTest, EachNamePlaysItsWayAndGoesAfterItsDelay) {
    const kvx::Vec3 own_place(10.0f, 0.0f, 20.0f);
    struct Case {
        const char* name;
        bool at_point;  // a temporary source at `where`; else the trigger's own source
        kvx::Vec3 where;
        // Seconds from the contact to the trigger's removal; 0 means at the end of the same frame.
        double destroy_after;
    };
    // The first two sound at a fixed place wherever the trigger stands, here (10, 0, 20); sound_3
    // sounds at the trigger's own place.
    const Case cases[] = {
        {"playAudioBird", true, {167.47f, 25.0f, 178.57f}, 0.0},
        {"playAudioHorrorGate", true, {181.75f, 1.0f, 237.56f}, 0.0},
        {"Audio Source_TURNaround", false, {}, 1.6},
        {"Audio Source_dynamiteDistance", false, {}, 4.0},
        {"sound_3", true, own_place, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playAudioAtPoint& p = trigger(c.name, own_place);
        const kvx::Ref<kvx::Object> ref = p.object().ref();
        kvx::AudioSource* own = p.object().get<kvx::AudioSource>();
        enter(p);
        if (c.at_point) {
            kvx::Object* shot = one_shot();
            ASSERT_TRUE(shot);
            EXPECT_EQ(shot->position(), c.where);
            EXPECT_TRUE(shot->get<kvx::AudioSource>()->is_playing());
            EXPECT_FALSE(own->is_sounding());
        } else {
            EXPECT_EQ(one_shot(), nullptr);
            EXPECT_EQ(own->once_voices().size(), 1u);
        }
        const double start = engine.time().time;
        engine.frame(0.05);
        if (c.destroy_after == 0.0) {
            EXPECT_FALSE(ref) << "gone at the end of the frame";
        } else {
            // Frames run until 0.1 s before the removal is due, with the trigger present at each
            // step; the four after the loop add 0.2 s. For 1.6 s that checks up to about 1.5 s and
            // ends near 1.7 s, so the removal has to fall in between.
            while (engine.time().time - start < c.destroy_after - 0.1) {
                EXPECT_TRUE(ref);
                engine.frame(0.05);
            }
            for (int i = 0; i < 4; ++i) engine.frame(0.05);
            EXPECT_FALSE(ref);
        }
        // 1 s is longer than the 0.5 s clip; a leftover one-shot would spoil the next case, which
        // looks it up by name.
        for (int i = 0; i < 20; ++i) engine.frame(0.05);  // the one-shot goes too
        EXPECT_EQ(one_shot(), nullptr);
    }
}

TEST_F(TriggerSoundTest, OnlyThePlayerSetsItOffAndADelayedOneSoundsAgain) {
    playAudioAtPoint& bird = trigger("playAudioBird", {});
    const kvx::Ref<kvx::Object> bird_ref = bird.object().ref();
    // "player" is among them because the tag has to match with its capital letter.
    for (const char* tag : {"", "Untagged", "player", "Enemy"}) enter(bird, tag);
    EXPECT_EQ(one_shot(), nullptr);
    EXPECT_TRUE(bird_ref);

    playAudioAtPoint& dyn = trigger("Audio Source_dynamiteDistance", {});
    const kvx::Ref<kvx::Object> dyn_ref = dyn.object().ref();
    kvx::AudioSource* own = dyn.object().get<kvx::AudioSource>();
    enter(dyn);
    for (int i = 0; i < 20; ++i) engine.frame(0.1);  // 2 s
    ASSERT_TRUE(dyn_ref);
    enter(dyn);
    // By 2 s the first 0.5 s voice has ended, so the one voice counted is the second contact's.
    EXPECT_EQ(own->once_voices().size(), 1u) << "sounds again within the 4 s";
    // Re-entering does not put the removal off.
    for (int i = 0; i < 21; ++i) engine.frame(0.1);
    // 2 s and 2.1 s make 4.1 s since the first contact, just past the 4 s. Had the second contact
    // begun the delay anew, the trigger would last until 6 s.
    EXPECT_FALSE(dyn_ref);
}
