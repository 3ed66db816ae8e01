#pragma once

#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Conventions used by the whole game:
// - left-handed world: +X right, +Y up, +Z forward;
// - Euler angles in degrees, applied Z first, then X, then Y (roll, pitch, yaw);
// - a positive angle about the world up axis turns +Z toward +X, a positive X angle pitches
//   +Z down toward -Y, a positive Z angle turns +X toward +Y.
// The numbers are GLM's own (angleAxis, quaternion products); only the reading of the axes is ours.
namespace kvx {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// --- Scalars ---------------------------------------------------------------------------------

// v limited to [lo, hi]; lo wins when lo > hi (no undefined order as with std::clamp).
inline float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}

// a + (b - a) * t with t clamped to [0, 1].
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float inverse_lerp(float a, float b, float v);

// Moves current toward target by at most max_delta and never past it. A negative max_delta
// moves away from target by |max_delta|; at zero distance the target is returned.
float move_towards(float current, float target, float max_delta);
Vec3 move_towards(const Vec3& current, const Vec3& target, float max_delta);

// Critically damped spring toward target (the closed-form approximation
// omega = 2 / smooth_time, x = omega * dt, e = 1 / (1 + x + 0.48 x^2 + 0.235 x^3)).
// velocity is the caller's running state. smooth_time is at least 0.0001; the step toward target
// is limited to max_speed * smooth_time (a negative max_speed counts as 0). A step that would pass
// the target ends on it with zero velocity. delta_time 0 returns current, velocity unchanged.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float delta_time,
                  float max_speed = kInfinity);
Vec3 smooth_damp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time,
                 float delta_time, float max_speed = kInfinity);

// t - floor(t / length) * length, clamped to [0, length]; 0 when length <= 0.
float repeat(float t, float length);
// Goes 0 -> length -> 0 as t goes 0 -> length -> 2 * length, and so on.
float ping_pong(float t, float length);

// Shortest signed difference target - current in degrees, in (-180, 180].
float delta_angle(float current, float target);
// a + delta_angle(a, b) * clamp01(t): the short way round, not wrapped (350 to 10 at 0.5 is 360).
float lerp_angle(float a, float b, float t);
// move_towards along the short way round; returns target itself once within max_delta.
float move_towards_angle(float current, float target, float max_delta);

// Rounding half to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> -0, -1.5 -> -2. NaN and
// infinities come back unchanged. Independent of the floating-point rounding mode.
float round_half_even(float v);
double round_half_even(double v);
// The same, as an int; saturates outside the int range, NaN gives 0.
int round_to_int_half_even(float v);
int round_to_int_half_even(double v);

// |a - b| < max(1e-6 * max(|a|, |b|), 8 * FLT_EPSILON).
bool approximately(float a, float b);

// --- Rotations -------------------------------------------------------------------------------

Quat quat_from_euler(const Vec3& degrees);  // qY * qX * qZ
// Angles that rebuild q, each in [0, 360). X comes back in [0, 90] or [270, 360). At X = 90 or
// 270 (gimbal lock) all turning about the up axis is put in Y and Z is 0.
Vec3 euler_from_quat(const Quat& q);

inline Vec3 forward(const Quat& q) {
    return q * Vec3(0.0f, 0.0f, 1.0f);
}
inline Vec3 right(const Quat& q) {
    return q * Vec3(1.0f, 0.0f, 0.0f);
}
inline Vec3 up(const Quat& q) {
    return q * Vec3(0.0f, 1.0f, 0.0f);
}

// The rotation that maps +Z onto forward and +Y as close to up as it can. A zero forward gives
// identity; when forward is parallel to up, world up is used instead, and for a forward straight
// up or down the result is the plain pitch (+Y goes to -Z or +Z).
Quat look_rotation(const Vec3& forward, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));

// Angle in degrees of the rotation from a to b, in [0, 180].
float angle_between(const Quat& a, const Quat& b);
// Spherical interpolation the short way, t clamped to [0, 1]; the result is normalised.
Quat quat_slerp(const Quat& a, const Quat& b, float t);
// Turns from toward to by at most max_degrees and never past it; a negative value turns away.
Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees);

}  // namespace kvx
