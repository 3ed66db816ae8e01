// The OpenAL path on openal-soft's null output (no sound card needed): the effects pool, the
// mirror of the scene's sources, and falling back to silence when there is no device.
#include <AL/al.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_app.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/openal_device.h"
#include "platform/audio/openal_output.h"
#include "platform/audio/openal_sample_pool.h"
#include "platform/audio/silent_sample_pool.h"
#include "platform/core/engine.h"
#include "support/memory_app.h"

namespace {

// Chosen before the library reads its settings (at its first call); this program never sounds.
const bool kNullOutput = [] {
    setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}();

size_t count_lines(const kvx::Log& log, const std::string& text) {
    size_t n = 0;
    for (const auto& line : log.lines()) n += line.text == text;
    return n;
}

class OpenAlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kNullOutput);
        device = kvx::OpenAlDevice::open(log);
        ASSERT_TRUE(device) << "openal-soft's null output should always open";
    }

    kvx::Log log;
    std::unique_ptr<kvx::OpenAlDevice> device;
};

}  // namespace

TEST(OpenAlDeviceMissing, NoDeviceIsOneInfoLineAndNothingElse) {
    kvx::Log log;
    EXPECT_EQ(kvx::OpenAlDevice::open(log, "no such audio device"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, kvx::Log::Level::Info);
    EXPECT_EQ(log.lines()[0].text, "No audio device: the game plays without sound");
}

TEST(OpenAlDeviceMissing, AWindowedGameWithoutADeviceFallsBackToTheSilentPool) {
    kvx3::AppOptions options = test_support::memory_options();
    options.headless = false;
    options.audio_device = "no such audio device";
    kvx3::GameApp app(options);
    app.start();
    app.frames(3);
    EXPECT_EQ(app.audio_device(), nullptr);
    EXPECT_EQ(app.audio_output(), nullptr);
    EXPECT_EQ(&app.active_sample_pool(), &app.sample_pool());
    EXPECT_EQ(app.engine().services().sample_pool, &app.sample_pool());
    EXPECT_EQ(count_lines(app.engine().log(), "No audio device: the game plays without sound"), 1u);
    EXPECT_TRUE(app.sample_pool().pool_exists()) << "the effects still run, silently";
}

TEST_F(OpenAlTest, WindowedGamePlaysThroughOpenAl) {
    device.reset();  // the app opens its own
    kvx3::AppOptions options = test_support::memory_options();
    options.headless = false;
    kvx3::GameApp app(options);
    ASSERT_NE(app.audio_device(), nullptr);
    app.start();
    app.frames(2);
    auto* pool = dynamic_cast<kvx::OpenAlSamplePool*>(app.engine().services().sample_pool);
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->pool_exists());
    EXPECT_EQ(pool->max_streams(), 16);
    // The menu music is heard.
    ASSERT_NE(app.audio_output(), nullptr);
    auto music_state = [&] {
        for (const auto& v : app.audio_output()->voices())
            if (v.looping) return v.playing ? std::string("playing") : v.paused ? "paused" : "?";
        return std::string("none");
    };
    EXPECT_EQ(music_state(), "playing");
    // The scene's other clips are decoded ahead of their first play.
    app.audio_clips().finish_decoding();
    EXPECT_GT(app.audio_clips().cached(), 1u);
    EXPECT_EQ(app.audio_clips().decoded(), app.audio_clips().cached());
    // A loop that steps the engine itself (as the window does) is heard too, and the engine's
    // pause signal pauses it.
    app.engine().frame(0.02);
    app.engine().application_pause(true);
    EXPECT_EQ(music_state(), "paused");
    app.engine().frame(0.02);
    app.engine().application_pause(false);
    app.engine().frame(0.02);
    EXPECT_EQ(music_state(), "playing");
    // Back to the menu: the output is still there.
    ASSERT_TRUE(app.engine().load_now(0));
    app.frames(2);
    EXPECT_EQ(music_state(), "playing");
}

TEST_F(OpenAlTest, PoolLoadsPlaysStealsAndReleases) {
    kvx::OpenAlSamplePool pool(*device, &log, kvx::default_sounds_dir());
    EXPECT_FALSE(pool.present(false));
    EXPECT_EQ(pool.load("plop.wav", false), 0) << "no pool, no load";
    pool.make_pool(2);
    EXPECT_TRUE(pool.present(false));
    const int plop = pool.load("plop.wav", false);
    const int wink = pool.load("wink-01.ogg", false);
    const int missing = pool.load("not-there.ogg", false);
    EXPECT_GT(plop, 0);
    EXPECT_GT(wink, 0);
    EXPECT_GT(missing, 0) << "a missing file still gets a handle";
    EXPECT_EQ(count_lines(log, "Sound file not found: not-there.ogg"), 1u);
    EXPECT_EQ(pool.play(missing, 1.0f, -1.0f, 1, 0, 1.0f), 0);

    // Loop for ever so the streams are still live when looked at.
    const int a = pool.play(plop, 1.0f, -1.0f, 1, -1, 1.0f);
    const int b = pool.play(wink, 0.2f, 1.0f, 2, -1, 1.5f);
    EXPECT_TRUE(pool.is_live(a));
    EXPECT_TRUE(pool.is_live(b));
    // Full: a lower priority is refused, an equal one takes the lowest (oldest) stream.
    EXPECT_EQ(pool.play(plop, 1.0f, -1.0f, 0, -1, 1.0f), 0);
    const int c = pool.play(plop, 1.0f, -1.0f, 1, -1, 1.0f);
    EXPECT_GT(c, 0);
    EXPECT_FALSE(pool.is_live(a));
    EXPECT_TRUE(pool.is_live(b));
    pool.stop(b);
    EXPECT_FALSE(pool.is_live(b));
    EXPECT_EQ(pool.live_stream_count(), 1);
    pool.unload(plop);
    EXPECT_FALSE(pool.is_live(c)) << "unloading a file stops its streams";
    EXPECT_EQ(pool.play(plop, 1.0f, -1.0f, 1, 0, 1.0f), 0);

    pool.release_pool();
    EXPECT_FALSE(pool.present(false));
    EXPECT_EQ(pool.play(wink, 1.0f, -1.0f, 1, 0, 1.0f), 0);
}

TEST_F(OpenAlTest, OutputMirrorsTheSources) {
    kvx::Engine engine;
    kvx::AudioClipLibrary clips(&engine.log(), {kvx::default_music_dir()});
    engine.services().audio_clips = &clips;
    kvx::Object& ear = engine.create_object("MainCamera");
    ear.set_position({10.0f, 0.0f, 0.0f});
    ear.add<kvx::AudioListener>();
    kvx::Object& speaker = engine.create_object("speaker");
    speaker.set_position({10.0f, 0.0f, 5.0f});  // 5 m ahead of the listener
    kvx::AudioSource& source = speaker.add<kvx::AudioSource>();
    source.clip = kvx::load_clip(engine, "level_music.ogg");
    source.loop = true;
    source.volume = 0.5f;
    source.spatial = true;
    engine.activate_pending();
    kvx::OpenAlAudioOutput output(*device);

    source.play();
    engine.frame(0.02);
    output.update(engine);
    auto voices = output.voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_TRUE(voices[0].playing);
    EXPECT_TRUE(voices[0].looping);
    EXPECT_FLOAT_EQ(voices[0].gain, 0.5f);
    EXPECT_FLOAT_EQ(voices[0].position.z, -5.0f) << "ahead is -z for OpenAL";
    EXPECT_FLOAT_EQ(voices[0].position.x, 0.0f);

    // The listener volume scales every source (the settings' sound switch).
    engine.listener_volume = 0.0f;
    output.update(engine);
    EXPECT_FLOAT_EQ(output.voices()[0].gain, 0.0f);
    engine.listener_volume = 1.0f;

    // Losing focus pauses, coming back resumes.
    engine.application_pause(true);
    output.update(engine);
    EXPECT_TRUE(output.voices()[0].paused);
    engine.application_pause(false);
    output.update(engine);
    EXPECT_TRUE(output.voices()[0].playing);

    // A one-shot adds a voice; stopping, disabling or removing the source silences it.
    source.play_once(kvx::load_clip(engine, "button_tick.wav"));
    output.update(engine);
    EXPECT_EQ(output.voices().size(), 2u);
    source.set_enabled(false);
    output.update(engine);
    EXPECT_TRUE(output.voices().empty());
    source.set_enabled(true);
    source.play();
    output.update(engine);
    EXPECT_EQ(output.voices().size(), 1u);
    engine.destroy(speaker);
    engine.frame(0.02);
    output.update(engine);
    EXPECT_TRUE(output.voices().empty());
}

TEST_F(OpenAlTest, WithoutAListenerNothingIsHeard) {
    kvx::Engine engine;
    kvx::AudioClipLibrary clips(&engine.log(), {kvx::default_music_dir()});
    engine.services().audio_clips = &clips;
    kvx::AudioSource& source = engine.create_object("speaker").add<kvx::AudioSource>();
    source.clip = kvx::load_clip(engine, "menu_music.ogg");
    engine.activate_pending();
    source.play();
    kvx::OpenAlAudioOutput output(*device);
    output.update(engine);
    EXPECT_TRUE(output.voices().empty());
    EXPECT_TRUE(source.is_playing()) << "the source's own state goes on";
}

namespace {

// The byte size of the samples the one playing source of the pool sounds (0: none plays).
int playing_bytes() {
    int bytes = 0, playing = 0;
    for (ALuint s = 1; s < 256; ++s) {
        if (!alIsSource(s)) continue;
        ALint state = 0, buffer = 0;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) continue;
        alGetSourcei(s, AL_BUFFER, &buffer);
        ALint size = 0;
        alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
        bytes = size;
        ++playing;
    }
    return playing == 1 ? bytes : 0;
}

}  // namespace

// F5: an effect whose file changed plays its new samples under the same handle; an unchanged one
// is left sounding, a broken replacement is refused with its line and the old samples stay.
TEST_F(OpenAlTest, PoolReadsChangedFilesAgainUnderTheSameHandle) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("kvx3_pool_reload_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto copy = [&](const std::string& from) {
        std::filesystem::copy_file(kvx::default_sounds_dir() + from, dir / "fx.wav",
                                   std::filesystem::copy_options::overwrite_existing);
    };
    copy("plop.wav");
    kvx::OpenAlSamplePool pool(*device, &log, dir.string());
    pool.make_pool(4);
    const int fx = pool.load("fx.wav", false);
    int stream = pool.play(fx, 1.0f, -1.0f, 1, -1, 1.0f);
    const int plop_bytes = playing_bytes();
    ASSERT_GT(plop_bytes, 0);

    EXPECT_TRUE(pool.reload_changed().empty());
    EXPECT_TRUE(pool.is_live(stream)) << "an unchanged file was read again";

    copy("pickup.wav");
    EXPECT_TRUE(pool.reload_changed().empty());
    EXPECT_FALSE(pool.is_live(stream)) << "the old samples went on sounding";
    stream = pool.play(fx, 1.0f, -1.0f, 1, -1, 1.0f);
    const int pickup_bytes = playing_bytes();
    EXPECT_GT(pickup_bytes, 0);
    EXPECT_NE(pickup_bytes, plop_bytes);

    std::ofstream(dir / "fx.wav", std::ios::binary | std::ios::trunc) << "RIFF....WAVE broken";
    EXPECT_EQ(pool.reload_changed().size(), 1u);
    EXPECT_TRUE(pool.is_live(stream));
    EXPECT_EQ(playing_bytes(), pickup_bytes);
    const std::vector<std::string> again = pool.reload_changed();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0].starts_with((dir / "fx.wav").string() + ": ")) << again[0];
    pool.release_pool();
    std::filesystem::remove_all(dir);
}
