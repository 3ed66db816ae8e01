#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kvx {

class Engine;

// A clip loaded through the engine's clip library (services().audio_clips); with no library, a
// silent clip of that name and a warning line.
AudioClip load_clip(Engine& engine, std::string_view name);

// A sound source on an object. Its state is exact without any audio device: a voice advances by
// the frame's game time times the pitch, and a clip that does not loop ends when its length has
// passed. An audio output, when there is one, mirrors this state each frame.
//
// A disabled source, or one on an inactive object, is silent: disabling stops what it plays.
// `play_on_awake` plays `clip` each time the source becomes enabled on an active object.
class AudioSource : public Behaviour {
public:
    KVX_BEHAVIOUR(AudioSource)

    // One sound the source is making.
    struct Voice {
        uint64_t id = 0;  // new for every start on this source: an output then starts afresh
        AudioClip clip;
        double position = 0.0;  // seconds into the clip
        float volume_scale = 1.0f;
    };

    AudioClip clip;
    bool loop = false;
    float volume = 1.0f;  // 0 to 1
    float pitch = 1.0f;   // playback speed; negative counts as 0
    bool play_on_awake = false;
    // Positional: heard from the object's place relative to the listener; else as is (music).
    bool spatial = false;
    float min_distance = 1.0f;    // full volume up to here
    float max_distance = 500.0f;  // no further fall-off beyond here

    // Starts `clip` from its beginning (again, if it plays). Nothing on a silent source.
    void play();
    // Stops the clip started by play(); play_once sounds go on.
    void stop();
    // Plays a clip once over whatever plays, without touching `clip`.
    void play_once(const AudioClip& once, float volume_scale = 1.0f);
    // The clip started by play() is still sounding (not the play_once ones).
    bool is_playing() const { return main_.has_value(); }
    // Anything is sounding, play_once included.
    bool is_sounding() const { return main_.has_value() || !once_.empty(); }
    double play_position() const { return main_ ? main_->position : 0.0; }
    bool paused() const { return paused_; }

    const std::optional<Voice>& main_voice() const { return main_; }
    const std::vector<Voice>& once_voices() const { return once_; }

    // By name, for messages: "Play", "Stop", and "PlayOneShot" with a clip's file name.
    void PlayOneShot(const std::string& clip_name);
    const OperationTable* operations() const override;

    void enabled() override;
    void disabled() override;
    void frame() override;
    void application_pause(bool paused) override;

private:
    float speed() const { return pitch > 0.0f ? pitch : 0.0f; }

    std::optional<Voice> main_;
    std::vector<Voice> once_;
    bool paused_ = false;
    uint64_t voices_started_ = 0;
};

// The ears of the scene, usually on the main camera. Outputs hear from the first enabled one on
// an active object; with none, they stay silent.
class AudioListener : public Behaviour {
public:
    KVX_BEHAVIOUR(AudioListener)
};

AudioListener* active_listener(const Engine& engine);

// Plays a clip once at a world position on a temporary positional source, which removes itself
// when the clip is over. Returns the temporary object.
Object& play_clip_at_point(Engine& engine, const AudioClip& clip, const Vec3& position,
                           float volume = 1.0f);

// Every live source in the scene (for outputs and tests).
std::vector<AudioSource*> all_sources(const Engine& engine);

}  // namespace kvx
