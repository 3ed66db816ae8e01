/*
 * Reads Ogg Vorbis and WAV files, decodes them to 16-bit samples and hands them out as clips by
 * name. ClipFile::open() reads the whole file but, where the header tells length and rate, puts
 * decoding off until decode() is called. AudioClipLibrary::get() caches one clip per name and
 * collects undecoded files in fresh_; decode_ahead() passes these to a worker thread, or decodes
 * them on the spot under Emscripten. queue_mutex_ guards the queue and the busy and stopping
 * flags, while each ClipFile has its own mutex for its result.
 */
#include "platform/audio/audio_clip.h"

#include <SDL2/SDL.h>
#include <stb_vorbis.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/audio/sample_pool.h"
#include "platform/core/asset_root.h"
#include "platform/core/file_read.h"
#include "platform/core/log.h"

namespace kvx {

namespace {

void set_error(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Every sound file is read here, whole.
bool read_sound_file(const std::string& path, std::vector<unsigned char>& bytes,
                     std::string* error) {
    const FileBytes file = read_file_bytes(path);
    if (!file.ok()) {
        set_error(error, file.fault == FileFault::missing ? "cannot open " + path
                                                          : path + " " + file.reason);
        return false;
    }
    bytes.assign(file.bytes.begin(), file.bytes.end());
    return true;
}

// Built byte by byte, so neither host byte order nor alignment matters. The casts come before the
// shifts because p[3] << 24 in int could overflow.
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// What a header says without decoding: frames and rate.
struct Probe {
    size_t frames = 0;
    int sample_rate = 0;
};

// An Ogg Vorbis stream: rate from the identification header on the first page, length from the
// granule position of the stream's last page.
std::optional<Probe> probe_ogg(const std::vector<unsigned char>& b, std::string* error) {
    constexpr size_t kPageHeader = 27;
    auto page_ok = [&](size_t at) {
        return at + kPageHeader <= b.size() && std::memcmp(&b[at], "OggS", 4) == 0 &&
               b[at + 4] == 0;
    };
    if (!page_ok(0)) {
        set_error(error, "not a readable Ogg Vorbis stream");
        return std::nullopt;
    }
    // Byte 26 counts the entries of the segment table that follows the header; the first packet
    // starts behind it. With one entry that is byte 28, and the rate sits at bytes 40 to 43.
    const size_t packet = kPageHeader + b[26];
    // The 16 bytes asked for reach to the end of the rate field, the last one read from this
    // packet.
    if (packet + 16 > b.size() || b[packet] != 1 || std::memcmp(&b[packet + 1], "vorbis", 6) != 0 ||
        b[packet + 11] == 0 || le32(&b[packet + 12]) == 0) {
        set_error(error, "not a readable Ogg Vorbis stream");
        return std::nullopt;
    }
    const uint32_t serial = le32(&b[14]);
    // page_ok(0) held, so there are at least 27 bytes and the subtraction cannot wrap. The search
    // runs backwards from the last place a header fits, so the first match is the stream's last
    // page.
    for (size_t at = b.size() - kPageHeader + 1; at-- > 0;) {
        if (!page_ok(at) || le32(&b[at + 14]) != serial) continue;
        const uint64_t granule = static_cast<uint64_t>(le32(&b[at + 6])) |
                                 static_cast<uint64_t>(le32(&b[at + 10])) << 32;
        if (granule == UINT64_MAX) continue;  // a page on which no packet ends
        if (granule > static_cast<uint64_t>(INT32_MAX)) break;
        return Probe{static_cast<size_t>(granule), static_cast<int>(le32(&b[packet + 12]))};
    }
    set_error(error, "not a readable Ogg Vorbis stream");
    return std::nullopt;
}

// A WAV file of plain or float samples: its format and data chunks. Nothing for other sample
// formats (the caller decodes those at once) and for a file without both chunks.
std::optional<Probe> probe_wav(const std::vector<unsigned char>& b) {
    size_t at = 12;
    std::optional<Probe> fmt;
    size_t block = 0;
    while (at + 8 <= b.size()) {
        const uint32_t size = le32(&b[at + 4]);
        const size_t body = at + 8;
        // A chunk may claim more bytes than the file holds; just those present are counted.
        const size_t have = std::min<size_t>(size, b.size() - body);
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && have >= 16) {
            uint16_t tag = le16(&b[body]);
            if (tag == 0xFFFE && have >= 26) tag = le16(&b[body + 24]);  // extensible
            const uint16_t channels = le16(&b[body + 2]);
            block = le16(&b[body + 12]);
            const uint16_t bits = le16(&b[body + 14]);
            const bool plain =
                (tag == 1 && (bits == 8 || bits == 16 || bits == 32)) || (tag == 3 && bits == 32);
            // block must not be 0, since the frame count below divides by it.
            if (!plain || channels == 0 || block == 0 || le32(&b[body + 4]) == 0)
                return std::nullopt;
            fmt = Probe{0, static_cast<int>(le32(&b[body + 4]))};
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            if (!fmt) return std::nullopt;
            // 1000 data bytes with 4-byte blocks give 250 frames; a trailing part of a block is
            // dropped.
            fmt->frames = have / block;
            return fmt;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
        if (at < body) break;  // size overflow
    }
    return std::nullopt;
}

std::optional<ClipData> decode_ogg(const void* bytes, size_t size, std::string* error) {
    if (size > static_cast<size_t>(INT32_MAX)) {
        set_error(error, "Ogg file too large");
        return std::nullopt;
    }
    int channels = 0;
    int rate = 0;
    short* out = nullptr;
    const int frames = stb_vorbis_decode_memory(static_cast<const unsigned char*>(bytes),
                                                static_cast<int>(size), &channels, &rate, &out);
    if (frames < 0 || channels <= 0 || rate <= 0) {
        std::free(out);
        set_error(error, "not a readable Ogg Vorbis stream");
        return std::nullopt;
    }
    ClipData clip;
    clip.sample_rate = rate;
    clip.channels = channels;
    // frames counts samples per channel and the channels are interleaved, so 100 stereo frames are
    // 200 values.
    clip.samples.assign(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    std::free(out);
    return clip;
}

std::optional<ClipData> decode_wav(const void* bytes, size_t size, std::string* error) {
    if (size > static_cast<size_t>(INT32_MAX)) {
        set_error(error, "WAV file too large");
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) {
        set_error(error, SDL_GetError());
        return std::nullopt;
    }
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw, on failure as well, so no path here frees it.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        set_error(error, std::string("not a readable WAV file: ") + SDL_GetError());
        return std::nullopt;
    }
    ClipData clip;
    clip.sample_rate = spec.freq;
    clip.channels = spec.channels;
    if (clip.channels <= 0 || clip.sample_rate <= 0) {
        SDL_FreeWAV(buffer);
        set_error(error, "WAV file without channels or rate");
        return std::nullopt;
    }
    SDL_AudioCVT cvt;
    // Channels and rate are the same on both sides, so just the sample format changes. The result
    // is negative for an unsupported format, 0 when no conversion is needed and 1 when it is.
    const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                        spec.channels, spec.freq);
    if (built < 0) {
        SDL_FreeWAV(buffer);
        set_error(error, std::string("WAV sample format not supported: ") + SDL_GetError());
        return std::nullopt;
    }
    // SDL converts in place, so the buffer needs room for the largest stage: 1000 bytes of 8-bit
    // samples with len_mult 2 take 2000.
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    if (length > 0) std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    size_t bytes_out = length;
    if (built > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) < 0) {
            set_error(error, std::string("WAV conversion failed: ") + SDL_GetError());
            return std::nullopt;
        }
        bytes_out = static_cast<size_t>(cvt.len_cvt);
    }
    const size_t frame_bytes = sizeof(int16_t) * static_cast<size_t>(clip.channels);
    // Cuts off an incomplete last frame: stereo has 4 bytes a frame, so 1002 bytes become 1000, or
    // 500 samples.
    bytes_out -= bytes_out % frame_bytes;
    clip.samples.resize(bytes_out / sizeof(int16_t));
    if (bytes_out > 0) std::memcpy(clip.samples.data(), work.data(), bytes_out);
    return clip;
}

}  // namespace

std::optional<ClipData> decode_audio_memory(const void* bytes, size_t size, std::string* error) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    // The size tests stand before the compares, so a short or empty file is not read past its end.
    if (size >= 4 && std::memcmp(b, "OggS", 4) == 0) return decode_ogg(bytes, size, error);
    if (size >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0)
        return decode_wav(bytes, size, error);
    set_error(error, size == 0 ? "empty file" : "neither a WAV nor an Ogg Vorbis file");
    return std::nullopt;
}

std::optional<ClipData> decode_audio_file(const std::string& path, std::string* error) {
    std::vector<unsigned char> bytes;
    if (!read_sound_file(path, bytes, error)) return std::nullopt;
    return decode_audio_memory(bytes.data(), bytes.size(), error);
}

// --- Files decoded when first needed -----------------------------------------------------------

std::shared_ptr<ClipFile> ClipFile::open(const std::string& path, std::string* error) {
    std::vector<unsigned char> bytes;
    if (!read_sound_file(path, bytes, error)) return nullptr;
    const bool ogg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
    const bool wav = bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
                     std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
    std::optional<Probe> probe;
    if (ogg) {
        probe = probe_ogg(bytes, error);
        // A broken Ogg header rejects the file here, whereas a WAV the probe cannot judge goes on
        // to a full decode.
        if (!probe) return nullptr;
    } else if (wav) {
        probe = probe_wav(bytes);
    }
    if (!probe) {
        // A kind of file the header does not tell enough about: decoded now.
        auto decoded = decode_audio_memory(bytes.data(), bytes.size(), error);
        if (!decoded) return nullptr;
        // No bytes are kept, as decode() will find data_ set and return before reading them.
        std::shared_ptr<ClipFile> file(new ClipFile({}, decoded->frames(), decoded->sample_rate));
        file->data_ = std::make_shared<const ClipData>(std::move(*decoded));
        return file;
    }
    return std::shared_ptr<ClipFile>(
        new ClipFile(std::move(bytes), probe->frames, probe->sample_rate));
}

ClipFile::ClipFile(std::vector<unsigned char> bytes, size_t frames, int sample_rate)
    : bytes_(std::move(bytes)), frames_(frames), sample_rate_(sample_rate) {}

bool ClipFile::decoded() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(data_);
}

bool ClipFile::decode() {
    // The lock is held through the whole decoding, so a second caller waits and then gets the
    // first one's result instead of decoding again. decoded() waits as well.
    std::lock_guard lock(mutex_);
    if (data_) return true;
    if (failed_) return false;
    std::string why;
    if (auto decoded = decode_audio_memory(bytes_.data(), bytes_.size(), &why)) {
        data_ = std::make_shared<const ClipData>(std::move(*decoded));
    } else {
        failure_ = why.empty() ? "cannot be decoded" : why;
        failed_ = true;
    }
    // Both outcomes are final: data_ or failed_ now stops later calls before they reach the
    // emptied bytes.
    bytes_ = {};
    return !failed_;
}

std::shared_ptr<const ClipData> ClipFile::data(Log* log, std::string_view name) {
    // decode() locks mutex_ itself, so it has to run before the lock below is taken. After a
    // failure the returned pointer is null, and the warning is given once.
    decode();
    std::lock_guard lock(mutex_);
    if (failed_ && !reported_) {
        reported_ = true;
        if (log) log->warning("Audio clip " + std::string(name) + " is silent: " + failure_);
    }
    return data_;
}

std::string ClipFile::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

std::string default_music_dir() {
    return AssetRoot().dir("music") + "/";
}

AudioClipLibrary::AudioClipLibrary(Log* log, std::vector<std::string> folders)
    : log_(log), folders_(std::move(folders)) {}

AudioClipLibrary::~AudioClipLibrary() {
    {
        // The flag is set under the lock so that the worker cannot miss it between its test and
        // its wait. A decode under way is finished before join() returns; files still queued are
        // dropped.
        std::lock_guard lock(queue_mutex_);
        stopping_ = true;
        queue_.clear();
    }
    queue_changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

size_t AudioClipLibrary::decoded() const {
    size_t n = 0;
    for (const auto& [name, held] : clips_) n += held.clip.decoded() ? 1 : 0;
    return n;
}

void AudioClipLibrary::decode_ahead() {
    if (fresh_.empty()) return;
#ifdef __EMSCRIPTEN__
    // The page has no threads: the scene's clips are decoded now, while it loads.
    for (auto& file : fresh_) file->decode();
#else
    {
        std::lock_guard lock(queue_mutex_);
        for (auto& file : fresh_) queue_.push_back(std::move(file));
    }
    // One worker is started at the first need and kept until the destructor.
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    queue_changed_.notify_all();
#endif
    fresh_.clear();
}

void AudioClipLibrary::finish_decoding() {
    std::unique_lock lock(queue_mutex_);
    // busy_ covers the file that has left the queue but is still being decoded.
    queue_changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void AudioClipLibrary::work() {
    std::unique_lock lock(queue_mutex_);
    for (;;) {
        queue_changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::shared_ptr<ClipFile> file = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Decoding runs without the queue lock, so decode_ahead() can add files meanwhile.
        lock.unlock();
        file->decode();  // a failure is reported by the main thread, at the first play
        file.reset();
        lock.lock();
        busy_ = false;
        queue_changed_.notify_all();
    }
}

std::string AudioClipLibrary::find(std::string_view name, std::string& reason) const {
    reason = "not found";
    // A name without an extension may be either kind of file.
    std::vector<std::string> candidates{std::string(name)};
    if (std::filesystem::path(std::string(name)).extension().empty())
        candidates = {std::string(name) + ".ogg", std::string(name) + ".wav"};
    // For "step" the order is step.ogg then step.wav in the first folder, then both in the next,
    // so folder order outranks file kind. A name like "door.open" counts as having an extension
    // and is tried as it is.
    for (const std::string& folder : folders_) {
        for (const std::string& candidate : candidates) {
            auto p = resolve_sample_path(folder, candidate);
            if (!p) {
                reason = "not a name inside the sound folders";
                return {};
            }
            std::error_code ec;
            // Passing ec makes a file system error count as not found instead of throwing.
            if (std::filesystem::is_regular_file(*p, ec)) return *p;
        }
    }
    return {};
}

AudioClip AudioClipLibrary::get(std::string_view name) {
    // Missing clips are cached too, so get() searches and warns once per name; reload_changed()
    // can pick them up later.
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.clip;
    std::string reason;
    Held held;
    held.file = WatchedFile(find(name, reason));
    std::shared_ptr<ClipFile> file;
    if (!held.file.path.empty()) file = ClipFile::open(held.file.path, &reason);
    if (!file && log_) log_->warning("Audio clip " + std::string(name) + " is silent: " + reason);
    // The worker gets the same ClipFile object as the clip, so its result reaches clips already
    // handed out. Files that open() has decoded are left out.
    if (file && !file->decoded()) fresh_.push_back(file);
    held.clip = file ? AudioClip(std::string(name), std::move(file), log_)
                     : AudioClip(std::string(name), nullptr);
    AudioClip clip = held.clip;
    clips_.emplace(std::string(name), std::move(held));
    return clip;
}

std::vector<std::string> AudioClipLibrary::reload_changed() {
    std::vector<std::string> problems;
    for (auto& [name, held] : clips_) {
        std::string reason;
        const std::string path = find(name, reason);
        if (path.empty()) {
            // A clip that was missing and still is has nothing to keep or to say.
            if (!held.file.path.empty()) problems.push_back(held.file.path + ": " + reason);
            continue;
        }
        // A different path also counts as a change: a clip once missing has an empty path, and a
        // file may turn up in an earlier folder.
        if (path == held.file.path && !held.file.changed()) continue;
        WatchedFile now(path);
        std::shared_ptr<ClipFile> file = ClipFile::open(path, &reason);
        // Decoded at once, not by the worker, so that a file that fails leaves the old clip in use
        // and is returned as a problem.
        if (file && !file->decode()) {
            reason = file->failure();
            file.reset();
        }
        if (!file) {
            problems.push_back(path + ": " + reason);
            continue;
        }
        held = {AudioClip(name, std::move(file), log_), std::move(now)};
    }
    return problems;
}

}  // namespace kvx
