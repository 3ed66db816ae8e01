#include "platform/audio/audio_clip.h"

#include <SDL2/SDL.h>
#include <stb_vorbis.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/audio/sample_pool.h"
#include "platform/core/log.h"

namespace kvx {

namespace {

void set_error(std::string* error, std::string text) {
    if (error) *error = std::move(text);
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
    const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                        spec.channels, spec.freq);
    if (built < 0) {
        SDL_FreeWAV(buffer);
        set_error(error, std::string("WAV sample format not supported: ") + SDL_GetError());
        return std::nullopt;
    }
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
    bytes_out -= bytes_out % frame_bytes;
    clip.samples.resize(bytes_out / sizeof(int16_t));
    if (bytes_out > 0) std::memcpy(clip.samples.data(), work.data(), bytes_out);
    return clip;
}

}  // namespace

std::optional<ClipData> decode_audio_memory(const void* bytes, size_t size, std::string* error) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    if (size >= 4 && std::memcmp(b, "OggS", 4) == 0) return decode_ogg(bytes, size, error);
    if (size >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0)
        return decode_wav(bytes, size, error);
    set_error(error, size == 0 ? "empty file" : "neither a WAV nor an Ogg Vorbis file");
    return std::nullopt;
}

std::optional<ClipData> decode_audio_file(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        set_error(error, "cannot open " + path);
        return std::nullopt;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        set_error(error, "cannot read " + path);
        return std::nullopt;
    }
    return decode_audio_memory(bytes.data(), bytes.size(), error);
}

std::string default_music_dir() {
#ifdef KVX3_ASSETS_DIR
    return std::string(KVX3_ASSETS_DIR) + "/music/";
#else
    return "assets/music/";
#endif
}

AudioClipLibrary::AudioClipLibrary(Log* log, std::vector<std::string> folders)
    : log_(log), folders_(std::move(folders)) {}

AudioClip AudioClipLibrary::get(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    std::string reason = "not found";
    std::shared_ptr<const ClipData> data;
    // A name without an extension may be either kind of file.
    std::vector<std::string> candidates{std::string(name)};
    if (std::filesystem::path(std::string(name)).extension().empty())
        candidates = {std::string(name) + ".ogg", std::string(name) + ".wav"};
    for (const std::string& folder : folders_) {
        std::optional<std::string> path;
        bool escapes = false;
        for (const std::string& candidate : candidates) {
            auto p = resolve_sample_path(folder, candidate);
            if (!p) {
                escapes = true;
                break;
            }
            std::error_code ec;
            if (std::filesystem::is_regular_file(*p, ec)) {
                path = std::move(p);
                break;
            }
        }
        if (escapes) {
            reason = "not a name inside the sound folders";
            break;
        }
        if (!path) continue;
        std::string why;
        if (auto decoded = decode_audio_file(*path, &why)) {
            data = std::make_shared<const ClipData>(std::move(*decoded));
        } else {
            reason = why;
        }
        break;
    }
    if (!data && log_) log_->warning("Audio clip " + std::string(name) + " is silent: " + reason);
    AudioClip clip(std::string(name), std::move(data));
    clips_.emplace(std::string(name), clip);
    return clip;
}

}  // namespace kvx
