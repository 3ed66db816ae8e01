#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/anim/pose.h"
#include "platform/core/component.h"

namespace kvx {

// A state of an animator layer: a clip played at a speed, looping or holding its last frame.
struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    bool loop = false;
};

enum class ParameterType { Trigger, Bool, Float, Int };

// A test on a parameter. Triggers and bools: If / IfNot; floats: Greater / Less; ints: all four
// comparisons.
struct AnimatorCondition {
    enum class Op { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Op op = Op::If;
    float threshold = 0.0f;
};

// A way out of a state (or of any state when `from` is empty) into `to`. It is taken when every
// condition holds and, with an exit time, once the state's normalised time has reached it.
// Triggers it tests are used up when it is taken.
struct AnimatorTransition {
    std::string from;  // empty: any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool has_exit_time = false;
    float exit_time = 1.0f;  // normalised time of the state left
    float duration = 0.25f;  // seconds of cross-fade
    float offset = 0.0f;     // normalised time at which `to` starts
    bool to_self = false;    // any-state transitions: may re-enter the state that plays
};

// Where a layer is: a state's name and its normalised time (whole cycles count up for loops).
struct AnimatorStateInfo {
    std::string name;  // empty: the layer has no state
    float normalized_time = 0.0f;
    float length = 0.0f;
    bool loop = false;
    bool is_name(std::string_view n) const { return !name.empty() && name == n; }
};

// The state-machine animator of a model: layers of states with transitions driven by parameters,
// mixed onto the model's parts like the clip player's states (layer 0 at the bottom, each higher
// layer over it by its weight).
//
// Updated in after_frame by the scaled frame time: states advance, running cross-fades progress
// and finish, then each layer that is not changing over takes the first transition that holds
// (any-state ones first), and the pose is written. A layer with no state played yet starts in its
// default state (the first added). A cross-fade interrupted by another starts from the mix as it
// stood at that moment.
//
// Missing states and parameters write one error line each (once per name) and change nothing.
class Animator : public Behaviour {
public:
    KVX_BEHAVIOUR(Animator)

    // Marks "play from the start unless it already plays" for play().
    static constexpr float kKeepTime = -kInfinity;

    float speed = 1.0f;

    // Layer 0 exists from the start; returns the new layer's index.
    int add_layer(std::string name, float weight = 1.0f);
    void set_layer_weight(int layer, float weight);
    int layer_count() const { return static_cast<int>(layers_.size()); }

    void add_state(AnimatorState state, int layer = 0);
    void add_state(std::string name, std::shared_ptr<const AnimationClip> clip, bool loop,
                   int layer = 0, float speed = 1.0f);
    void set_default_state(std::string_view name, int layer = 0);
    bool has_state(std::string_view name, int layer = 0) const;
    void add_transition(AnimatorTransition transition, int layer = 0);

    void add_parameter(std::string name, ParameterType type, float initial = 0.0f);
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    void set_bool(std::string_view name, bool value);
    void set_float(std::string_view name, float value);
    void set_integer(std::string_view name, int value);
    bool get_bool(std::string_view name) const;  // triggers: whether set
    int get_integer(std::string_view name) const;

    // Switches at once. layer -1: the first layer with the state. normalized_time kKeepTime:
    // from the start, or on from where it is when the state already plays.
    void play(std::string_view state, int layer = -1, float normalized_time = kKeepTime);
    // Cross-fades over a duration given as a fraction of the current state's length. Asking for
    // the state that already plays (or that the layer is already fading to) without a start
    // time changes nothing.
    void cross_fade(std::string_view state, float normalized_duration, int layer = -1,
                    float normalized_time = kKeepTime);
    // The same with the duration in seconds.
    void cross_fade_fixed(std::string_view state, float seconds, int layer = -1,
                          float normalized_time = kKeepTime);

    AnimatorStateInfo current_state(int layer = 0) const;
    AnimatorStateInfo next_state(int layer = 0) const;  // the state faded to, while in transition
    bool in_transition(int layer = 0) const;

    // Every layer back to its default state at time 0, parameters to their initial values.
    void reset();

    void update(float delta_time);
    void sample();  // writes the current mix without advancing
    void refresh_parts() { binder_.forget(); }

    void after_frame() override;

private:
    struct Parameter {
        std::string name;
        ParameterType type;
        float value;
        float initial;
    };
    struct Layer {
        std::string name;
        float weight = 1.0f;
        std::vector<AnimatorState> states;
        std::vector<AnimatorTransition> transitions;
        int default_state = -1;
        int current = -1;
        float current_time = 0.0f;  // seconds into the current state
        int next = -1;              // state faded to; -1: no transition
        float next_time = 0.0f;
        float elapsed = 0.0f;
        float duration = 0.0f;
        bool from_frozen = false;  // the fade starts from `frozen`, not from `current`
        Pose frozen;
    };

    Layer* layer_at(int index);
    const Layer* layer_at(int index) const;
    int find_state(const Layer& layer, std::string_view name) const;
    // Resolves layer -1 to the first layer with the state; false (and an error line) if none.
    bool locate(std::string_view state, int& layer, int& index);
    Parameter* parameter(std::string_view name, ParameterType type);
    const Parameter* find_parameter(std::string_view name) const;
    void report(const std::string& what);

    void start_if_idle(Layer& layer);
    void begin_fade(Layer& layer, int to, float seconds, float normalized_time);
    void finish_fade(Layer& layer);
    bool holds(const AnimatorTransition& t, const Layer& layer) const;
    void take_transitions(Layer& layer);
    void sample_state(const Layer& layer, int state, float time, Pose& out) const;
    void layer_pose(const Layer& layer, PoseBlender& blender, float weight);
    static float normalized(const AnimatorState& s, float time);
    static float state_length(const AnimatorState& s);
    AnimatorStateInfo info(const Layer& layer, int state, float time) const;

    std::vector<Layer> layers_ = std::vector<Layer>(1);
    std::vector<Parameter> parameters_;
    std::vector<std::string> reported_;
    PartBinder binder_;
    PoseBlender blender_;
    Pose scratch_;
    Pose mix_;
};

}  // namespace kvx
