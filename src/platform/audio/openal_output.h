#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace kvx {

class Engine;
class OpenAlDevice;

// Plays what the scene's audio sources say is sounding. Called once per frame after the engine's
// frame: every voice of every source gets an OpenAL source at the voice's position in its clip,
// its volume times the engine's listener volume, its pitch, and (for positional sources) its
// place relative to the listener's object. Voices that ended, or whose source went, are stopped.
class OpenAlAudioOutput {
public:
    explicit OpenAlAudioOutput(OpenAlDevice& device);
    ~OpenAlAudioOutput();
    OpenAlAudioOutput(const OpenAlAudioOutput&) = delete;
    OpenAlAudioOutput& operator=(const OpenAlAudioOutput&) = delete;

    void update(const Engine& engine);
    // The whole output paused (the application lost focus), whatever each source says.
    void set_paused(bool paused) { paused_ = paused; }
    // Stops everything (the engine is about to go).
    void stop_all();

    // What the device is doing, per live voice (tests and the developer overlay).
    struct VoiceState {
        bool playing = false;
        bool paused = false;
        bool looping = false;
        float gain = 0.0f;
        float pitch = 1.0f;
        Vec3 position{0.0f};  // OpenAL's listener-relative coordinates (-z ahead)
    };
    std::vector<VoiceState> voices() const;

private:
    using Key = std::pair<uint64_t, uint64_t>;  // source handle, voice id
    struct Live {
        unsigned source = 0;
        bool seen = false;
    };

    OpenAlDevice& device_;
    std::map<Key, Live> live_;
    bool paused_ = false;
};

// Keeps an output in step with the engine from inside the frame loop, whoever runs the frames:
// put it on an object kept across loads. It updates the output after each frame's behaviours and
// sequences, and passes the engine's pause signal on (`on_pause`: for whatever else should go
// quiet with it, such as the effects pool).
class AudioOutputDriver : public Behaviour {
public:
    KVX_BEHAVIOUR(AudioOutputDriver)

    OpenAlAudioOutput* output = nullptr;
    std::function<void(bool)> on_pause;

    void after_frame() override;
    void application_pause(bool paused) override;
};

}  // namespace kvx
