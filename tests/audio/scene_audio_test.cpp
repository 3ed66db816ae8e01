// The music and sounds as the game's scenes place them.
#include <gtest/gtest.h>

#include <string>

#include "audio/LevelChooseMusic.h"
#include "audio/audioFootsteps.h"
#include "audio/musicSwitcher.h"
#include "audio/playAudioAtPoint.h"
#include "content/level_file.h"
#include "content/level_scene.h"
#include "game_app.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "progress/progress_keys.h"
#include "support/memory_app.h"

namespace {

// Runs the whole game app without an audio output and checks which clips its scenes put on which
// objects. The tests start the app, press buttons or load a level by number, let frames pass, then
// find objects by name and question their audio sources. Menu music is reached through
// LevelChooseMusic::Instance and level music through musicSwitcher::Instance, so the scene holding
// them must be running first. All tests but the last finish by scanning the engine's log for lines
// about audio.
class SceneAudioTest : public ::testing::Test {
protected:
    // The body of a destructor runs before the members are destroyed, so the engine is shut down
    // while the app is still whole.
    ~SceneAudioTest() override { app.engine().shutdown(); }

    kvx::Object* find(const std::string& name) { return app.engine().find_object(name); }
    // A failed ASSERT leaves only this helper, not the test that called it. The failure is
    // recorded and the test goes on, so later checks may fail in its wake.
    void click(const std::string& name) {
        kvx::Object* o = find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->get<kvx::Button>()->click()) << name;
    }
    // Reads the instance without a check, so call it only while the menu scene is running. A
    // missing source and a stopped one give the same "(nothing)".
    std::string heard() {
        kvx::AudioSource* s = LevelChooseMusic::Instance->Sound1.get();
        return s && s->is_playing() ? s->clip.name() : std::string("(nothing)");
    }
    void no_audio_complaints() {
        // Leaving off the first letter lets one search match both "Audio" and "audio".
        for (const auto& line : app.engine().log().lines())
            EXPECT_TRUE(line.text.find("udio") == std::string::npos &&
                        line.text.find("LevelChooseMusic") == std::string::npos)
                << line.text;
    }

    kvx3::GameApp app{test_support::memory_options()};
};

}  // namespace

// Without an audio output nothing is decoded: a headless start reads its clips' headers only.
TEST_F(SceneAudioTest, AHeadlessGameDecodesNothing) {
    app.store().set_string(keys::GDPR_Accept, "gacc");
    app.start();
    app.seconds(1.0);
    click("Button_Menu_Play");
    app.seconds(1.0);
    app.engine().load_now(1);
    app.seconds(1.0);
    // Guards the next check: a decoded count of 0 would prove nothing had no clips been asked for
    // on the way through menu, level choice and level.
    EXPECT_GT(app.audio_clips().cached(), 8u);
    EXPECT_EQ(app.audio_clips().decoded(), 0u);
    no_audio_complaints();
}

TEST_F(SceneAudioTest, MenuMusicFollowsTheLevelChoicePages) {
    app.store().set_string(keys::GDPR_Accept, "gacc");  // no consent panel over the menu
    app.start();
    ASSERT_TRUE(LevelChooseMusic::Instance);
    LevelChooseMusic& music = *LevelChooseMusic::Instance;
    EXPECT_TRUE(music.Season1) << "selected on the menu's first frame";
    EXPECT_EQ(heard(), "menu_music.ogg") << "the scene's own clip until the first cross-fade";
    ASSERT_NE(find("MainCamera")->get<kvx::AudioListener>(), nullptr);

    click("Button_Menu_Play");
    // One second lets the cross-fade to the new page's clip finish before the clip name is read.
    app.seconds(1.0);
    EXPECT_EQ(heard(), "season1_music.ogg");
    click("Button_Season1_Next");
    app.seconds(1.0);
    EXPECT_EQ(heard(), "season2_music.ogg");
    click("Button_Season2_Next");
    app.seconds(1.0);
    EXPECT_EQ(heard(), "season3_music.ogg");
    click("Button_Season3_Next");
    app.seconds(1.0);
    EXPECT_EQ(heard(), "season4_music.ogg");
    // Going back must choose the music by page as well, so season 3 is heard a second time, now
    // reached from the other side.
    click("Button_Season4_Previous");
    app.seconds(1.0);
    EXPECT_EQ(heard(), "season3_music.ogg");
    EXPECT_TRUE(music.Season3);
    click("Button_LevelChoose_Back");
    app.seconds(1.0);
    EXPECT_EQ(heard(), "menu_music.ogg");
    // Six page changes have faded the music by now, and the volume must be back at full and not
    // left part way.
    EXPECT_EQ(music.Sound1->volume, 1.0f);

    // The button sounds are in the scene, ready for controls to bind.
    ASSERT_NE(find("menuSounds"), nullptr);
    ASSERT_NE(find("menuSoundController"), nullptr);
    app.engine().send_message(*find("menuSounds"), "Audio_Purchased");
    // The message plays its sound as a one-shot, which shows up as one entry in once_voices.
    EXPECT_EQ(find("menuSounds")->get<kvx::AudioSource>()->once_voices().size(), 1u);
    no_audio_complaints();
}

TEST_F(SceneAudioTest, ALevelHasMusicVoicesFootstepsAndItsSoundTriggers) {
    app.start();
    ASSERT_TRUE(app.engine().load_now(7));  // level7_s01: a bird and a far explosion
    app.frames(3);
    ASSERT_TRUE(musicSwitcher::Instance);
    musicSwitcher& sw = *musicSwitcher::Instance;
    // The two fields differ in kind: audioSourceVoices is a source itself, while audioSourceMusic
    // is an object whose source has to be fetched.
    ASSERT_TRUE(sw.audioSourceVoices);
    ASSERT_TRUE(sw.audioSourceMusic);
    kvx::AudioSource* music = sw.audioSourceMusic->get<kvx::AudioSource>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->is_playing());
    EXPECT_EQ(music->clip.name(), "level_music.ogg");
    EXPECT_TRUE(music->clip.audible());
    EXPECT_TRUE(sw.audioSourceVoices->is_playing());
    EXPECT_TRUE(sw.audioSourceVoices->clip.audible());

    // The time-out silences both; the continue reward brings both back.
    sw.StopVoices();
    sw.StopMusic();
    // Both are checked after both stops and again after both starts, so a call that acted on the
    // wrong source or undid the other would show.
    EXPECT_FALSE(music->is_playing());
    EXPECT_FALSE(sw.audioSourceVoices->is_playing());
    sw.PlayVoices();
    sw.PlayMusic();
    EXPECT_TRUE(music->is_playing());
    EXPECT_TRUE(sw.audioSourceVoices->is_playing());

    kvx::Object* steps = find("audioFootsteps");
    ASSERT_NE(steps, nullptr);
    ASSERT_NE(steps->get<audioFootsteps>(), nullptr);
    EXPECT_TRUE(steps->get<audioFootsteps>()->footsteps.audible());
    // Sent by name, so this also proves that the handler is bound to the object and not just that
    // the clip is there.
    app.engine().send_message(*steps, "AudioFootsteps");
    EXPECT_TRUE(steps->get<kvx::AudioSource>()->is_playing());

    // A sound trigger needs its script, an audible clip and a collider marked as a trigger, so all
    // three are checked on each object.
    for (const char* name : {"playAudioBird", "Audio Source_dynamiteDistance"}) {
        kvx::Object* t = find(name);
        ASSERT_NE(t, nullptr) << name;
        ASSERT_NE(t->get<playAudioAtPoint>(), nullptr) << name;
        EXPECT_TRUE(t->get<playAudioAtPoint>()->clip.audible()) << name;
        ASSERT_NE(t->get<kvx::Collider>(), nullptr) << name;
        EXPECT_TRUE(t->get<kvx::Collider>()->is_trigger) << name;
    }
    EXPECT_NE(find("MainCamera")->get<kvx::AudioListener>(), nullptr);

    // The chosen character's voices reach a source on the spawner's object.
    kvx::Behaviour* spawner = app.engine().find_behaviour("instCharacterK3");
    ASSERT_NE(spawner, nullptr);
    kvx::AudioSource* voice = spawner->object().get<kvx::AudioSource>();
    ASSERT_NE(voice, nullptr);
    // The payload names the voice to play. The size check after it must stop the test on failure,
    // because element 0 is read next.
    app.engine().send_message(spawner->object(), "PlayOneShot", std::string("voice_fox_2"));
    ASSERT_EQ(voice->once_voices().size(), 1u);
    EXPECT_TRUE(voice->once_voices()[0].clip.audible());
    no_audio_complaints();
}

TEST_F(SceneAudioTest, TheCemeteryLevelsHaveTheirOwnMusic) {
    app.start();
    ASSERT_TRUE(app.engine().load_now(25));  // level1_s04: the horror gate
    app.frames(2);
    ASSERT_TRUE(musicSwitcher::Instance);
    // Level 7 has level_music.ogg in this same place, so the name tells the two kinds of level
    // apart.
    EXPECT_EQ(musicSwitcher::Instance->audioSourceMusic->get<kvx::AudioSource>()->clip.name(),
              "level_music_cemetery.ogg");
    ASSERT_NE(find("playAudioHorrorGate"), nullptr);
    no_audio_complaints();
}

// The distant bird and gate sound from over their own maze, not from a point far outside it.
TEST_F(SceneAudioTest, TheBirdAndTheGateSoundFromWithinTheirLevel) {
    struct Case {
        int level;
        const char* trigger;
    };
    for (const Case c : {Case{7, "playAudioBird"}, Case{25, "playAudioHorrorGate"}}) {
        // Adds the trigger's name to any failure in this round, since both rounds share the same
        // lines.
        SCOPED_TRACE(c.trigger);
        app.start();
        ASSERT_TRUE(app.engine().load_now(c.level));
        app.frames(2);
        kvx::Object* t = find(c.trigger);
        ASSERT_NE(t, nullptr);
        const playAudioAtPoint& p = *t->get<playAudioAtPoint>();
        // One script serves both triggers and keeps a separate point for each, so the field to
        // test depends on the trigger.
        const kvx::Vec3 at =
            std::string(c.trigger) == "playAudioBird" ? p.birdPoint : p.horrorGatePoint;
        // The file is found through the active scene's name, so the limits come from the very
        // level that was loaded.
        const content::LevelFileResult file = content::load_level_file(
            content::default_levels_dir() + app.engine().active_scene_name() + ".lvl");
        ASSERT_TRUE(file) << file.error;
        const content::LevelFile& level = *file.level;
        EXPECT_GE(at.x, 0.0f);
        // The maze spans from 0 to cell size times columns along x, and likewise with rows along
        // z. With 10 columns of size 4, x could be at most 40.
        EXPECT_LE(at.x, level.cell_size * static_cast<float>(level.columns));
        EXPECT_GE(at.z, 0.0f);
        EXPECT_LE(at.z, level.cell_size * static_cast<float>(level.rows));
        EXPECT_GT(at.y, 0.0f);
        // Up to 10 units above the wall tops is allowed, so a sound may come from overhead but not
        // from far up.
        EXPECT_LT(at.y, level.wall_height + 10.0f);
        // Played, the one-shot stands there.
        app.engine().dispatch_trigger(*t, kvx::TriggerContact{{}, {}, "Player"}, true);
        kvx::Object* shot = find("One shot audio");
        ASSERT_NE(shot, nullptr);
        // Compared exactly, since the point should be handed on as it is with no arithmetic in
        // between.
        EXPECT_EQ(shot->position(), at);
    }
}
