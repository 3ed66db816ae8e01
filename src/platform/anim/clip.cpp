/*
 * Builds keyframe tracks in time order and turns them into a pose for one moment of a clip. A
 * playing time is first mapped into the clip by clip_time, then each track writes its keyed
 * channels into the pose, and last the clip's procedural function, if set, may change the result.
 * The sampling helpers need sorted, non-empty key lists: insert_key keeps the order, and
 * PartTrack::sample skips empty lists.
 */
#include "platform/anim/clip.h"

#include <algorithm>

namespace kvx {

namespace {

template <class T>
void insert_key(std::vector<Keyframe<T>>& keys, float time, const T& value) {
    // upper_bound gives the first key later than time, so a key at exactly this time can only be
    // the one just before it.
    auto at = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe<T>& k) { return t < k.time; });
    // A key at the same moment replaces the old one.
    if (at != keys.begin() && (at - 1)->time == time) {
        (at - 1)->value = value;
        return;
    }
    keys.insert(at, Keyframe<T>{time, value});
}

float eased(float u, Interpolation mode) {
    // For u = 0.25 Smooth gives 0.0625 * 2.5 = 0.156, behind the linear 0.25; the two curves meet
    // at 0, 0.5 and 1.
    switch (mode) {
        case Interpolation::Step:
            return 0.0f;
        case Interpolation::Smooth:
            return u * u * (3.0f - 2.0f * u);
        case Interpolation::Linear:
            break;
    }
    return u;
}

Vec3 mix(const Vec3& a, const Vec3& b, float u) {
    return a + (b - a) * u;
}
Quat mix(const Quat& a, const Quat& b, float u) {
    return quat_slerp(a, b, u);
}

template <class T>
T sample_keys(const std::vector<Keyframe<T>>& keys, float time, Interpolation mode) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Both ends were handled above, so next is neither the first key nor the end, and the two key
    // times differ, which keeps the division below from being by zero.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe<T>& k) { return t < k.time; });
    auto prev = next - 1;
    const float u = (time - prev->time) / (next->time - prev->time);
    return mix(prev->value, next->value, eased(u, mode));
}

}  // namespace

PartTrack& PartTrack::key_position(float time, const Vec3& value) {
    insert_key(position, time, value);
    return *this;
}

PartTrack& PartTrack::key_rotation(float time, const Quat& value) {
    insert_key(rotation, time, glm::normalize(value));
    return *this;
}

PartTrack& PartTrack::key_euler(float time, const Vec3& degrees) {
    insert_key(rotation, time, quat_from_euler(degrees));
    return *this;
}

PartTrack& PartTrack::key_scale(float time, const Vec3& value) {
    insert_key(scale, time, value);
    return *this;
}

void PartTrack::sample(float time, PartPose& out) const {
    if (!position.empty()) out.position = sample_keys(position, time, interpolation);
    if (!rotation.empty()) out.rotation = sample_keys(rotation, time, interpolation);
    if (!scale.empty()) out.scale = sample_keys(scale, time, interpolation);
}

PartTrack& AnimationClip::track(std::string_view part) {
    for (auto& t : tracks)
        if (t.part == part) return t;
    // The returned reference lasts until another track is added, since the vector may then move
    // its elements.
    tracks.push_back(PartTrack{});
    tracks.back().part = std::string(part);
    return tracks.back();
}

void AnimationClip::sample(float t, Pose& out) const {
    out.clear();
    for (const PartTrack& track : tracks) track.sample(t, out.part(track.part));
    if (procedural) procedural(out, t);
}

void AnimationClip::sample_wrapped(float playing_time, WrapMode mode, Pose& out) const {
    sample(clip_time(playing_time, length, mode), out);
}

float clip_time(float playing_time, float length, WrapMode mode) {
    // Written as a negation so that a NaN length also ends here.
    if (!(length > 0.0f)) return 0.0f;
    switch (mode) {
        case WrapMode::Loop:
            return repeat(playing_time, length);
        case WrapMode::PingPong:
            return ping_pong(playing_time, length);
        case WrapMode::Once:
        case WrapMode::ClampForever:
            break;
    }
    return clamp(playing_time, 0.0f, length);
}

}  // namespace kvx
