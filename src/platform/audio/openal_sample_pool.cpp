/*
 * Plays short effects through a fixed set of OpenAL sources that do_make_pool creates up front.
 * do_load turns a file into a buffer under a handle, and do_play puts that buffer on a free source
 * and adds an entry to streams_. A source counts as free when no entry in streams_ names it, so
 * that list must be brought up to date with what OpenAL has finished before anything is counted.
 * Several streams can share one buffer, so the streams using it are halted before it is deleted.
 */
#include "platform/audio/openal_sample_pool.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/audio/audio_clip.h"
#include "platform/audio/openal_device.h"
#include "platform/core/log.h"

namespace kvx {

namespace {

// The device pools this stands in for take rates from half to double speed.
constexpr float kMinRate = 0.5f;
constexpr float kMaxRate = 2.0f;
// Caps the sources made, however many the caller asks for.
constexpr int kMostStreams = 32;

}  // namespace

OpenAlSamplePool::OpenAlSamplePool(OpenAlDevice& device, Log* log, std::string sounds_dir,
                                   std::string data_dir)
    : SamplePool(log),
      device_(device),
      sounds_dir_(std::move(sounds_dir)),
      data_dir_(std::move(data_dir)) {}

// The release happens here because the base destructor runs when this part of the object is
// already gone.
OpenAlSamplePool::~OpenAlSamplePool() {
    do_release_pool();
}

void OpenAlSamplePool::do_make_pool(int max_streams) {
    do_release_pool();  // a second pool replaces the first
    // A request for 0 gives 1 stream and one for 100 gives 32.
    const int n = std::clamp(max_streams, 1, kMostStreams);
    // Clears an error left by earlier calls, which the check in the loop would otherwise take for
    // a failed alGenSources.
    alGetError();
    for (int i = 0; i < n; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        // When the device gives no more sources the pool keeps those it has. With none at all,
        // do_play returns 0 for everything.
        if (alGetError() != AL_NO_ERROR) break;
        // Listener-relative and without distance rolloff, so the position set in do_play only pans
        // and does not change the volume.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        sources_.push_back(s);
    }
    if (static_cast<int>(sources_.size()) < n && log())
        log()->warning("The audio device gave " + std::to_string(sources_.size()) + " of " +
                       std::to_string(n) + " sound effect streams");
    pool_ = true;
}

SamplePool::Loaded OpenAlSamplePool::do_load(std::string_view file_name, bool from_data_folder) {
    if (!pool_) return {};
    File file;
    const std::string& folder = from_data_folder ? data_dir_ : sounds_dir_;
    // With no folder, or a name resolve_sample_path refuses, the entry keeps an empty watch and
    // buffer 0.
    if (auto path = folder.empty() ? std::nullopt : resolve_sample_path(folder, file_name)) {
        file.watched = WatchedFile(*path);
        std::string why;
        if (auto data = decode_audio_file(*path, &why)) {
            file.buffer = device_.make_buffer(*data);
        }
    }
    // A file that failed to load still takes a handle, so reload_changed can give it a buffer
    // later. The counter is not reset with the pool, so a handle from an earlier pool does not
    // match a new file.
    const int handle = next_file_++;
    files_.emplace(handle, file);
    return {handle, file.buffer != 0};
}

std::vector<std::string> OpenAlSamplePool::reload_changed() {
    std::vector<std::string> problems;
    for (auto& [handle, file] : files_) {
        const std::optional<FileStamp> now = file.watched.changed();
        if (!now) continue;
        std::string why = "not found";
        const std::optional<ClipData> data =
            now->exists ? decode_audio_file(file.watched.path, &why) : std::nullopt;
        // The new buffer is made before the old one is touched, so a failure leaves the previous
        // sound playable.
        const unsigned buffer = data ? device_.make_buffer(*data) : 0;
        if (!buffer) {
            // A sound that was missing and still is has nothing to keep or to say.
            if (file.buffer || now->exists)
                problems.push_back(file.watched.path + ": " +
                                   (why.empty() ? "no sound in it" : why));
            continue;
        }
        // The streams still sounding the old samples stop with them.
        std::erase_if(streams_, [&, handle = handle](const Stream& s) {
            if (s.file != handle) return false;
            halt(s);
            return true;
        });
        // OpenAL refuses to delete a buffer still attached to a source, hence the halts before
        // this.
        OpenAlDevice::delete_buffer(file.buffer);
        file.buffer = buffer;
        file.watched.stamp = *now;
    }
    return problems;
}

// Drops the streams OpenAL has finished. Paused ones are kept, or their sources would be handed
// out again before they resume. The buffer is detached because once the entry is gone, do_unload
// can no longer find this source to release it.
void OpenAlSamplePool::forget_finished() {
    std::erase_if(streams_, [](const Stream& s) {
        ALint state = 0;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || state == AL_PAUSED) return false;
        alSourcei(s.source, AL_BUFFER, 0);
        return true;
    });
}

// Stops before detaching, as OpenAL does not let the buffer of a playing or paused source be
// changed. The entry in streams_ stays, and the caller removes it.
void OpenAlSamplePool::halt(const Stream& stream) {
    alSourceStop(stream.source);
    alSourcei(stream.source, AL_BUFFER, 0);
}

int OpenAlSamplePool::do_play(int file, float left, float right, int priority, int loop,
                              float rate) {
    if (!pool_ || sources_.empty()) return 0;
    auto it = files_.find(file);
    if (it == files_.end() || it->second.buffer == 0) return 0;
    // Finished streams go first, so that a live one is not cut off while a source is idle.
    forget_finished();
    if (streams_.size() >= sources_.size()) {
        // min_element returns the first of equals and streams_ runs oldest first. With priorities
        // 2, 1, 1 in a full pool, a new play of priority 1 replaces the older 1, and one of
        // priority 0 is turned down.
        auto lowest = std::min_element(
            streams_.begin(), streams_.end(),
            [](const Stream& a, const Stream& b) { return a.priority < b.priority; });
        if (priority < lowest->priority) return 0;
        halt(*lowest);
        streams_.erase(lowest);
    }
    unsigned source = 0;
    // Takes the first source that no live stream names.
    for (unsigned s : sources_)
        if (std::none_of(streams_.begin(), streams_.end(),
                         [s](const Stream& st) { return st.source == s; })) {
            source = s;
            break;
        }
    if (source == 0) return 0;

    const ALuint buffer = it->second.buffer;
    // Detaching also empties any queue from an earlier play, so the source can take either a queue
    // or a single buffer next.
    alSourcei(source, AL_BUFFER, 0);
    if (loop > 0) {
        // Plays loop + 1 times in a row.
        std::vector<ALuint> queue(static_cast<size_t>(std::min(loop, 1000)) + 1, buffer);
        // The same buffer is queued once per pass: loop 2 queues three. The count stops at 1001
        // entries. Looping is off, since it would repeat the whole queue.
        alSourceQueueBuffers(source, static_cast<ALsizei>(queue.size()), queue.data());
        alSourcei(source, AL_LOOPING, AL_FALSE);
    } else {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, loop < 0 ? AL_TRUE : AL_FALSE);
    }
    const float l = std::clamp(left, 0.0f, 1.0f);
    const float r = std::clamp(right, 0.0f, 1.0f);
    const float sum = l + r;
    const float pan = sum > 0.0f ? (r - l) / sum : 0.0f;  // -1 left .. 1 right
    // The louder side sets the gain and the balance sets the pan: left 1 and right 0.5 give gain 1
    // and pan -0.5 / 1.5, about -0.33.
    alSourcef(source, AL_GAIN, std::max(l, r));
    // Puts the source on the unit half circle ahead of the listener: pan 0 gives (0, 0, -1) and
    // pan 1 gives (1, 0, 0). The inner max keeps rounding from passing a negative number to sqrt.
    alSource3f(source, AL_POSITION, pan, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - pan * pan)));
    alSourcef(source, AL_PITCH, std::clamp(rate, kMinRate, kMaxRate));
    alSourcePlay(source);
    const int handle = next_stream_++;
    // Appending keeps streams_ oldest first, which the choice of stream to replace relies on.
    streams_.push_back({handle, file, priority, source});
    return handle;
}

// A handle that is unknown or already forgotten matches nothing, so a late stop has no effect on a
// newer stream using the same source.
void OpenAlSamplePool::do_stop(int stream) {
    std::erase_if(streams_, [&](const Stream& s) {
        if (s.handle != stream) return false;
        halt(s);
        return true;
    });
}

void OpenAlSamplePool::do_unload(int file) {
    auto it = files_.find(file);
    if (it == files_.end()) return;
    std::erase_if(streams_, [&](const Stream& s) {
        if (s.file != file) return false;
        halt(s);
        return true;
    });
    OpenAlDevice::delete_buffer(it->second.buffer);
    files_.erase(it);
}

// Streams go first, then buffers, then sources, so no buffer is still attached when it is deleted.
// Without a pool the lists are empty and the loops do nothing, which lets do_make_pool and the
// destructor call this unconditionally.
void OpenAlSamplePool::do_release_pool() {
    for (const Stream& s : streams_) halt(s);
    streams_.clear();
    for (auto& [handle, file] : files_) OpenAlDevice::delete_buffer(file.buffer);
    files_.clear();
    for (unsigned s : sources_) {
        ALuint source = s;
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    sources_.clear();
    pool_ = false;
}

int OpenAlSamplePool::live_stream_count() {
    forget_finished();
    return static_cast<int>(streams_.size());
}

bool OpenAlSamplePool::is_live(int stream) {
    forget_finished();
    return std::any_of(streams_.begin(), streams_.end(),
                       [stream](const Stream& s) { return s.handle == stream; });
}

// The state is checked because alSourcePlay on a stopped source would start it again from the
// beginning, so resuming must touch only paused ones.
void OpenAlSamplePool::pause_all(bool paused) {
    for (const Stream& s : streams_) {
        ALint state = 0;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(s.source);
        if (!paused && state == AL_PAUSED) alSourcePlay(s.source);
    }
}

}  // namespace kvx
