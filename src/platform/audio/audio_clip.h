#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/file_stamp.h"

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

// A sound file read but not decoded yet: its bytes and what its header says. The samples are
// decoded once, by whoever asks first (the main thread at a first play, or the library's
// decode-ahead worker); the bytes go once they are decoded.
class ClipFile {
public:
    // Reads the file and its header. Nothing and a reason when it is not a sound this can decode.
    static std::shared_ptr<ClipFile> open(const std::string& path, std::string* error);

    size_t frames() const { return failed_ ? 0 : frames_; }
    int sample_rate() const { return sample_rate_; }
    double length() const {
        return sample_rate_ > 0 ? static_cast<double>(frames()) / sample_rate_ : 0.0;
    }
    bool decoded() const;
    // Decodes now if nobody has (any thread). False when the samples cannot be decoded.
    bool decode();
    // The samples (decoded here if need be); nothing when they cannot be decoded, which the
    // main thread reports once as the clip's warning line through `log`.
    std::shared_ptr<const ClipData> data(Log* log, std::string_view name);
    // Why decode() failed (empty while it has not).
    std::string failure() const;

private:
    ClipFile(std::vector<unsigned char> bytes, size_t frames, int sample_rate);

    mutable std::mutex mutex_;
    std::vector<unsigned char> bytes_;
    std::shared_ptr<const ClipData> data_;
    std::string failure_;
    bool reported_ = false;
    std::atomic<bool> failed_{false};
    const size_t frames_;
    const int sample_rate_;
};

// A sound by name. Copies share the samples; a clip whose file is missing or unreadable keeps
// its name, has no data and lasts 0 seconds (it plays silence). A clip from a file knows its
// length from the header and is decoded when its samples are first asked for.
class AudioClip {
public:
    AudioClip() = default;
    AudioClip(std::string name, std::shared_ptr<const ClipData> data)
        : name_(std::move(name)), data_(std::move(data)) {}
    AudioClip(std::string name, std::shared_ptr<ClipFile> file, Log* log)
        : name_(std::move(name)), file_(std::move(file)), log_(log) {}

    const std::string& name() const { return name_; }
    // The samples, decoding them now if they are not yet (main thread).
    const ClipData* data() const { return shared_data().get(); }
    std::shared_ptr<const ClipData> shared_data() const {
        return file_ ? file_->data(log_, name_) : data_;
    }
    double length() const { return file_ ? file_->length() : data_ ? data_->length() : 0.0; }
    // Something to hear: samples of non-zero length.
    bool audible() const { return file_ ? file_->frames() > 0 : data_ && data_->frames() > 0; }
    // The samples are in memory (nothing is decoded by asking this).
    bool decoded() const { return file_ ? file_->decoded() : static_cast<bool>(data_); }
    // No clip at all (not even a name).
    bool none() const { return name_.empty() && !data_ && !file_; }

    friend bool operator==(const AudioClip& a, const AudioClip& b) {
        return a.name_ == b.name_ && a.data_ == b.data_ && a.file_ == b.file_;
    }

private:
    std::string name_;
    std::shared_ptr<const ClipData> data_;
    std::shared_ptr<ClipFile> file_;
    Log* log_ = nullptr;
};

// Decodes a WAV (any format SDL reads, converted to 16-bit) or an Ogg Vorbis file, chosen by the
// file's first bytes. Nothing and a reason when the file cannot be read or decoded.
std::optional<ClipData> decode_audio_file(const std::string& path, std::string* error);
std::optional<ClipData> decode_audio_memory(const void* bytes, size_t size, std::string* error);

// The built-in tree's music folder, with the trailing slash.
std::string default_music_dir();

// Clips by file name ("menu_music.ogg"), looked for in each folder in turn and read once; the
// samples are decoded at the first play, or ahead of it by decode_ahead(). A name that cannot be
// found or read gives one warning line and a silent clip; asking again gives the same silent
// clip without a new line. Names are relative paths inside the folders.
class AudioClipLibrary {
public:
    AudioClipLibrary(Log* log, std::vector<std::string> folders);
    ~AudioClipLibrary();
    AudioClipLibrary(const AudioClipLibrary&) = delete;
    AudioClipLibrary& operator=(const AudioClipLibrary&) = delete;

    AudioClip get(std::string_view name);
    size_t cached() const { return clips_.size(); }
    // How many of them have their samples in memory.
    size_t decoded() const;
    const std::vector<std::string>& folders() const { return folders_; }

    // Hands every clip given out since the last call to a worker thread that decodes it, so that
    // a first play finds its samples ready. Called once a scene is built, by whatever will play
    // them (a game without audio output never decodes).
    void decode_ahead();
    // Waits until the worker has nothing left (tests, benchmarks).
    void finish_decoding();

    // Reads again the clips whose files changed since they were read (size or time), and the
    // ones not found before that have a file now; a later get() gives the new clip, while the
    // copies already given out keep the old samples. Each is decoded before it replaces
    // anything: one that is gone or does not decode keeps its previous clip and gives its line
    // ("PATH: problem"), and is tried again at the next call.
    std::vector<std::string> reload_changed();

private:
    struct Held {
        AudioClip clip;
        WatchedFile file;  // no path: not found
    };
    // Where a name's file is: its path, or empty with the reason.
    std::string find(std::string_view name, std::string& reason) const;
    void work();

    Log* log_;
    std::vector<std::string> folders_;
    std::map<std::string, Held, std::less<>> clips_;
    std::vector<std::shared_ptr<ClipFile>> fresh_;  // given out, not yet handed to the worker

    std::mutex queue_mutex_;
    std::condition_variable queue_changed_;
    std::deque<std::shared_ptr<ClipFile>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace kvx
