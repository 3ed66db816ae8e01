#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/pose.h"
#include "platform/core/math.h"

namespace kvx {

// What happens when a clip's time runs past its length.
enum class WrapMode {
    Once,          // plays to the end, then stops (the last frame's pose stays)
    Loop,          // starts over
    PingPong,      // runs back and forth
    ClampForever,  // holds the last frame and keeps playing
};

// How values between two keyframes are found.
enum class Interpolation {
    Step,    // the earlier key's value until the next key
    Linear,  // straight line (rotations: the short way round)
    Smooth,  // eases out of and into each key (flat tangents)
};

template <class T>
struct Keyframe {
    float time = 0.0f;
    T value{};
};

// Keyframes of one part's local transform. Keys are kept in time order; before the first key the
// first value holds, after the last the last.
struct PartTrack {
    std::string part;  // descendant of the animated object by name; empty: the object itself
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe<Vec3>> position;
    std::vector<Keyframe<Quat>> rotation;
    std::vector<Keyframe<Vec3>> scale;

    PartTrack& key_position(float time, const Vec3& value);
    PartTrack& key_rotation(float time, const Quat& value);
    PartTrack& key_euler(float time, const Vec3& degrees);
    PartTrack& key_scale(float time, const Vec3& value);

    void sample(float time, PartPose& out) const;
};

// A clip: a named stretch of motion of a model's parts, keyframed, computed, or both (the pose
// function runs after the tracks and may override them). Clips are plain data and may be shared
// by several players.
struct AnimationClip {
    // Writes the parts' local values at clip time t (0 .. length).
    using PoseFunction = std::function<void(Pose& pose, float t)>;

    std::string name;
    float length = 1.0f;  // seconds
    WrapMode wrap = WrapMode::Once;
    std::vector<PartTrack> tracks;
    PoseFunction procedural;

    PartTrack& track(std::string_view part);  // found, or added

    // The pose at clip time t; t is taken as it is (see clip_time for a playing time).
    void sample(float t, Pose& out) const;
    // Sample at a playing time, wrapped by the mode.
    void sample_wrapped(float playing_time, WrapMode mode, Pose& out) const;
};

// Clip time in [0, length] for a playing time under a wrap mode.
float clip_time(float playing_time, float length, WrapMode mode);

}  // namespace kvx
