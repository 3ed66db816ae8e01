/*
 * Moves, smooths, wraps and rounds numbers, and converts and blends rotations, as free functions
 * that share no state; the smoothing functions update a velocity the caller keeps. The
 * shortest-way angle functions bring a difference into one turn with repeat and then work
 * linearly. Limited turning measures the angle between two quaternions and makes it a fraction for
 * the slerp.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <numbers>

namespace kvx {

namespace {

// Angles in degrees into [0, 360); -0 becomes 0 and a value that rounds up to 360 becomes 0.
float wrap_360(float a) {
    // fmod keeps the sign of its input, so -30 stays -30 here and the next line lifts it to 330.
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a + 0.0f;
}

template <typename T>
T round_half_even_impl(T v) {
    if (!std::isfinite(v)) return v;
    const T low = std::floor(v);
    const T frac = v - low;  // exact for binary floating point
    T r = low;
    // A tie goes up only from an odd floor: 2.5 stays at 2, 3.5 becomes 4. The test is against
    // zero because fmod gives -1 for a negative odd floor, as for -2.5, whose floor -3 goes up to
    // -2.
    if (frac > T(0.5) || (frac == T(0.5) && std::fmod(low, T(2)) != T(0))) r = low + T(1);
    return std::copysign(r, v);  // keeps -0 for -0.5 .. -0
}

template <typename T>
int to_int_saturated(T r) {
    if (std::isnan(r)) return 0;
    // Converting an out-of-range value to int is undefined, so the limits are tested first, in
    // double, where both powers of two are exact.
    if (double(r) >= 2147483648.0) return INT_MAX;
    if (double(r) < -2147483648.0) return INT_MIN;
    return int(r);
}

// Slerp without the clamp on t, so rotate_towards can also turn away.
Quat slerp_unclamped(const Quat& a, Quat b, float t) {
    float c = glm::dot(a, b);
    // q and -q are the same rotation, so flipping one takes the shorter arc. It also keeps theta
    // within 90 degrees, where the sine divided by below is small only near c = 1, the case the
    // lerp takes.
    if (c < 0.0f) {
        b = -b;
        c = -c;
    }
    if (c > 0.9995f) return glm::normalize(a + (b - a) * t);  // nearly equal: lerp is exact enough
    const float theta = std::acos(c);
    const float s = std::sin(theta);
    return glm::normalize(a * (std::sin((1.0f - t) * theta) / s) + b * (std::sin(t * theta) / s));
}

}  // namespace

float inverse_lerp(float a, float b, float v) {
    return a != b ? clamp01((v - a) / (b - a)) : 0.0f;
}

float move_towards(float current, float target, float max_delta) {
    const float d = target - current;
    if (d == 0.0f || (max_delta >= 0.0f && std::fabs(d) <= max_delta)) return target;
    return current + (d > 0.0f ? max_delta : -max_delta);
}

Vec3 move_towards(const Vec3& current, const Vec3& target, float max_delta) {
    const Vec3 d = target - current;
    const float dist2 = glm::dot(d, d);
    // Squaring loses the sign, hence the separate check: a max_delta of -3 would otherwise count a
    // target 2 away as reached.
    if (dist2 == 0.0f || (max_delta >= 0.0f && dist2 <= max_delta * max_delta)) return target;
    return current + d / std::sqrt(dist2) * max_delta;
}

float smooth_damp(float current, float target, float& velocity, float smooth_time, float delta_time,
                  float max_speed) {
    smooth_time = std::max(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * delta_time;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float goal = target;
    const float max_change = std::max(0.0f, max_speed) * smooth_time;
    const float change = clamp(current - target, -max_change, max_change);
    // The spring aims at a target pulled in to the permitted distance, while goal keeps the real
    // one for the overshoot test.
    target = current - change;
    const float temp = (velocity + omega * change) * delta_time;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // The product is positive only when out lies beyond the goal as seen from current: from 0 to
    // 10, an out of 11 gives 10 * 1. Starting on the goal gives 0, so a velocity carried in can
    // still move it off.
    if ((goal - current) * (out - goal) > 0.0f) {  // passed the goal: stop on it
        out = goal;
        velocity = 0.0f;
    }
    return out;
}

Vec3 smooth_damp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time,
                 float delta_time, float max_speed) {
    smooth_time = std::max(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * delta_time;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float max_change = std::max(0.0f, max_speed) * smooth_time;
    Vec3 change = current - target;
    const float len2 = glm::dot(change, change);
    // Limits the length rather than each axis, so the direction is kept. With an infinite
    // max_speed the test is false and the division is skipped.
    if (len2 > max_change * max_change) change *= max_change / std::sqrt(len2);
    const Vec3 moved_target = current - change;
    const Vec3 temp = (velocity + omega * change) * delta_time;
    velocity = (velocity - omega * temp) * e;
    Vec3 out = moved_target + (change + temp) * e;
    if (glm::dot(target - current, out - target) > 0.0f) {
        out = target;
        velocity = Vec3(0.0f);
    }
    return out;
}

float repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // floor rounds down for negatives too, so repeat(-1, 3) is 2. The clamp catches results that
    // rounding pushes just outside the range.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float ping_pong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // With length 3 and t = 4, repeat gives 4, which is 1 from the middle, so the result is 2.
    return length - std::fabs(repeat(t, length * 2.0f) - length);
}

float delta_angle(float current, float target) {
    // From 10 to 350 the difference 340 becomes -20; from 350 to 10, -340 wraps to 20.
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float lerp_angle(float a, float b, float t) {
    return a + delta_angle(a, b) * clamp01(t);
}

float move_towards_angle(float current, float target, float max_delta) {
    const float d = delta_angle(current, target);
    // Returns target as given rather than current + d: 350 to 10 with a limit of 30 gives 10, not
    // 370. A negative max_delta fails this test and turns away below.
    if (-max_delta < d && d < max_delta) return target;
    return move_towards(current, current + d, max_delta);
}

float round_half_even(float v) {
    return round_half_even_impl(v);
}
double round_half_even(double v) {
    return round_half_even_impl(v);
}
int round_to_int_half_even(float v) {
    return to_int_saturated(round_half_even_impl(v));
}
int round_to_int_half_even(double v) {
    return to_int_saturated(round_half_even_impl(v));
}

bool approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), FLT_EPSILON * 8.0f);
}

Quat quat_from_euler(const Vec3& degrees) {
    const Quat qx = glm::angleAxis(glm::radians(degrees.x), Vec3(1.0f, 0.0f, 0.0f));
    const Quat qy = glm::angleAxis(glm::radians(degrees.y), Vec3(0.0f, 1.0f, 0.0f));
    const Quat qz = glm::angleAxis(glm::radians(degrees.z), Vec3(0.0f, 0.0f, 1.0f));
    return qy * qx * qz;
}

Vec3 euler_from_quat(const Quat& q) {
    const double len = std::sqrt(double(glm::dot(q, q)));
    if (!(len > 0.0)) return Vec3(0.0f);
    const double w = q.w / len, x = q.x / len, y = q.y / len, z = q.z / len;
    // Entries of the matrix Ry * Rx * Rz (row, column); m12 = -sin(pitch).
    const double m00 = 1.0 - 2.0 * (y * y + z * z), m02 = 2.0 * (x * z + w * y);
    const double m10 = 2.0 * (x * y + w * z), m11 = 1.0 - 2.0 * (x * x + z * z);
    const double m12 = 2.0 * (y * z - w * x);
    const double m20 = 2.0 * (x * z - w * y), m22 = 1.0 - 2.0 * (x * x + y * y);

    // This is the cosine of the pitch, never negative, which keeps the pitch between -90 and 90
    // degrees before wrapping.
    const double cos_x = std::hypot(m10, m11);
    const bool locked = cos_x < 1e-5;  // within about 0.0006 degrees of straight up or down
    const double ex =
        locked ? std::copysign(std::numbers::pi / 2.0, -m12) : std::atan2(-m12, cos_x);
    const double ez = locked ? 0.0 : std::atan2(m10, m11);
    double ey;
    if (cos_x > 0.5) {
        ey = std::atan2(m02, m22);
    } else {
        // Near the lock m02 and m22 are tiny and noisy; solve yaw from the first column with the
        // roll already found, which stays well conditioned (and is exact at the lock, ez = 0).
        const double a = std::cos(ez), b = std::sin(ex) * std::sin(ez);
        // Both arguments carry the common factor a * a + b * b, which atan2 cancels. With cos_x at
        // most 0.5 the squared sine of the pitch is at least 0.75, and so is that factor.
        ey = std::atan2(b * m00 - a * m20, a * m00 + b * m20);
    }
    constexpr double kDeg = 180.0 / std::numbers::pi;
    return Vec3(wrap_360(float(ex * kDeg)), wrap_360(float(ey * kDeg)), wrap_360(float(ez * kDeg)));
}

Quat look_rotation(const Vec3& forward, const Vec3& up) {
    const float flen = glm::length(forward);
    if (!(flen > 1e-6f)) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    const Vec3 f = forward / flen;
    const float ulen = glm::length(up);
    Vec3 r = ulen > 0.0f ? glm::cross(up / ulen, f) : Vec3(0.0f);
    if (glm::dot(r, r) < 1e-10f) {
        // No usable up: keep world up, or for a forward straight up or down keep +X as right.
        r = std::fabs(f.y) < 0.9999f ? glm::cross(Vec3(0.0f, 1.0f, 0.0f), f)
                                     : Vec3(1.0f, 0.0f, 0.0f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    // The columns are the images of +X, +Y and +Z, so they must be unit length and perpendicular;
    // u is both because f and r are.
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float angle_between(const Quat& a, const Quat& b) {
    const Quat d = glm::conjugate(a) * b;
    const float s = glm::length(Vec3(d.x, d.y, d.z));
    // atan2 stays accurate for tiny angles, where acos of a value near 1 would not. Taking the
    // absolute w treats d and -d as one rotation and keeps the result within 180.
    return glm::degrees(2.0f * std::atan2(s, std::fabs(d.w)));
}

Quat quat_slerp(const Quat& a, const Quat& b, float t) {
    return slerp_unclamped(a, b, clamp01(t));
}

Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees) {
    const float angle = angle_between(from, to);
    if (angle == 0.0f) return to;
    const float t = max_degrees / angle;
    if (t >= 1.0f) return to;
    // With rotations 90 degrees apart, a limit of 30 gives t = 1/3 and -30 gives -1/3, which
    // quat_slerp would clamp to 0.
    return slerp_unclamped(from, to, t);
}

}  // namespace kvx
