// The fourteen effect files ship with the game: present, well-formed, small and short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AndroidNativeSound.h"
#include "platform/audio/silent_sample_pool.h"

namespace {

// Reads the shipped effect files as raw bytes and checks their headers by hand, without a decoder.
// The list of effects gives the names, and the extension picks the WAV or the Vorbis check, both
// built on the small byte readers. A file that cannot be opened reads as empty, which the test
// rejects before looking at any header. A second test has the silent pool find the same names.
std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lowest byte first: 0x22 0x56 0 0 gives 0x5622, which is 22050. The top byte is widened before
// its shift to keep it out of an int's sign bit. The caller must make sure that four bytes are
// there.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

bool has(const std::vector<uint8_t>& b, size_t at, std::string_view text) {
    return b.size() >= at + text.size() && std::equal(text.begin(), text.end(), b.begin() + at);
}

// Mono 22050 Hz PCM; returns the length in seconds (or -1 when the file is not such a WAV).
double wav_seconds(const std::vector<uint8_t>& b) {
    if (!has(b, 0, "RIFF") || !has(b, 8, "WAVE")) return -1;
    size_t at = 12;
    uint32_t byte_rate = 0;
    while (at + 8 <= b.size()) {
        const uint32_t size = le32(b, at + 4);
        if (has(b, at, "fmt ") && at + 8 + 16 <= b.size()) {
            if (le16(b, at + 8) != 1 || le16(b, at + 10) != 1 || le32(b, at + 12) != 22050)
                return -1;
            byte_rate = le32(b, at + 16);
        } else if (has(b, at, "data")) {
            // A data chunk ahead of the format chunk leaves byte_rate at 0, so this also prevents
            // a division by zero.
            if (byte_rate == 0 || size == 0 || at + 8 + size > b.size()) return -1;
            return static_cast<double>(size) / byte_rate;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return -1;
}

// The first Ogg page holds the Vorbis identification header: channels and sample rate.
bool vorbis_mono_22050(const std::vector<uint8_t>& b) {
    // 58 bytes is a 27-byte page header, a one-entry segment table and the 30-byte identification
    // packet.
    if (!has(b, 0, "OggS") || b.size() < 58) return false;
    const size_t segments = b[26];
    const size_t packet = 27 + segments;
    if (!has(b, packet, "\x01vorbis")) return false;
    return b[packet + 11] == 1 && le32(b, packet + 12) == 22050;
}

TEST(SoundAssets, EveryEffectFileIsPresentAndWellFormed) {
    for (const auto& effect : AndroidNativeSound::Effects()) {
        const std::string name(effect.file);
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = read_file(kvx::default_sounds_dir() + name);
        ASSERT_FALSE(bytes.empty());
        EXPECT_LT(bytes.size(), 64u * 1024u);
        if (name.ends_with(".wav")) {
            const double seconds = wav_seconds(bytes);
            // Also catches a malformed file, for which the length is -1.
            EXPECT_GT(seconds, 0.0);
            EXPECT_LT(seconds, 1.5);
        } else {
            ASSERT_TRUE(name.ends_with(".ogg"));
            EXPECT_TRUE(vorbis_mono_22050(bytes));
        }
    }
}

TEST(SoundAssets, TheSilentPoolFindsThemAll) {
    kvx::SilentSamplePool pool;
    pool.make_pool(16);
    for (const auto& effect : AndroidNativeSound::Effects())
        EXPECT_TRUE(pool.file_found(pool.load(effect.file, false))) << effect.file;
}

}  // namespace
