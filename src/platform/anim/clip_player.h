#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/anim/pose.h"
#include "platform/core/component.h"

namespace kvx {

// Which other clips a play or cross-fade stops (or fades out).
enum class PlayMode { StopSameLayer, StopAll };
// When a queued clip starts.
enum class QueueMode {
    CompleteOthers,  // once no other clip is playing (queued clips start one after the other)
    PlayNow,         // at once, as a second copy if the clip already plays
};

// One clip's playback in a clip player: its own time, speed, weight, layer and wrap mode.
class AnimationState {
public:
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float time = 0.0f;  // seconds; a looping state's time stays within one cycle
    float speed = 1.0f;
    float weight = 0.0f;
    bool enabled = false;  // playing
    int layer = 0;         // higher layers take precedence when poses are mixed
    WrapMode wrap = WrapMode::Once;

    float length() const { return clip ? clip->length : 0.0f; }
    float normalized_time() const;
    void set_normalized_time(float t) { time = t * length(); }

private:
    friend class ClipPlayer;
    float fade_target = 0.0f;
    float fade_rate = 0.0f;  // weight per second; 0: not fading
    bool stop_when_faded = false;
};

// The clip player of a model: clips by name, each with a playing state, mixed by weight onto the
// model's parts.
//
// Each frame, in after_frame (so clips started in frame hooks and sequences of the same frame are
// shown at once): playing states advance by the scaled frame time (time scale 0 freezes them),
// fades move weights linearly, the states' poses are mixed by weight onto the parts, once-clips
// that passed their end stop, and queued clips whose turn has come start (shown from the next
// frame on). A state started between two frames advances by the whole next frame.
//
// A once-clip that ends is sampled at its end one last time, then stops and rewinds: the last
// frame's pose stays on the parts until something else moves them. A state that fades out to
// weight 0 stops and rewinds as well.
//
// A clip name the player does not have writes one error line to the developer log (once per
// name) and changes nothing; is_playing() of such a name is false, silently.
class ClipPlayer : public Behaviour {
public:
    KVX_BEHAVIOUR(ClipPlayer)

    // Scene configuration: play this clip (or the first added when empty) once enabled.
    std::string default_clip;
    bool play_automatically = false;

    // A clip with the name already there is replaced (its state keeps time and weight).
    void add_clip(std::shared_ptr<const AnimationClip> clip);
    void add_clip(AnimationClip clip);
    bool has_clip(std::string_view name) const { return find(name) != nullptr; }
    // The state of a clip (nullptr and an error line when there is none).
    AnimationState* state(std::string_view name);

    // Plays at once at full weight. A clip that already plays goes on from where it is.
    bool play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    bool play();  // the default clip
    // Fades the clip in and the others (same layer, or all) out over fade_length seconds, all
    // at the rate 1 / fade_length per second. A clip that already plays keeps its time.
    bool cross_fade(std::string_view name, float fade_length = 0.3f,
                    PlayMode mode = PlayMode::StopSameLayer);
    // Queues a cross-fade (or play) to the clip; see QueueMode.
    bool cross_fade_queued(std::string_view name, float fade_length = 0.3f,
                           QueueMode queue = QueueMode::CompleteOthers,
                           PlayMode mode = PlayMode::StopSameLayer);
    bool play_queued(std::string_view name, QueueMode queue = QueueMode::CompleteOthers,
                     PlayMode mode = PlayMode::StopSameLayer);

    bool is_playing(std::string_view name) const;
    bool is_playing() const;  // any clip
    size_t queued_count() const { return queue_.size(); }

    void stop();                       // every clip; the queue is emptied
    void stop(std::string_view name);  // the clip and its queued plays
    void rewind();
    void rewind(std::string_view name);

    // Length in seconds (0 and an error line for a missing clip).
    float clip_length(std::string_view name);
    void set_wrap(std::string_view name, WrapMode mode);

    // The per-frame step with an explicit time step; after_frame calls it with the frame's
    // scaled delta time.
    void update(float delta_time);
    // Writes the current mix onto the parts without advancing anything.
    void sample();
    // Parts are looked up once; call after rebuilding the model's children.
    void refresh_parts() { binder_.forget(); }

    void enabled() override;
    void after_frame() override;

private:
    struct Queued {
        size_t state;  // index of the clip's own state
        float fade_length;
        QueueMode queue;
        PlayMode mode;
    };

    AnimationState* find(std::string_view name) const;
    AnimationState* require(std::string_view name);
    size_t index_of(const AnimationState& s) const;
    void start(AnimationState& target, float fade_length, PlayMode mode);
    void start_queued(const Queued& q);
    void start_due_queued();
    void halt(AnimationState& s);
    void advance(float delta_time);
    void apply();
    void remove_stopped_copies();

    std::vector<std::unique_ptr<AnimationState>> states_;  // clips' own states, then queued copies
    size_t clip_states_ = 0;
    std::vector<Queued> queue_;
    std::vector<std::string> reported_;  // missing names already logged
    PartBinder binder_;
    PoseBlender blender_;
    std::vector<int> layers_scratch_;
    Pose scratch_;
    Pose mix_;
};

}  // namespace kvx
