// Decoding the game's clips, and what a missing or broken clip does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/silent_sample_pool.h"
#include "platform/core/log.h"

namespace {

size_t count_lines(const kvx::Log& log, const std::string& part) {
    size_t n = 0;
    for (const auto& line : log.lines())
        if (line.text.find(part) != std::string::npos) ++n;
    return n;
}

class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("kvx3_clips_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string dir() const { return dir_.string(); }

    std::filesystem::path dir_;
};

}  // namespace

TEST(AudioClipDecode, CommittedAssetsDecode) {
    struct Case {
        std::string path;
        double min_seconds;
        double max_seconds;
    };
    const Case cases[] = {
        {kvx::default_music_dir() + "menu_music.ogg", 20.0, 40.0},
        {kvx::default_music_dir() + "season4_music.ogg", 20.0, 40.0},
        {kvx::default_music_dir() + "footsteps.ogg", 0.5, 2.0},
        {kvx::default_music_dir() + "button_tick.wav", 0.01, 0.5},
        {kvx::default_sounds_dir() + "plop.wav", 0.01, 1.5},
        {kvx::default_sounds_dir() + "wink-01.ogg", 0.01, 1.5},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = kvx::decode_audio_file(c.path, &error);
        ASSERT_TRUE(clip) << c.path << ": " << error;
        EXPECT_EQ(clip->channels, 1) << c.path;
        EXPECT_EQ(clip->sample_rate, 22050) << c.path;
        EXPECT_GE(clip->length(), c.min_seconds) << c.path;
        EXPECT_LE(clip->length(), c.max_seconds) << c.path;
        // Not silence: some sample is well away from zero.
        int16_t peak = 0;
        for (int16_t s : clip->samples)
            peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
        EXPECT_GT(peak, 3000) << c.path;
    }
}

TEST(AudioClipDecode, RejectsWhatIsNotSound) {
    const std::string cases[] = {
        "",                     // empty
        "hello, this is text",  // neither format
        "OggS but then nothing that decodes",
        std::string("RIFF\x10\0\0\0WAVEjunk", 16),  // a WAV header with no chunks
    };
    for (const std::string& bytes : cases) {
        std::string error;
        EXPECT_FALSE(kvx::decode_audio_memory(bytes.data(), bytes.size(), &error)) << bytes;
        EXPECT_FALSE(error.empty()) << bytes;
    }
    std::string error;
    EXPECT_FALSE(kvx::decode_audio_file("/nonexistent/clip.ogg", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// What the library reads from a header without decoding matches what decoding gives, for every
// sound the game ships.
TEST(AudioClipDecode, HeaderLengthsMatchTheDecodedSamples) {
    size_t checked = 0;
    for (const std::string& folder : {kvx::default_music_dir(), kvx::default_sounds_dir()}) {
        kvx::Log log;
        kvx::AudioClipLibrary library(&log, {folder});
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            const kvx::AudioClip clip = library.get(name);
            ASSERT_FALSE(clip.decoded()) << name;
            const double from_header = clip.length();
            ASSERT_NE(clip.data(), nullptr) << name;
            EXPECT_DOUBLE_EQ(clip.data()->length(), from_header) << name;
            EXPECT_TRUE(clip.decoded()) << name;
            ++checked;
        }
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_GT(checked, 50u);
}

using AudioClipLibraryTest = ScratchDir;

TEST_F(AudioClipLibraryTest, ClipsAreDecodedAtTheirFirstUseOrAheadOfIt) {
    kvx::Log log;
    kvx::AudioClipLibrary library(&log, {kvx::default_music_dir(), kvx::default_sounds_dir()});
    const kvx::AudioClip music = library.get("menu_music.ogg");
    const kvx::AudioClip effect = library.get("plop.wav");
    // Read, not decoded: the length comes from the header.
    EXPECT_EQ(library.decoded(), 0u);
    EXPECT_TRUE(music.audible());
    EXPECT_GT(music.length(), 20.0);
    EXPECT_FALSE(music.decoded());
    ASSERT_NE(effect.data(), nullptr);  // a first play decodes it
    EXPECT_EQ(library.decoded(), 1u);

    library.get("season1_music.ogg");
    library.decode_ahead();
    library.finish_decoding();
    EXPECT_EQ(library.decoded(), 3u);
    EXPECT_TRUE(music.decoded());
    library.decode_ahead();  // nothing new: nothing to do
    EXPECT_TRUE(log.lines().empty());
}

// A file whose header reads well but whose body does not decode is found out at its first play:
// one warning line then, and silence from there on.
TEST_F(AudioClipLibraryTest, ABodyThatDoesNotDecodeWarnsOnceAtTheFirstPlay) {
    std::ifstream in(kvx::default_music_dir() + "menu_music.ogg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4000u);
    for (size_t i = 100; i < 4000; ++i) bytes[i] = 'x';  // the codebooks, after the first page
    write("damaged.ogg", bytes);
    for (bool ahead : {false, true}) {
        kvx::Log log;
        kvx::AudioClipLibrary library(&log, {dir()});
        const kvx::AudioClip clip = library.get("damaged.ogg");
        EXPECT_TRUE(log.lines().empty());
        if (ahead) {
            library.decode_ahead();
            library.finish_decoding();
            EXPECT_TRUE(log.lines().empty()) << "the worker writes no line";
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(clip.data(), nullptr);
        EXPECT_EQ(count_lines(log, "Audio clip damaged.ogg is silent"), 1u) << ahead;
        EXPECT_FALSE(clip.audible());
        EXPECT_EQ(clip.length(), 0.0);
    }
}

TEST_F(AudioClipLibraryTest, FindsClipsInTheFoldersInOrderAndCachesThem) {
    kvx::Log log;
    kvx::AudioClipLibrary library(&log,
                                  {dir(), kvx::default_music_dir(), kvx::default_sounds_dir()});
    const kvx::AudioClip music = library.get("menu_music.ogg");
    const kvx::AudioClip effect = library.get("plop.wav");
    EXPECT_TRUE(music.audible());
    EXPECT_TRUE(effect.audible());
    EXPECT_EQ(music.name(), "menu_music.ogg");
    // Without an extension either kind is found.
    EXPECT_TRUE(library.get("voice_owl_2").audible());
    EXPECT_TRUE(library.get("button_tick").audible());
    // The same decoded data the second time: decoded once.
    EXPECT_EQ(library.get("menu_music.ogg").data(), music.data());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AudioClipLibraryTest, MissingBrokenOrEscapingNamesWarnOnceAndAreSilent) {
    write("broken.ogg", "OggS definitely not vorbis");
    kvx::Log log;
    kvx::AudioClipLibrary library(&log, {dir()});
    for (const char* name : {"missing.ogg", "broken.ogg", "../outside.ogg", "/etc/passwd"}) {
        for (int i = 0; i < 3; ++i) {
            const kvx::AudioClip clip = library.get(name);
            EXPECT_FALSE(clip.audible()) << name;
            EXPECT_EQ(clip.length(), 0.0) << name;
            EXPECT_EQ(clip.name(), name);
        }
        EXPECT_EQ(count_lines(log, std::string("Audio clip ") + name + " is silent"), 1u) << name;
    }
    for (const auto& line : log.lines()) EXPECT_EQ(line.level, kvx::Log::Level::Warning);
}

namespace {

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// F5: a clip's file edited since it was read is read again, and the clip asked for from then on
// is the new one; a replacement that does not decode is refused with its line, and the old clip
// stays.
TEST_F(AudioClipLibraryTest, ChangedFilesAreReadAgainAndBrokenOnesKeepTheOldClip) {
    const std::string plop = file_bytes(kvx::default_sounds_dir() + "plop.wav");
    const std::string tick = file_bytes(kvx::default_music_dir() + "button_tick.wav");
    std::string damaged = file_bytes(kvx::default_music_dir() + "menu_music.ogg");
    for (size_t i = 100; i < 4000; ++i) damaged[i] = 'x';  // a header that reads, a body that not
    ASSERT_NE(plop.size(), tick.size());
    write("fx.wav", plop);
    kvx::Log log;
    kvx::AudioClipLibrary library(&log, {dir()});
    const kvx::AudioClip before = library.get("fx.wav");
    const double plop_length = before.length();
    EXPECT_FALSE(library.get("later.wav").audible());

    // Unchanged: nothing is read, the same clip is given.
    EXPECT_TRUE(library.reload_changed().empty());
    EXPECT_TRUE(library.get("fx.wav") == before);

    write("fx.wav", tick);
    write("later.wav", plop);  // a clip that was missing has its file now
    EXPECT_TRUE(library.reload_changed().empty());
    const kvx::AudioClip edited = library.get("fx.wav");
    EXPECT_FALSE(edited == before);
    EXPECT_NE(edited.length(), plop_length);
    EXPECT_EQ(before.length(), plop_length) << "a clip given out keeps its samples";
    EXPECT_DOUBLE_EQ(library.get("later.wav").length(), plop_length);

    const std::string path = (dir_ / "fx.wav").string();
    for (const std::string& bad : {std::string("OggS definitely not vorbis"), damaged}) {
        write("fx.wav", bad);
        for (int f5 = 0; f5 < 2; ++f5) {  // still broken at the next F5: said again
            const std::vector<std::string> problems = library.reload_changed();
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_TRUE(problems[0].starts_with(path + ": ")) << problems[0];
            EXPECT_TRUE(library.get("fx.wav") == edited);
        }
    }
    std::filesystem::remove(dir_ / "fx.wav");
    EXPECT_EQ(library.reload_changed(), std::vector<std::string>{path + ": not found"});
    EXPECT_TRUE(library.get("fx.wav") == edited);
}
