/*
 * Keeps the books of a sample pool without making a sound. Loading checks that the file is there
 * and gives it a handle, playing adds a stream to a list, and stopping, unloading or releasing
 * takes streams off again. Since nothing ends by itself, a full pool makes room only through those
 * calls or by replacing a stream. The file and stream counters are not reset with the pool, so old
 * handles do not come back to life.
 */
#include "platform/audio/silent_sample_pool.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/audio/audio_clip.h"
#include "platform/core/asset_root.h"

namespace kvx {

std::string default_sounds_dir() {
    return AssetRoot().dir("sounds") + "/";
}

namespace {

// Looks only for a regular file that is not empty and does not decode it. The error_code overloads
// turn a missing or unreadable path into false instead of an exception.
bool playable_file(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || ec) return false;
    const auto size = std::filesystem::file_size(path, ec);
    return !ec && size > 0;
}

}  // namespace

SilentSamplePool::SilentSamplePool(Log* log, std::string sounds_dir, std::string data_dir)
    : SamplePool(log), sounds_dir_(std::move(sounds_dir)), data_dir_(std::move(data_dir)) {}

std::string SilentSamplePool::file_name(int file) const {
    auto it = files_.find(file);
    return it == files_.end() ? std::string() : it->second.name;
}

// False for an unknown handle as well as for a loaded one whose file is missing.
bool SilentSamplePool::file_found(int file) const {
    auto it = files_.find(file);
    return it != files_.end() && it->second.found;
}

bool SilentSamplePool::is_live(int stream) const {
    return std::any_of(streams_.begin(), streams_.end(),
                       [stream](const Stream& s) { return s.handle == stream; });
}

std::vector<int> SilentSamplePool::live_streams() const {
    std::vector<int> out;
    out.reserve(streams_.size());
    for (const Stream& s : streams_) out.push_back(s.handle);
    return out;
}

void SilentSamplePool::do_make_pool(int max_streams) {
    // A second pool replaces the first, as a fresh device pool would.
    files_.clear();
    streams_.clear();
    pool_ = true;
    // At least 1, because with a limit of 0 do_play would look for the lowest priority in an empty
    // list and use its end iterator.
    max_streams_ = std::max(1, max_streams);
}

SamplePool::Loaded SilentSamplePool::do_load(std::string_view file_name, bool from_data_folder) {
    if (!pool_) return {};
    File file;
    file.name = std::string(file_name);
    const std::string& folder = from_data_folder ? data_dir_ : sounds_dir_;
    if (!folder.empty())
        if (auto path = resolve_sample_path(folder, file_name)) {
            // The watch is set even when the file is missing, which lets reload_changed pick it up
            // later under the same handle.
            file.watched = WatchedFile(*path);
            file.found = playable_file(file.watched.path);
        }
    const int handle = next_file_++;
    // Read before the entry is moved into the map.
    const bool found = file.found;
    files_.emplace(handle, std::move(file));
    return {handle, found};
}

std::vector<std::string> SilentSamplePool::reload_changed() {
    std::vector<std::string> problems;
    for (auto& [handle, file] : files_) {
        const std::optional<FileStamp> now = file.watched.changed();
        if (!now) continue;
        std::string why = "not found";
        // Stricter than the check at load: a file that is not empty but does not decode counts as
        // found there, and is reported here once it changes.
        if (!now->exists || !decode_audio_file(file.watched.path, &why)) {
            // A sound that was missing and still is has nothing to say.
            if (file.found || now->exists) problems.push_back(file.watched.path + ": " + why);
            // The found flag is left alone, so a file that was playable stays so after it is
            // deleted or broken.
            continue;
        }
        file.found = true;
        file.watched.stamp = *now;
    }
    return problems;
}

int SilentSamplePool::do_play(int file, float /*left*/, float /*right*/, int priority, int /*loop*/,
                              float /*rate*/) {
    if (!pool_) return 0;
    auto it = files_.find(file);
    // A missing file starts no stream, so it cannot push out a live one either.
    if (it == files_.end() || !it->second.found) return 0;
    if (static_cast<int>(streams_.size()) >= max_streams_) {
        // Full: the lowest-priority stream (the oldest of those) gives way, unless the new
        // one ranks below all of them.
        auto lowest = std::min_element(
            streams_.begin(), streams_.end(),
            [](const Stream& a, const Stream& b) { return a.priority < b.priority; });
        // With two streams of priority 1 and 3 in a pool of 2, a new play of priority 0 gets 0,
        // while one of priority 1 replaces the existing 1.
        if (priority < lowest->priority) return 0;
        streams_.erase(lowest);
    }
    const int handle = next_stream_++;
    streams_.push_back({handle, file, priority});
    return handle;
}

void SilentSamplePool::do_stop(int stream) {
    std::erase_if(streams_, [stream](const Stream& s) { return s.handle == stream; });
}

void SilentSamplePool::do_unload(int file) {
    // A handle that is not loaded has no streams to drop, since do_play accepts only loaded files
    // and unloading removes their streams.
    if (files_.erase(file) == 0) return;
    std::erase_if(streams_, [file](const Stream& s) { return s.file == file; });
}

void SilentSamplePool::do_release_pool() {
    pool_ = false;
    // A limit of 0 does not reach the full-pool check, because do_play returns first when there is
    // no pool.
    max_streams_ = 0;
    files_.clear();
    streams_.clear();
}

}  // namespace kvx
