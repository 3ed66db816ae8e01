#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

class Log;

// Decoded sound: interleaved signed 16-bit samples.
struct ClipData {
    int sample_rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
    double length() const {
        return sample_rate > 0 ? static_cast<double>(frames()) / sample_rate : 0.0;
    }
};

// A sound by name. Copies share the decoded data; a clip whose file is missing or unreadable keeps
// its name, has no data and lasts 0 seconds (it plays silence).
class AudioClip {
public:
    AudioClip() = default;
    AudioClip(std::string name, std::shared_ptr<const ClipData> data)
        : name_(std::move(name)), data_(std::move(data)) {}

    const std::string& name() const { return name_; }
    const ClipData* data() const { return data_.get(); }
    const std::shared_ptr<const ClipData>& shared_data() const { return data_; }
    double length() const { return data_ ? data_->length() : 0.0; }
    // Something to hear: decoded samples of non-zero length.
    bool audible() const { return data_ && data_->frames() > 0; }
    // No clip at all (not even a name).
    bool none() const { return name_.empty() && !data_; }

    friend bool operator==(const AudioClip& a, const AudioClip& b) {
        return a.name_ == b.name_ && a.data_ == b.data_;
    }

private:
    std::string name_;
    std::shared_ptr<const ClipData> data_;
};

// Decodes a WAV (any format SDL reads, converted to 16-bit) or an Ogg Vorbis file, chosen by the
// file's first bytes. Nothing and a reason when the file cannot be read or decoded.
std::optional<ClipData> decode_audio_file(const std::string& path, std::string* error);
std::optional<ClipData> decode_audio_memory(const void* bytes, size_t size, std::string* error);

// The game's music folder in the source tree ("<assets>/music/").
std::string default_music_dir();

// Clips by file name ("menu_music.ogg"), looked for in each folder in turn and decoded once.
// A name that cannot be found or decoded gives one warning line and a silent clip; asking again
// gives the same silent clip without a new line. Names are relative paths inside the folders.
class AudioClipLibrary {
public:
    AudioClipLibrary(Log* log, std::vector<std::string> folders);

    AudioClip get(std::string_view name);
    size_t cached() const { return clips_.size(); }
    const std::vector<std::string>& folders() const { return folders_; }

private:
    Log* log_;
    std::vector<std::string> folders_;
    std::map<std::string, AudioClip, std::less<>> clips_;
};

}  // namespace kvx
