// Audio sources without a device: exact headless timing, the enabled rules, the listener and the
// temporary one-shot sources.
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "support/audio_clips.h"

using test_support::clip_of;

namespace {

// Checks how audio sources keep time and state when nothing is actually sounding. Each fixture
// test gets its own engine with one object carrying one source, already activated, and drives them
// by stepping frames of 0.1 s unless told otherwise. Because play positions and clip endings move
// only with those frames, the expected values follow exactly from frame counts. Calls made with no
// frame between them therefore check effects that must be immediate.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        object = &engine.create_object("speaker");
        source = &object->add<kvx::AudioSource>();
        engine.activate_pending();
    }
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }

    // Owns the object and source that the two raw pointers below refer to, so neither may be used
    // once the engine has destroyed them.
    kvx::Engine engine;
    kvx::Object* object = nullptr;
    kvx::AudioSource* source = nullptr;
};

}  // namespace

TEST_F(AudioSourceTest, AClipEndsWhenItsLengthHasPassedScaledByPitch) {
    struct Case {
        float pitch;
        float time_scale;
        // A frame advances the clip by 0.1 * pitch * time_scale seconds. At pitch 2 that is 0.2 s,
        // so four frames reach 0.8 s and the fifth ends the clip; at half pitch or half time scale
        // it is 0.05 s, so the twentieth does.
        int frames_still_playing;  // at 0.1 s a frame, for a 1 s clip
    };
    for (const Case c :
         {Case{1.0f, 1.0f, 9}, Case{2.0f, 1.0f, 4}, Case{0.5f, 1.0f, 19}, Case{1.0f, 0.5f, 19}}) {
        source->clip = clip_of("one", 1.0);
        source->pitch = c.pitch;
        // The scale stays set on the engine between cases, so every case has to write its own.
        engine.set_time_scale(c.time_scale);
        source->play();
        frames(c.frames_still_playing);
        EXPECT_TRUE(source->is_playing()) << c.pitch << " " << c.time_scale;
        frames(1);
        EXPECT_FALSE(source->is_playing()) << c.pitch << " " << c.time_scale;
    }
}

TEST_F(AudioSourceTest, LoopingWrapsAndPlayRestarts) {
    source->clip = clip_of("loop", 1.0);
    source->loop = true;
    source->play();
    // 2.5 s into a 1 s loop is two full passes plus 0.5 s.
    frames(25);
    EXPECT_TRUE(source->is_playing());
    EXPECT_NEAR(source->play_position(), 0.5, 1e-6);
    source->play();  // from the beginning again
    EXPECT_EQ(source->play_position(), 0.0);
    source->stop();
    EXPECT_FALSE(source->is_playing());
}

TEST_F(AudioSourceTest, PlayOnceMixesOverThePlayingClipWithoutTouchingIt) {
    source->clip = clip_of("music", 5.0);
    source->play();
    frames(2);
    source->play_once(clip_of("tick", 0.3));
    source->play_once(clip_of("tick", 0.3));
    EXPECT_EQ(source->once_voices().size(), 2u);
    EXPECT_EQ(source->clip.name(), "music");
    EXPECT_NEAR(source->play_position(), 0.2, 1e-6);
    // Three frames use up both 0.3 s ticks, while the 5 s clip has only reached 0.5 s.
    frames(3);
    EXPECT_TRUE(source->once_voices().empty());
    EXPECT_TRUE(source->is_playing());
    // stop() ends the clip, not the one-shots.
    source->play_once(clip_of("tick", 0.3));
    source->stop();
    EXPECT_TRUE(source->is_sounding());
}

TEST_F(AudioSourceTest, ADisabledSourceOrInactiveObjectIsSilent) {
    source->clip = clip_of("music", 5.0);
    source->loop = true;
    source->play();
    source->play_once(clip_of("tick", 1.0));
    // No frame runs before the check, so disabling itself must silence both the looping clip and
    // the one-shot; neither could have run out.
    source->set_enabled(false);
    EXPECT_FALSE(source->is_sounding());
    source->play();
    source->play_once(clip_of("tick", 1.0));
    EXPECT_FALSE(source->is_sounding()) << "a disabled source does not start";

    source->set_enabled(true);
    source->play();
    object->set_active(false);
    EXPECT_FALSE(source->is_playing());
    source->play();
    EXPECT_FALSE(source->is_playing());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsAgainEachTimeTheSourceWakes) {
    source->clip = clip_of("music", 5.0);
    source->play_on_awake = true;
    // The fixture already activated the source before the flag was set, so it takes a disable and
    // enable to wake it again.
    source->set_enabled(false);
    source->set_enabled(true);
    EXPECT_TRUE(source->is_playing());
    // Moves the position to 1 s, so that the zero below proves a restart and not a resume.
    frames(10);
    object->set_active(false);
    object->set_active(true);
    EXPECT_TRUE(source->is_playing());
    EXPECT_EQ(source->play_position(), 0.0);
}

TEST_F(AudioSourceTest, ASilentClipEndsAtOnceAndPauseFreezesTime) {
    source->clip = kvx::AudioClip("missing.ogg", nullptr);
    source->play();
    EXPECT_FALSE(source->is_playing());

    source->clip = clip_of("music", 1.0);
    source->play();
    engine.application_pause(true);
    // Two seconds of frames, twice the clip's length, would end it if paused time counted.
    frames(20);
    EXPECT_TRUE(source->is_playing());
    EXPECT_EQ(source->play_position(), 0.0);
    engine.application_pause(false);
    frames(10);
    EXPECT_FALSE(source->is_playing());
}

TEST_F(AudioSourceTest, ClipAtPointSoundsThereAndRemovesItselfWhenDone) {
    const kvx::Vec3 where(3.0f, 1.0f, -2.0f);
    kvx::Object& temp = kvx::play_clip_at_point(engine, clip_of("bird", 0.5), where);
    // The plain reference dangles once the object removes itself; this handle can still be tested
    // then.
    const kvx::Ref<kvx::Object> ref = temp.ref();
    kvx::AudioSource* s = temp.get<kvx::AudioSource>();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->spatial);
    EXPECT_TRUE(s->is_playing());
    EXPECT_EQ(temp.position(), where);
    frames(4);
    EXPECT_TRUE(ref);
    // The clip ends on the fifth frame, at 0.5 s; the sixth leaves room for the removal.
    frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(AudioSourceTest, TheListenerIsTheFirstEnabledOneOnAnActiveObject) {
    EXPECT_EQ(kvx::active_listener(engine), nullptr);
    kvx::Object& a = engine.create_object("a");
    kvx::Object& b = engine.create_object("b");
    auto& la = a.add<kvx::AudioListener>();
    auto& lb = b.add<kvx::AudioListener>();
    engine.activate_pending();
    EXPECT_EQ(kvx::active_listener(engine), &la);
    la.set_enabled(false);
    EXPECT_EQ(kvx::active_listener(engine), &lb);
    // Its listener component is still enabled here, so the object's inactive state alone rules it
    // out.
    b.set_active(false);
    EXPECT_EQ(kvx::active_listener(engine), nullptr);
}

TEST_F(AudioSourceTest, MessagesPlayStopAndPlayAClipOnceByName) {
    kvx::AudioClipLibrary clips(&engine.log(), {kvx::default_music_dir()});
    // The message carries only a name, which is looked up in this library; without it the one-shot
    // would have no samples.
    engine.services().audio_clips = &clips;
    source->clip = clip_of("music", 5.0);
    engine.send_message(*object, "Play");
    EXPECT_TRUE(source->is_playing());
    engine.send_message(*object, "PlayOneShot", std::string("voice_fox_1"));
    ASSERT_EQ(source->once_voices().size(), 1u);
    EXPECT_TRUE(source->once_voices()[0].clip.audible());
    engine.send_message(*object, "Stop");
    EXPECT_FALSE(source->is_playing());
    EXPECT_TRUE(source->is_sounding());
}

// Uses a bare engine whose services were never given a clip library. The clip still keeps the
// requested name, and the log line is what tells the cause.
TEST(LoadClip, WithoutALibraryTheClipIsSilentAndSaysSo) {
    kvx::Engine engine;
    const kvx::AudioClip clip = kvx::load_clip(engine, "menu_music.ogg");
    EXPECT_FALSE(clip.audible());
    EXPECT_EQ(clip.name(), "menu_music.ogg");
    EXPECT_TRUE(engine.log().contains("Audio clip menu_music.ogg is silent: no clip library"));
}
