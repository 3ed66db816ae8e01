/*
 * Mirrors the voices of the scene's audio sources onto OpenAL sources. Each update marks the live
 * entries unseen, creates or refreshes one per audible voice, then releases those no voice
 * claimed, so stopping, disabling or destroying a source needs no call here. Playback state flows
 * one way, from voices to device; after the start a sound runs on the device's own clock. Without
 * an active listener nothing is claimed and everything falls silent.
 */
#include "platform/audio/openal_output.h"

#include <AL/al.h>

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/audio/openal_device.h"
#include "platform/core/engine.h"

namespace kvx {

namespace {

uint64_t handle_key(Handle h) {
    // Generation in the high half, slot in the low: generation 2, slot 5 gives 0x200000005, so the
    // same slot under another generation gives a different key.
    return (static_cast<uint64_t>(h.generation) << 32) | h.slot;
}

void release_source(unsigned source) {
    ALuint s = source;
    alSourceStop(s);
    // Detaches the buffer, which OpenAL refuses to delete while a source holds it.
    alSourcei(s, AL_BUFFER, 0);
    alDeleteSources(1, &s);
}

}  // namespace

OpenAlAudioOutput::OpenAlAudioOutput(OpenAlDevice& device) : device_(device) {}

OpenAlAudioOutput::~OpenAlAudioOutput() {
    stop_all();
}

void OpenAlAudioOutput::stop_all() {
    for (auto& [key, live] : live_) release_source(live.source);
    live_.clear();
}

void OpenAlAudioOutput::update(const Engine& engine) {
    for (auto& [key, live] : live_) live.seen = false;

    const AudioListener* listener = active_listener(engine);
    Vec3 ear(0.0f);
    Quat facing(1.0f, 0.0f, 0.0f, 0.0f);
    if (listener) {
        ear = listener->object().position();
        facing = listener->object().rotation();
    }
    const Quat to_ear = glm::inverse(facing);
    const float master = std::clamp(engine.listener_volume, 0.0f, 1.0f);

    if (listener) {
        for (AudioSource* src : all_sources(engine)) {
            if (!src->is_active_and_enabled()) continue;
            auto mirror = [&](const AudioSource::Voice& voice, bool looping) {
                const unsigned buffer = device_.buffer_for(voice.clip.shared_data());
                if (buffer == 0) return;
                const Key key{handle_key(src->handle()), voice.id};
                auto [it, fresh] = live_.try_emplace(key);
                Live& live = it->second;
                live.seen = true;
                if (fresh) {
                    ALuint s = 0;
                    alGetError();
                    alGenSources(1, &s);
                    if (alGetError() != AL_NO_ERROR) {
                        // Drops the entry just made, so the next update tries again instead of
                        // finding one without a source.
                        live_.erase(it);
                        return;
                    }
                    live.source = s;
                    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
                    // A voice may be partway through when its source is made, for instance after a
                    // spell without a listener; it joins at its current position.
                    alSourcef(s, AL_SEC_OFFSET, static_cast<float>(voice.position));
                }
                const ALuint s = live.source;
                const float gain =
                    std::clamp(src->volume, 0.0f, 1.0f) * voice.volume_scale * master;
                alSourcef(s, AL_GAIN, gain);
                alSourcef(s, AL_PITCH, std::clamp(src->pitch, 0.01f, 4.0f));
                alSourcei(s, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
                alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
                if (src->spatial) {
                    const Vec3 rel = to_ear * (src->object().position() - ear);
                    // Ear space with z negated, because OpenAL's default listener faces -z: with
                    // no rotation, a source at (1, 0, 3) from the ear becomes (1, 0, -3), ahead of
                    // it.
                    alSource3f(s, AL_POSITION, rel.x, rel.y, -rel.z);
                    alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.01f, src->min_distance));
                    alSourcef(s, AL_MAX_DISTANCE, std::max(src->min_distance, src->max_distance));
                    // With the clamped inverse model, min_distance 1 and a distance of 4 give a
                    // gain of 1 / (1 + 3) = 0.25.
                    alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
                } else {
                    alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
                    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
                }
                ALint state = 0;
                alGetSourcei(s, AL_SOURCE_STATE, &state);
                // A stopped source is left alone: the device reached the clip's end before the
                // voice did, and playing it again would repeat the sound.
                if (paused_ || src->paused()) {
                    if (state == AL_PLAYING) alSourcePause(s);
                } else if (state == AL_INITIAL || state == AL_PAUSED) {
                    alSourcePlay(s);
                }
            };
            if (const auto& main = src->main_voice()) mirror(*main, src->loop);
            for (const AudioSource::Voice& v : src->once_voices()) mirror(v, false);
        }
    }

    for (auto it = live_.begin(); it != live_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        release_source(it->second.source);
        it = live_.erase(it);
    }
}

std::vector<OpenAlAudioOutput::VoiceState> OpenAlAudioOutput::voices() const {
    std::vector<VoiceState> out;
    // Read back from OpenAL, so gain and pitch are the values sent after clamping, and positions
    // are relative to the ear with z negated.
    for (const auto& [key, live] : live_) {
        VoiceState v;
        const ALuint s = live.source;
        ALint state = 0;
        ALint looping = 0;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        alGetSourcei(s, AL_LOOPING, &looping);
        v.playing = state == AL_PLAYING;
        v.paused = state == AL_PAUSED;
        v.looping = looping == AL_TRUE;
        alGetSourcef(s, AL_GAIN, &v.gain);
        alGetSourcef(s, AL_PITCH, &v.pitch);
        alGetSource3f(s, AL_POSITION, &v.position.x, &v.position.y, &v.position.z);
        out.push_back(v);
    }
    return out;
}

void AudioOutputDriver::after_frame() {
    // Clips of a scene just built start decoding now, ahead of their first play.
    if (AudioClipLibrary* clips = engine().services().audio_clips) clips->decode_ahead();
    if (output) output->update(engine());
}

void AudioOutputDriver::application_pause(bool paused) {
    if (on_pause) on_pause(paused);
    // The device follows at once, not a frame later.
    if (output) {
        output->set_paused(paused);
        output->update(engine());
    }
}

}  // namespace kvx
