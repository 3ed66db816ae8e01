/*
 * Plays named clips on a model's parts, each through an AnimationState, and mixes those that play
 * at once. states_ holds one lasting state per clip, then temporary copies started from the queue;
 * clip_states_ marks the border, and queue entries refer to the first group by index. The play and
 * fade calls end in start(), which sets weights and fades. Each frame after_frame() runs update():
 * advance() moves time and weights, apply() samples and blends, then finished states are halted,
 * stopped copies removed and the next queued clip started.
 */
#include "platform/anim/clip_player.h"

#include <algorithm>
#include <functional>

#include "platform/core/engine.h"

namespace kvx {

float AnimationState::normalized_time() const {
    // For a ping-pong state advance() lets time run over two lengths, so the result goes up to 2:
    // length 2 and time 3 give 1.5.
    const float l = length();
    return l > 0.0f ? time / l : 0.0f;
}

// --- Clips ---------------------------------------------------------------------------------------

void ClipPlayer::add_clip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    if (AnimationState* s = find(clip->name)) {
        // Speed and layer are kept too, but the wrap mode is taken anew from the clip, so an
        // earlier set_wrap() is lost. Copies already playing keep the old clip through their own
        // pointer.
        s->clip = clip;
        s->wrap = clip->wrap;
        return;
    }
    auto s = std::make_unique<AnimationState>();
    s->name = clip->name;
    s->wrap = clip->wrap;
    s->clip = std::move(clip);
    // Clips' own states come first, so the indices the queue keeps stay valid.
    states_.insert(states_.begin() + static_cast<std::ptrdiff_t>(clip_states_), std::move(s));
    ++clip_states_;
}

void ClipPlayer::add_clip(AnimationClip clip) {
    add_clip(std::make_shared<const AnimationClip>(std::move(clip)));
}

AnimationState* ClipPlayer::find(std::string_view name) const {
    // Searches the clips' own states and not the copies, which bear the same names.
    for (size_t i = 0; i < clip_states_; ++i)
        if (states_[i]->name == name) return states_[i].get();
    return nullptr;
}

AnimationState* ClipPlayer::require(std::string_view name) {
    if (AnimationState* s = find(name)) return s;
    if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
        reported_.emplace_back(name);
        log().error("Animation clip \"" + std::string(name) + "\" not found on \"" +
                    object().name() + "\"");
    }
    return nullptr;
}

AnimationState* ClipPlayer::state(std::string_view name) {
    return require(name);
}

size_t ClipPlayer::index_of(const AnimationState& s) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].get() == &s) return i;
    return 0;
}

// --- Playing -----------------------------------------------------------------------------------

void ClipPlayer::halt(AnimationState& s) {
    s.enabled = false;
    s.time = 0.0f;
    s.weight = 0.0f;
    s.fade_rate = 0.0f;
    s.stop_when_faded = false;
}

void ClipPlayer::start(AnimationState& target, float fade_length, PlayMode mode) {
    const bool fade = fade_length > 0.0f;
    // A fade of 0.25 s gives a rate of 4 per second, so a state at weight 0.5 is out after 0.125
    // s, before the target is fully in.
    const float rate = fade ? 1.0f / fade_length : 0.0f;
    for (auto& s : states_) {
        if (s.get() == &target || !s->enabled) continue;
        if (mode == PlayMode::StopSameLayer && s->layer != target.layer) continue;
        if (fade) {
            s->fade_target = 0.0f;
            s->fade_rate = rate;
            s->stop_when_faded = true;
        } else {
            halt(*s);
        }
    }
    // A state that already plays keeps its time; a stopped one was rewound when it stopped.
    target.enabled = true;
    target.stop_when_faded = false;
    if (fade) {
        // The weight climbs from its present value, which halt() left at 0 for a stopped state.
        target.fade_target = 1.0f;
        target.fade_rate = rate;
    } else {
        target.weight = 1.0f;
        target.fade_rate = 0.0f;
    }
    // Runs after the target is enabled, since a target that is itself a copy would be removed here
    // while still disabled.
    remove_stopped_copies();
}

bool ClipPlayer::play(std::string_view name, PlayMode mode) {
    AnimationState* s = require(name);
    if (!s) return false;
    start(*s, 0.0f, mode);
    return true;
}

bool ClipPlayer::play() {
    if (!default_clip.empty()) return play(default_clip);
    if (clip_states_ == 0) {
        log().error("Clip player on \"" + object().name() + "\" has no clip to play");
        return false;
    }
    return play(states_[0]->name);
}

bool ClipPlayer::cross_fade(std::string_view name, float fade_length, PlayMode mode) {
    AnimationState* s = require(name);
    if (!s) return false;
    start(*s, fade_length, mode);
    return true;
}

bool ClipPlayer::cross_fade_queued(std::string_view name, float fade_length, QueueMode queue,
                                   PlayMode mode) {
    AnimationState* s = require(name);
    if (!s) return false;
    const Queued q{index_of(*s), fade_length, queue, mode};
    if (queue == QueueMode::PlayNow) {
        start_queued(q);
    } else {
        queue_.push_back(q);
        // Starts the clip right now if nothing plays; otherwise update() tries again each frame.
        start_due_queued();
    }
    return true;
}

bool ClipPlayer::play_queued(std::string_view name, QueueMode queue, PlayMode mode) {
    return cross_fade_queued(name, 0.0f, queue, mode);
}

void ClipPlayer::start_queued(const Queued& q) {
    // A copy, so that a clip can be queued behind itself.
    const AnimationState& own = *states_[q.state];
    auto copy = std::make_unique<AnimationState>();
    copy->name = own.name;
    copy->clip = own.clip;
    copy->speed = own.speed;
    copy->layer = own.layer;
    copy->wrap = own.wrap;
    // The reference is to the heap object, so it stays valid when states_ takes over the pointer.
    AnimationState& started = *copy;
    states_.push_back(std::move(copy));
    start(started, q.fade_length, q.mode);
}

void ClipPlayer::start_due_queued() {
    // Queued clips wait in order: the first starts once nothing plays, the next waits for it.
    while (!queue_.empty() && !is_playing()) {
        // Copied out because the erase below would invalidate a reference to the front entry.
        // start_queued() enables a state, so the loop ends after one start.
        const Queued q = queue_.front();
        queue_.erase(queue_.begin());
        start_queued(q);
    }
}

bool ClipPlayer::is_playing(std::string_view name) const {
    for (const auto& s : states_)
        if (s->enabled && s->name == name) return true;
    return false;
}

bool ClipPlayer::is_playing() const {
    for (const auto& s : states_)
        if (s->enabled) return true;
    return false;
}

void ClipPlayer::stop() {
    for (auto& s : states_) halt(*s);
    // Without this the next update() would find nothing playing and start a queued clip.
    queue_.clear();
    remove_stopped_copies();
}

void ClipPlayer::stop(std::string_view name) {
    AnimationState* own = require(name);
    if (!own) return;
    const size_t index = index_of(*own);
    // Copies share the name, so they are halted along with the clip's own state; queue entries
    // carry no name and are matched by index.
    for (auto& s : states_)
        if (s->name == name) halt(*s);
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [index](const Queued& q) { return q.state == index; }),
                 queue_.end());
    remove_stopped_copies();
}

void ClipPlayer::rewind() {
    for (auto& s : states_) s->time = 0.0f;
}

void ClipPlayer::rewind(std::string_view name) {
    if (!require(name)) return;
    for (auto& s : states_)
        if (s->name == name) s->time = 0.0f;
}

float ClipPlayer::clip_length(std::string_view name) {
    const AnimationState* s = require(name);
    return s ? s->length() : 0.0f;
}

void ClipPlayer::set_wrap(std::string_view name, WrapMode mode) {
    // Reaches the clip's own state: copies started later take the mode over, copies already
    // playing keep theirs.
    if (AnimationState* s = require(name)) s->wrap = mode;
}

void ClipPlayer::remove_stopped_copies() {
    // The clips' own states are left in place even when stopped, because queue entries index them
    // and state() hands out pointers to them.
    states_.erase(
        std::remove_if(states_.begin() + static_cast<std::ptrdiff_t>(clip_states_), states_.end(),
                       [](const std::unique_ptr<AnimationState>& s) { return !s->enabled; }),
        states_.end());
}

// --- The frame ---------------------------------------------------------------------------------

void ClipPlayer::advance(float dt) {
    for (auto& s : states_) {
        if (!s->enabled) continue;
        s->time += dt * s->speed;
        // Looping time stays within a cycle, so a switch to once ends the current cycle.
        const float l = s->length();
        if (s->wrap == WrapMode::Loop) s->time = repeat(s->time, l);
        if (s->wrap == WrapMode::PingPong) s->time = repeat(s->time, 2.0f * l);
        if (s->fade_rate > 0.0f) {
            // Fades go by dt without the state's speed. The equality test below relies on
            // move_towards landing on the target exactly.
            s->weight = move_towards(s->weight, s->fade_target, s->fade_rate * dt);
            if (s->weight == s->fade_target) s->fade_rate = 0.0f;
        }
    }
}

void ClipPlayer::update(float dt) {
    advance(dt);
    std::vector<AnimationState*> ended;
    for (auto& s : states_) {
        if (!s->enabled || s->wrap != WrapMode::Once) continue;
        // Backward play ends at 0. A stopped state is rewound to 0, so to play a once-clip
        // backwards its time must be set first, say with set_normalized_time(1).
        const bool past = s->speed >= 0.0f ? s->time >= s->length() : s->time <= 0.0f;
        if (past) ended.push_back(s.get());
    }
    apply();  // ended once-clips show their last frame
    for (AnimationState* s : ended) halt(*s);
    for (auto& s : states_)
        if (s->enabled && s->stop_when_faded && s->fade_rate == 0.0f && s->weight <= 0.0f) halt(*s);
    remove_stopped_copies();
    // Comes last, because the states halted above would otherwise still count as playing and hold
    // the queue back.
    start_due_queued();
}

void ClipPlayer::apply() {
    std::vector<int>& layers = layers_scratch_;
    layers.clear();
    for (const auto& s : states_)
        if (s->enabled && s->weight > 0.0f && s->clip) layers.push_back(s->layer);
    // With nothing to show, the parts are left as the last mix set them.
    if (layers.empty()) return;
    // PoseBlender wants the highest layer first: states on layers 0, 2 and 0 give the list 2, 0.
    std::sort(layers.begin(), layers.end(), std::greater<>());
    layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
    PoseBlender& blender = blender_;
    for (int layer : layers) {
        for (const auto& s : states_) {
            if (!s->enabled || s->weight <= 0.0f || !s->clip || s->layer != layer) continue;
            s->clip->sample_wrapped(s->time, s->wrap, scratch_);
            blender.add(scratch_, s->weight);
        }
        blender.next_layer();
    }
    blender.finish(mix_);
    binder_.apply(object(), mix_);
}

void ClipPlayer::sample() {
    apply();
}

void ClipPlayer::enabled() {
    if (play_automatically && !is_playing()) play();
}

void ClipPlayer::after_frame() {
    update(engine().time().delta_time);
}

}  // namespace kvx
