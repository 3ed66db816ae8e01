/*
 * Runs a layered state machine that picks animation clips, cross-fades between them and writes the
 * blended pose onto an object. Layers refer to their states by index, with -1 for none, while
 * callers and transitions use names that are looked up when needed. Each frame, update() moves the
 * clocks, ends due fades and tests transitions, and then sample() turns the clocks into poses. The
 * parameters are one list shared by the layers, so a trigger used up by one layer is already clear
 * for the layers after it. States must be added before play() or a fade can name them.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace kvx {

namespace {

const char* type_name(ParameterType type) {
    switch (type) {
        case ParameterType::Trigger:
            return "trigger";
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Float:
            return "float";
        case ParameterType::Int:
            return "int";
    }
    return "?";
}

}  // namespace

// --- Set-up ------------------------------------------------------------------------------------

void Animator::report(const std::string& what) {
    // The message itself is the key, compared before the object's name is added, so a bad call
    // repeated every frame logs one line.
    if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return;
    reported_.push_back(what);
    log().error(what + " on \"" + object().name() + "\"");
}

// The pointer leads into layers_, so it must not be kept across add_layer(), which may move the
// layers.
Animator::Layer* Animator::layer_at(int index) {
    if (index < 0 || index >= layer_count()) return nullptr;
    return &layers_[static_cast<size_t>(index)];
}

const Animator::Layer* Animator::layer_at(int index) const {
    if (index < 0 || index >= layer_count()) return nullptr;
    return &layers_[static_cast<size_t>(index)];
}

int Animator::add_layer(std::string name, float weight) {
    layers_.push_back(Layer{});
    layers_.back().name = std::move(name);
    layers_.back().weight = weight;
    return layer_count() - 1;
}

void Animator::set_layer_weight(int layer, float weight) {
    if (Layer* l = layer_at(layer))
        l->weight = weight;
    else
        report("Animator layer " + std::to_string(layer) + " does not exist");
}

void Animator::add_state(AnimatorState state, int layer) {
    Layer* l = layer_at(layer);
    if (!l) {
        report("Animator layer " + std::to_string(layer) + " does not exist");
        return;
    }
    // A state with a known name is replaced in its slot. The indices in default_state, current and
    // next therefore stay valid, and a layer playing that state carries on at the same time with
    // the new clip.
    const int existing = find_state(*l, state.name);
    if (existing >= 0) {
        l->states[static_cast<size_t>(existing)] = std::move(state);
        return;
    }
    l->states.push_back(std::move(state));
    // Only the first state added finds default_state at -1, so later ones never displace the
    // default.
    if (l->default_state < 0) l->default_state = static_cast<int>(l->states.size()) - 1;
}

void Animator::add_state(std::string name, std::shared_ptr<const AnimationClip> clip, bool loop,
                         int layer, float state_speed) {
    add_state(AnimatorState{std::move(name), std::move(clip), state_speed, loop}, layer);
}

void Animator::set_default_state(std::string_view name, int layer) {
    int l = layer, index = -1;
    // locate() has turned a layer of -1 into a real index by now, so indexing layers_ directly is
    // in range.
    if (locate(name, l, index)) layers_[static_cast<size_t>(l)].default_state = index;
}

bool Animator::has_state(std::string_view name, int layer) const {
    const Layer* l = layer_at(layer);
    return l && find_state(*l, name) >= 0;
}

void Animator::add_transition(AnimatorTransition transition, int layer) {
    if (Layer* l = layer_at(layer))
        l->transitions.push_back(std::move(transition));
    else
        report("Animator layer " + std::to_string(layer) + " does not exist");
}

int Animator::find_state(const Layer& layer, std::string_view name) const {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
}

// `layer` is both input and output: -1 is overwritten with the layer found, and it keeps its value
// on failure. Callers may use `index` only after a true result.
bool Animator::locate(std::string_view state, int& layer, int& index) {
    if (layer == -1) {
        for (int i = 0; i < layer_count(); ++i) {
            index = find_state(layers_[static_cast<size_t>(i)], state);
            if (index >= 0) {
                layer = i;
                return true;
            }
        }
    } else if (const Layer* l = layer_at(layer)) {
        index = find_state(*l, state);
        if (index >= 0) return true;
    }
    report("Animator state \"" + std::string(state) + "\" not found");
    return false;
}

// --- Parameters --------------------------------------------------------------------------------

void Animator::add_parameter(std::string name, ParameterType type, float initial) {
    // Adding a known name again overwrites its type and puts its value back to the new initial
    // one, so names stay unique in the list.
    for (auto& p : parameters_)
        if (p.name == name) {
            p = Parameter{std::move(name), type, initial, initial};
            return;
        }
    parameters_.push_back(Parameter{std::move(name), type, initial, initial});
}

const Animator::Parameter* Animator::find_parameter(std::string_view name) const {
    for (const auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

Animator::Parameter* Animator::parameter(std::string_view name, ParameterType type) {
    auto* p = const_cast<Parameter*>(find_parameter(name));
    if (!p) {
        report("Animator parameter \"" + std::string(name) + "\" not found");
        return nullptr;
    }
    // Values are stored as floats whatever the type, so this check is what stops a setter from
    // writing to a parameter of another kind.
    if (p->type != type) {
        report("Animator parameter \"" + std::string(name) + "\" is not a " + type_name(type));
        return nullptr;
    }
    return p;
}

void Animator::set_trigger(std::string_view name) {
    if (Parameter* p = parameter(name, ParameterType::Trigger)) p->value = 1.0f;
}
void Animator::reset_trigger(std::string_view name) {
    if (Parameter* p = parameter(name, ParameterType::Trigger)) p->value = 0.0f;
}
void Animator::set_bool(std::string_view name, bool value) {
    if (Parameter* p = parameter(name, ParameterType::Bool)) p->value = value ? 1.0f : 0.0f;
}
void Animator::set_float(std::string_view name, float value) {
    if (Parameter* p = parameter(name, ParameterType::Float)) p->value = value;
}
void Animator::set_integer(std::string_view name, int value) {
    if (Parameter* p = parameter(name, ParameterType::Int)) p->value = static_cast<float>(value);
}

bool Animator::get_bool(std::string_view name) const {
    const Parameter* p = find_parameter(name);
    return p && p->value != 0.0f;
}
int Animator::get_integer(std::string_view name) const {
    const Parameter* p = find_parameter(name);
    // Rounds to the nearest whole number instead of cutting off: a stored 2.6 reads as 3. An
    // unknown name gives 0 without an error line.
    return p ? static_cast<int>(std::lround(p->value)) : 0;
}

// --- Playing -----------------------------------------------------------------------------------

float Animator::state_length(const AnimatorState& s) {
    return s.clip ? s.clip->length : 0.0f;
}

// The result is not wrapped: 1.5 seconds into a 0.5 second clip gives 3, meaning three whole
// cycles.
float Animator::normalized(const AnimatorState& s, float time) {
    const float l = state_length(s);
    return l > 0.0f ? time / l : 1.0f;  // a state with no length is over at once
}

// Leaves the layer idle when it has no states, so callers must still check `current` before
// indexing with it.
void Animator::start_if_idle(Layer& layer) {
    if (layer.current >= 0 || layer.default_state < 0) return;
    layer.current = layer.default_state;
    layer.current_time = 0.0f;
}

void Animator::play(std::string_view state, int layer, float normalized_time) {
    int l = layer, index = -1;
    if (!locate(state, l, index)) return;
    Layer& lay = layers_[static_cast<size_t>(l)];
    start_if_idle(lay);
    const AnimatorState& s = lay.states[static_cast<size_t>(index)];
    float time = 0.0f;
    // kKeepTime is minus infinity, so it has to be caught before the multiplication. Other values
    // are fractions of the clip: 0.5 of a 2 second clip starts at 1 second.
    if (normalized_time != kKeepTime)
        time = normalized_time * state_length(s);
    else if (lay.next == index)
        time = lay.next_time;
    else if (lay.current == index)
        time = lay.current_time;
    lay.current = index;
    lay.current_time = time;
    // Drops any running fade together with its frozen pose, so the new state shows at full
    // strength in the next sample.
    lay.next = -1;
    lay.from_frozen = false;
    lay.frozen.clear();
}

void Animator::begin_fade(Layer& layer, int to, float seconds, float normalized_time) {
    start_if_idle(layer);
    const float offset = normalized_time == kKeepTime ? 0.0f : normalized_time;
    const float to_time = offset * state_length(layer.states[static_cast<size_t>(to)]);
    // Written as a negated test so that a NaN duration also switches at once, as zero and negative
    // ones do.
    if (!(seconds > 0.0f) || layer.current < 0) {
        layer.current = to;
        layer.current_time = to_time;
        layer.next = -1;
        layer.from_frozen = false;
        layer.frozen.clear();
        return;
    }
    if (layer.next >= 0) {
        // Interrupted: fade on from the mix as it stands now.
        PoseBlender blender;
        Pose snapshot;
        // Must run before the fields below change, since it reads the old fade. Stopped 0.1
        // seconds into a 0.25 second fade, the snapshot holds 60% of the source and 40% of the
        // target. The weight is 1 because sample() applies the layer's own weight later.
        layer_pose(layer, blender, 1.0f);
        blender.finish(snapshot);
        layer.frozen = std::move(snapshot);
        layer.from_frozen = true;
        // The old target becomes the current state for queries and its clock keeps running, but
        // layer_pose() draws the frozen pose in its place until the fade ends.
        layer.current = layer.next;
        layer.current_time = layer.next_time;
    } else {
        layer.from_frozen = false;
        layer.frozen.clear();
    }
    layer.next = to;
    layer.next_time = to_time;
    layer.elapsed = 0.0f;
    layer.duration = seconds;
}

void Animator::cross_fade(std::string_view state, float normalized_duration, int layer,
                          float normalized_time) {
    int l = layer, index = -1;
    if (!locate(state, l, index)) return;
    Layer& lay = layers_[static_cast<size_t>(l)];
    start_if_idle(lay);
    // The fraction is taken of the state being left: 0.25 of a 2 second clip fades for 0.5
    // seconds. A source with no length gives 0, which makes begin_fade() switch at once.
    const float source_length =
        lay.current >= 0 ? state_length(lay.states[static_cast<size_t>(lay.current)]) : 0.0f;
    // Passes the resolved layer, so the fade lands on the layer whose state length was measured.
    cross_fade_fixed(state, normalized_duration * source_length, l, normalized_time);
}

void Animator::cross_fade_fixed(std::string_view state, float seconds, int layer,
                                float normalized_time) {
    int l = layer, index = -1;
    if (!locate(state, l, index)) return;
    Layer& lay = layers_[static_cast<size_t>(l)];
    start_if_idle(lay);
    if (normalized_time == kKeepTime) {
        if (lay.next < 0 && lay.current == index) return;  // already there: keeps playing
        if (lay.next == index) return;                     // already on its way there
    }
    begin_fade(lay, index, seconds, normalized_time);
}

// Needs a running fade. The target keeps the time it gathered while fading in, so its motion
// continues without a restart.
void Animator::finish_fade(Layer& layer) {
    layer.current = layer.next;
    layer.current_time = layer.next_time;
    layer.next = -1;
    layer.from_frozen = false;
    layer.frozen.clear();
}

bool Animator::holds(const AnimatorTransition& t, const Layer& layer) const {
    const AnimatorState& from = layer.states[static_cast<size_t>(layer.current)];
    // Needs a valid current state. Normalised time keeps counting over loops, so an exit time of
    // 0.9 also holds at 1.3 and is not limited to the end of a cycle.
    if (t.has_exit_time && normalized(from, layer.current_time) < t.exit_time) return false;
    for (const AnimatorCondition& c : t.conditions) {
        const Parameter* p = find_parameter(c.parameter);
        // An unknown parameter blocks the transition without an error line. With no conditions at
        // all, the exit time alone decides.
        if (!p) return false;
        bool ok = false;
        switch (c.op) {
            case AnimatorCondition::Op::If:
                ok = p->value != 0.0f;
                break;
            case AnimatorCondition::Op::IfNot:
                ok = p->value == 0.0f;
                break;
            case AnimatorCondition::Op::Greater:
                ok = p->value > c.threshold;
                break;
            case AnimatorCondition::Op::Less:
                ok = p->value < c.threshold;
                break;
            case AnimatorCondition::Op::Equals:
                ok = p->value == c.threshold;
                break;
            case AnimatorCondition::Op::NotEqual:
                ok = p->value != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::take_transitions(Layer& layer) {
    // Any-state transitions first, then those out of the current state.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : layer.transitions) {
            const bool any = t.from.empty();
            // The first pass looks only at transitions with an empty `from`, the second only at
            // the others. Within a pass, the order of adding decides.
            if (any != (pass == 0)) continue;
            if (!any && t.from != layer.states[static_cast<size_t>(layer.current)].name) continue;
            const int to = find_state(layer, t.to);
            // A target that is not in this layer is passed over, so a later transition can still
            // be taken.
            if (to < 0) continue;
            if (any && to == layer.current && !t.to_self) continue;
            if (!holds(t, layer)) continue;
            // Triggers are cleared only once the transition is certain to be taken, so one that
            // fails a test leaves them set. Other parameter types keep their values.
            for (const AnimatorCondition& c : t.conditions)
                for (auto& p : parameters_)
                    if (p.name == c.parameter && p.type == ParameterType::Trigger) p.value = 0.0f;
            begin_fade(layer, to, t.duration, t.offset);
            // At most one transition is taken per call, because begin_fade() may already have
            // changed the current state.
            return;
        }
    }
}

void Animator::reset() {
    for (Layer& l : layers_) {
        // The layer is left idle; start_if_idle() puts it in its default state at the next update
        // or sample.
        l.current = -1;
        l.current_time = 0.0f;
        l.next = -1;
        l.from_frozen = false;
        l.frozen.clear();
    }
    for (auto& p : parameters_) p.value = p.initial;
}

// --- Queries -----------------------------------------------------------------------------------

AnimatorStateInfo Animator::info(const Layer& layer, int state, float time) const {
    if (state < 0) return {};
    const AnimatorState& s = layer.states[static_cast<size_t>(state)];
    return {s.name, normalized(s, time), state_length(s), s.loop};
}

AnimatorStateInfo Animator::current_state(int layer) const {
    const Layer* l = layer_at(layer);
    if (!l) return {};
    // An idle layer reports the state it is going to start in, at time 0.
    if (l->current < 0) return info(*l, l->default_state, 0.0f);
    return info(*l, l->current, l->current_time);
}

AnimatorStateInfo Animator::next_state(int layer) const {
    const Layer* l = layer_at(layer);
    return l ? info(*l, l->next, l->next_time) : AnimatorStateInfo{};
}

bool Animator::in_transition(int layer) const {
    const Layer* l = layer_at(layer);
    return l && l->next >= 0;
}

// --- The frame ---------------------------------------------------------------------------------

void Animator::update(float dt) {
    const float step = dt * speed;
    for (Layer& l : layers_) {
        start_if_idle(l);
        if (l.current < 0) continue;
        // The state being left keeps moving during a fade, so it blends out in motion.
        l.current_time += step * l.states[static_cast<size_t>(l.current)].speed;
        if (l.next >= 0) {
            l.next_time += step * l.states[static_cast<size_t>(l.next)].speed;
            // Fades follow the animator's speed but not the states' own. With steps of 0.1, a 0.25
            // second fade ends on the third update.
            l.elapsed += step;
            if (l.elapsed >= l.duration) finish_fade(l);
        }
        // Tested after finish_fade(), so a layer whose fade has just ended can start the next one
        // in the same update. While a fade runs, no transition is tested.
        if (l.next < 0) take_transitions(l);
    }
    sample();
}

void Animator::sample_state(const Layer& layer, int state, float time, Pose& out) const {
    const AnimatorState& s = layer.states[static_cast<size_t>(state)];
    if (!s.clip) {
        // A state without a clip gives an empty pose; clearing matters because `out` is a reused
        // buffer that still holds the previous sample.
        out.clear();
        return;
    }
    s.clip->sample_wrapped(time, s.loop ? WrapMode::Loop : WrapMode::ClampForever, out);
}

void Animator::layer_pose(const Layer& layer, PoseBlender& blender, float weight) {
    if (layer.current < 0) return;
    if (layer.next < 0) {
        sample_state(layer, layer.current, layer.current_time, scratch_);
        blender.add(scratch_, weight);
        return;
    }
    // The share of the target: 0.1 of 0.25 seconds gives 0.4, leaving 0.6 for the source. The two
    // always add up to the weight passed in.
    const float a = layer.duration > 0.0f ? clamp01(layer.elapsed / layer.duration) : 1.0f;
    if (layer.from_frozen) {
        blender.add(layer.frozen, (1.0f - a) * weight);
    } else {
        sample_state(layer, layer.current, layer.current_time, scratch_);
        blender.add(scratch_, (1.0f - a) * weight);
    }
    // Refills scratch_, so the source pose has to be handed to the blender before this.
    sample_state(layer, layer.next, layer.next_time, scratch_);
    blender.add(scratch_, a * weight);
}

void Animator::sample() {
    PoseBlender& blender = blender_;
    // Goes from the top layer down to layer 0, closing each with next_layer() even when its weight
    // is 0. Layer 0 ignores its own weight and counts in full.
    for (int i = layer_count() - 1; i >= 0; --i) {
        Layer& l = layers_[static_cast<size_t>(i)];
        start_if_idle(l);
        const float w = i == 0 ? 1.0f : clamp01(l.weight);
        if (w > 0.0f) layer_pose(l, blender, w);
        blender.next_layer();
    }
    blender.finish(mix_);
    // With nothing to show, the object's parts stay as they are.
    if (!mix_.empty()) binder_.apply(object(), mix_);
}

void Animator::after_frame() {
    update(engine().time().delta_time);
}

}  // namespace kvx
