/*
 * Pins down the numeric behaviour of the math helpers with hand-computed inputs and results. The
 * scalar part covers stepping, damping, wrapping, angles, rounding and tolerance. The rotation
 * part fixes the axis and Euler conventions first, then builds on them to check reading angles
 * back, look rotations and turning by steps. Rotations are mostly compared through
 * expect_same_rotation, which itself relies on angle_between, so an error in that function can
 * upset many tests at once. Exact equality is used where a function must return its target itself,
 * and tolerances where float arithmetic leaves a small error.
 */
#include "platform/core/math.h"

#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kvx {
namespace {

// Sine and cosine of 45 degrees, the two components of +Z after a yaw of 45.
constexpr float kHalfRoot2 = 0.70710678f;

// The tolerance is absolute and applies to each axis separately. A failure is reported at a line
// in this helper, which is why looped callers add a SCOPED_TRACE with their inputs.
void expect_near(const Vec3& got, const Vec3& want, float tol = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Compares by angle instead of by component, because q and -q are the same rotation with opposite
// signs. The default allows a thousandth of a degree.
void expect_same_rotation(const Quat& a, const Quat& b, float tol_degrees = 1e-3f) {
    EXPECT_LT(angle_between(a, b), tol_degrees);
}

// --- Scalars ---------------------------------------------------------------------------------

TEST(MathScalar, MoveTowardsNeverOvershoots) {
    struct Case {
        float current, target, max_delta, want;
    };
    // A positive step stops at the target: 9 toward 10 by 3 gives 10, not 12. A negative step goes
    // the other way without a limit: 10 toward 0 by -2 gives 12.
    const Case cases[] = {
        {0, 10, 3, 3},   {9, 10, 3, 10}, {10, 0, 4, 6},
        {5, 5, 1, 5},    {0, 10, 0, 0},  {0, 10, -2, -2},  // negative moves away
        {10, 0, -2, 12}, {5, 5, -1, 5},                    // nothing to move away from
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(move_towards(c.current, c.target, c.max_delta), c.want)
            << c.current << " -> " << c.target << " by " << c.max_delta;
    }
}

TEST(MathScalar, MoveTowardsVectorGoesAlongTheStraightLine) {
    // The direction is (0.6, 0.8, 0), so a step of 2 lands on (1.2, 1.6, 0) and a step of -1 on
    // (-0.6, -0.8, 0).
    const Vec3 from(0.0f), to(3.0f, 4.0f, 0.0f);  // 5 apart
    expect_near(move_towards(from, to, 2.0f), Vec3(1.2f, 1.6f, 0.0f));
    // Once the step covers the distance the target itself must come back, not a point computed
    // near it, hence the exact comparison.
    EXPECT_EQ(move_towards(from, to, 5.0f), to);
    EXPECT_EQ(move_towards(from, to, 7.0f), to);
    expect_near(move_towards(from, to, -1.0f), Vec3(-0.6f, -0.8f, 0.0f));
    // With no distance there is no direction to back away in, so even a negative step stays put
    // instead of dividing by zero.
    EXPECT_EQ(move_towards(to, to, -1.0f), to);
}

// One step from 0 to 10, smooth time 1, step 0.1, velocity 0:
// omega = 2, x = 0.2, e = 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008) = 1 / 1.22108 = 0.8189472
// change = -10, temp = (0 + 2 * -10) * 0.1 = -2
// velocity = (0 - 2 * -2) * e = 3.2757886, out = 10 + (-10 - 2) * e = 0.1726341
TEST(MathSmoothDamp, OneAndTwoStepsMatchTheFormula) {
    // The velocity is passed by reference: a call reads it and writes the new value back. The
    // second step below is only right if v still holds the result of the first.
    float v = 0.0f;
    float x = smooth_damp(0.0f, 10.0f, v, 1.0f, 0.1f);
    EXPECT_NEAR(x, 0.1726341f, 1e-5f);
    EXPECT_NEAR(v, 3.2757886f, 1e-5f);
    // Second step: change = -9.8273659, temp = (3.2757886 - 19.6547318) * 0.1 = -1.6378943
    x = smooth_damp(x, 10.0f, v, 1.0f, 0.1f);
    // out = 10 + (-9.8273659 - 1.6378943) * 0.8189472 = 0.6105577, and velocity = (3.2757886 + 2 *
    // 1.6378943) * 0.8189472 = 5.3653956.
    EXPECT_NEAR(x, 0.6105577f, 1e-5f);
    EXPECT_NEAR(v, 5.3653956f, 1e-5f);
}

TEST(MathSmoothDamp, MaxSpeedLimitsTheChange) {
    // max change = 2 * 1: change = -2, temp = -0.4, out = 2 - 2.4 * e, velocity = 0.8 * e
    float v = 0.0f;
    // Limiting the change also pulls in the point the step aims at, from 10 to 0 + 2 = 2, which is
    // where the 2 in the formula above comes from.
    EXPECT_NEAR(smooth_damp(0.0f, 10.0f, v, 1.0f, 0.1f, 2.0f), 0.0345268f, 1e-5f);
    EXPECT_NEAR(v, 0.6551577f, 1e-5f);
}

TEST(MathSmoothDamp, StopsOnTheTargetInsteadOfPassingIt) {
    // Unchecked, this step would pass the target: temp = (50 + 2 * -0.1) * 0.1 = 4.98, so out = 10
    // + (-0.1 + 4.98) * 0.8189 = about 14. The result must be pinned to 10 and the velocity
    // cleared, or the next step would carry on past it.
    float v = 50.0f;
    EXPECT_FLOAT_EQ(smooth_damp(9.9f, 10.0f, v, 1.0f, 0.1f), 10.0f);
    EXPECT_FLOAT_EQ(v, 0.0f);
    // The mirrored case approaches from above, so the overshoot check has to work in both
    // directions.
    v = -50.0f;
    EXPECT_FLOAT_EQ(smooth_damp(-9.9f, -10.0f, v, 1.0f, 0.1f), -10.0f);
    EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST(MathSmoothDamp, ZeroStepAndZeroSmoothTimeStayFinite) {
    float v = 0.0f;
    // Already on the target with a zero step, a velocity taken as distance over time would be 0 /
    // 0, which is NaN.
    EXPECT_FLOAT_EQ(smooth_damp(3.0f, 3.0f, v, 1.0f, 0.0f), 3.0f);
    EXPECT_FLOAT_EQ(v, 0.0f);
    v = 2.0f;
    // Away from the target, a zero step must change neither the position nor the velocity passed
    // in.
    EXPECT_FLOAT_EQ(smooth_damp(1.0f, 5.0f, v, 1.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(v, 2.0f);
    v = 0.0f;
    const float x = smooth_damp(0.0f, 10.0f, v, 0.0f, 0.1f);  // smooth time 0.0001
    // With so short a smooth time omega is 20000 and the decay factor about 5e-10, so one step
    // practically arrives.
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    EXPECT_TRUE(std::isfinite(v));
    Vec3 vv(0.0f);
    // The vector version has to handle the zero step in the same way, on all three axes.
    expect_near(smooth_damp(Vec3(1.0f), Vec3(1.0f), vv, 1.0f, 0.0f), Vec3(1.0f));
    EXPECT_TRUE(std::isfinite(vv.x) && std::isfinite(vv.y) && std::isfinite(vv.z));
}

TEST(MathSmoothDamp, ApproachesMonotonicallyAndArrives) {
    float x = 0.0f, v = 0.0f;
    // 300 steps of 1/60 make 5 seconds, more than 16 smooth times, which is ample to settle within
    // 1e-3. The checks inside are ASSERTs so that the first wrong step ends the test instead of
    // printing hundreds of failures.
    for (int i = 0; i < 300; ++i) {
        const float next = smooth_damp(x, 10.0f, v, 0.3f, 1.0f / 60.0f);
        ASSERT_GE(next, x);
        ASSERT_LE(next, 10.0f);
        x = next;
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
}

TEST(MathSmoothDamp, VectorMatchesTheScalarAlongALine) {
    // Along the diagonal (0.6, 0.8) the vector step is the scalar step times the direction.
    const Vec3 dir(0.6f, 0.8f, 0.0f);
    Vec3 v(0.0f);
    const Vec3 x = smooth_damp(Vec3(0.0f), dir * 10.0f, v, 1.0f, 0.1f);
    // Reuses the numbers of the first scalar step, whose distance was also 10.
    expect_near(x, dir * 0.1726341f);
    expect_near(v, dir * 3.2757886f);
    // The speed limit applies to the length of the change.
    v = Vec3(0.0f);
    // Limiting by axis would cut (6, 8) to (2, 2) and bend the path. Limiting the length cuts 10
    // to 2 and keeps the direction.
    expect_near(smooth_damp(Vec3(0.0f), dir * 10.0f, v, 1.0f, 0.1f, 2.0f), dir * 0.0345268f);
    // Passing the target ends on it.
    v = Vec3(50.0f, 0.0f, 0.0f);
    EXPECT_EQ(smooth_damp(Vec3(9.9f, 0, 0), Vec3(10.0f, 0, 0), v, 1.0f, 0.1f), Vec3(10.0f, 0, 0));
    EXPECT_EQ(v, Vec3(0.0f));
}

TEST(MathScalar, RepeatAndPingPong) {
    struct Case {
        float t, length, repeat, ping_pong;
    };
    // repeat wraps into a length, so -1 over 3 gives 2. ping_pong runs up and back over twice the
    // length: 4 over 3 is one past the top and gives 2, while 7.5 is 1.5 into its second round
    // trip. A zero length gives 0 for both, where a remainder would be NaN.
    const Case cases[] = {
        {-1, 3, 2, 1},         {0, 3, 0, 0}, {2, 3, 2, 2},          {3, 3, 0, 3},
        {4, 3, 1, 2},          {6, 3, 0, 0}, {7.5f, 3, 1.5f, 1.5f}, {-3, 3, 0, 3},
        {0.5f, 1, 0.5f, 0.5f}, {5, 0, 0, 0},  // no length
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(repeat(c.t, c.length), c.repeat) << "repeat " << c.t << ", " << c.length;
        EXPECT_FLOAT_EQ(ping_pong(c.t, c.length), c.ping_pong)
            << "ping_pong " << c.t << ", " << c.length;
    }
}

TEST(MathScalar, ClampLerpInverseLerp) {
    EXPECT_FLOAT_EQ(clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(clamp(2.0f, 0.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(clamp(2.0f, 3.0f, 0.0f), 3.0f);  // reversed bounds: lo wins
    // The same function must also work on integers.
    EXPECT_EQ(clamp(7, 1, 5), 5);
    EXPECT_FLOAT_EQ(clamp01(1.5f), 1.0f);
    EXPECT_FLOAT_EQ(clamp01(-0.5f), 0.0f);

    EXPECT_FLOAT_EQ(lerp(0.0f, 10.0f, 0.25f), 2.5f);
    // The fraction is clamped to 0..1, so 1.5 gives the end value 10 and not 15.
    EXPECT_FLOAT_EQ(lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(lerp(0.0f, 10.0f, -0.5f), 0.0f);
    expect_near(lerp(Vec3(0.0f), Vec3(2.0f, 4.0f, 6.0f), 0.5f), Vec3(1.0f, 2.0f, 3.0f));

    EXPECT_FLOAT_EQ(inverse_lerp(10.0f, 20.0f, 15.0f), 0.5f);
    // A descending range works too: (15 - 20) / (10 - 20) = 0.5.
    EXPECT_FLOAT_EQ(inverse_lerp(20.0f, 10.0f, 15.0f), 0.5f);
    EXPECT_FLOAT_EQ(inverse_lerp(10.0f, 20.0f, 25.0f), 1.0f);
    EXPECT_FLOAT_EQ(inverse_lerp(10.0f, 20.0f, 5.0f), 0.0f);
    // A range of no width gives 0 instead of the NaN of 0 / 0.
    EXPECT_FLOAT_EQ(inverse_lerp(4.0f, 4.0f, 4.0f), 0.0f);
}

TEST(MathAngle, DeltaAngleIsTheShortestSignedDifference) {
    struct Case {
        float a, b, want;
    };
    // The result lies above -180 and up to +180. A half turn is reported as +180 whichever way it
    // was written, so 0 to -180 and 0 to 540 both give 180, while 190 becomes 190 - 360 = -170.
    const Case cases[] = {
        {350, 10, 20},  {10, 350, -20}, {0, 180, 180}, {0, -180, 180}, {0, 540, 180},
        {0, 190, -170}, {720, 10, 10},  {-30, 30, 60}, {45, 45, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(delta_angle(c.a, c.b), c.want) << c.a << " -> " << c.b;
    }
}

TEST(MathAngle, LerpAndMoveTowardsGoTheShortWay) {
    // The result is the start plus a part of the shortest difference: 350 + 20 * 0.5 = 360. It
    // stays continuous with the start angle, and callers who need 0..360 wrap it with repeat.
    EXPECT_FLOAT_EQ(lerp_angle(350, 10, 0.5f), 360);  // not wrapped; same as 0
    EXPECT_FLOAT_EQ(repeat(lerp_angle(350, 10, 0.5f), 360), 0);
    EXPECT_FLOAT_EQ(lerp_angle(10, 350, 0.5f), 0);
    EXPECT_FLOAT_EQ(lerp_angle(0, 90, 0.5f), 45);
    EXPECT_FLOAT_EQ(lerp_angle(0, 270, 0.5f), -45);
    EXPECT_FLOAT_EQ(lerp_angle(350, 10, 2.0f), 370);  // t clamped

    EXPECT_FLOAT_EQ(move_towards_angle(350, 10, 5), 355);
    // When the step covers the remaining 20 degrees the target comes back as it was passed, 10 and
    // not 370. A partial step keeps counting from the start, as in the -10 below.
    EXPECT_FLOAT_EQ(move_towards_angle(350, 10, 30), 10);
    EXPECT_FLOAT_EQ(move_towards_angle(0, 270, 10), -10);
    EXPECT_FLOAT_EQ(move_towards_angle(10, 350, 5), 5);
}

TEST(MathRound, HalfToEven) {
    struct Case {
        float v, want;
    };
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2. The values 0.4, 0.6 and 2.4999998
    // are not ties and go to the nearest integer.
    const Case cases[] = {
        {0.5f, 0}, {1.5f, 2}, {2.5f, 2},   {3.5f, 4}, {-1.5f, -2},     {-2.5f, -2},
        {0.4f, 0}, {0.6f, 1}, {-0.6f, -1}, {2.0f, 2}, {2.4999998f, 2}, {-7.5f, -8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(round_half_even(c.v), c.want) << c.v;
        EXPECT_EQ(round_half_even(double(c.v)), double(c.want)) << c.v;
        EXPECT_EQ(round_to_int_half_even(c.v), int(c.want)) << c.v;
    }
    // This value has no fraction left and exceeds the range of int, so rounding by way of an int
    // would spoil it.
    EXPECT_EQ(round_half_even(1e10f), 1e10f);
    // -0.0 equals 0.0 in a comparison, so the kept sign needs the signbit checks that follow.
    EXPECT_EQ(round_half_even(-0.5f), 0.0f);
    EXPECT_TRUE(std::signbit(round_half_even(-0.5f)));
    EXPECT_TRUE(std::signbit(round_half_even(-0.5)));
    // Just above the tie in double. Passing through float would turn it into exactly 0.5 and give
    // 0.
    EXPECT_EQ(round_half_even(0.5000000000000001), 1.0);
    EXPECT_EQ(round_half_even(4503599627370497.0), 4503599627370497.0);  // 2^52 + 1
    EXPECT_TRUE(std::isnan(round_half_even(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(round_half_even(kInfinity), kInfinity);
}

TEST(MathRound, ToIntSaturatesAndIgnoresTheRoundingMode) {
    // Converting an out-of-range floating value to int is undefined in C++, so the function must
    // limit the value first. NaN has no nearest end and gives 0.
    EXPECT_EQ(round_to_int_half_even(-1e20), INT_MIN);
    EXPECT_EQ(round_to_int_half_even(1e20f), INT_MAX);
    EXPECT_EQ(round_to_int_half_even(std::nan("")), 0);
    EXPECT_EQ(round_to_int_half_even(2147483647.0), INT_MAX);
    EXPECT_EQ(round_to_int_half_even(-2147483648.5), INT_MIN);  // rounds to even -2^31

    // The rounding mode belongs to the whole thread. It is restored before the expectations, so a
    // failing one cannot leave it changed for later tests.
    const int saved = std::fegetround();
    // A rounding that followed the mode would give 3 for 2.5 here, and -3 for -2.5 under
    // FE_DOWNWARD below.
    std::fesetround(FE_UPWARD);
    volatile float v = 2.5f;  // keep the call at run time
    const float up = round_half_even(v);
    std::fesetround(FE_DOWNWARD);
    const int down = round_to_int_half_even(-v);
    std::fesetround(saved);
    EXPECT_EQ(up, 2.0f);
    EXPECT_EQ(down, -2);
}

TEST(MathScalar, Approximately) {
    // The tolerance is relative for large values, with a small absolute floor near zero, where a
    // purely relative one would shrink to nothing.
    EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(approximately(1.0f, 1.001f));
    EXPECT_TRUE(approximately(0.0f, 1e-7f));  // below 8 * FLT_EPSILON
    EXPECT_FALSE(approximately(0.0f, 1e-5f));
    EXPECT_TRUE(approximately(1e6f, 1e6f + 0.5f));  // relative: 1e-6 of a million is 1
    EXPECT_FALSE(approximately(1e6f, 1e6f + 2.0f));
}

// --- Rotations -------------------------------------------------------------------------------

// Ry(a) maps (0, 0, 1) to (sin a, 0, cos a); Rx(a) maps it to (0, -sin a, cos a);
// Rz(a) maps (1, 0, 0) to (cos a, sin a, 0).
TEST(MathRotation, SingleAxesFollowTheConventions) {
    const Vec3 fwd(0, 0, 1), rgt(1, 0, 0);
    expect_near(quat_from_euler({0, 90, 0}) * fwd, {1, 0, 0});  // yaw turns +Z toward +X
    expect_near(quat_from_euler({0, -90, 0}) * fwd, {-1, 0, 0});
    expect_near(quat_from_euler({0, 45, 0}) * fwd, {kHalfRoot2, 0, kHalfRoot2});
    expect_near(quat_from_euler({90, 0, 0}) * fwd, {0, -1, 0});  // positive pitch looks down
    expect_near(quat_from_euler({0, 0, 90}) * rgt, {0, 1, 0});   // roll turns +X toward +Y

    // The axis helpers must agree with rotating the unit axes by hand: a yaw of 90 takes +X to -Z,
    // and a pitch of 90 takes +Y to +Z.
    expect_near(forward(quat_from_euler({0, 90, 0})), {1, 0, 0});
    expect_near(right(quat_from_euler({0, 90, 0})), {0, 0, -1});
    expect_near(up(quat_from_euler({90, 0, 0})), {0, 0, 1});
}

TEST(MathRotation, EulerIsAppliedZThenXThenY) {
    // Each case gives a different answer for any other order of the same three turns.
    struct Case {
        Vec3 euler, v, want;
    };
    const Case cases[] = {
        // Z90: +X -> +Y; Y90 leaves +Y.              (Y first: +X -> -Z, Z leaves it: -Z)
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
        // Z90: +X -> +Y; X90: +Y -> +Z.              (X first: +X stays, Z90: +Y)
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        // X90: +Y -> +Z; Y90: +Z -> +X.              (Y first: +Y stays, X90: +Z)
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
        // Z90: +Y -> -X; X90 leaves -X; Y90: -X -> +Z.
        {{90, 90, 90}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        expect_near(quat_from_euler(c.euler) * c.v, c.want);
    }
}

TEST(MathRotation, EulerReadsBackInZeroTo360) {
    struct Case {
        Vec3 in, want;
    };
    // At the lock yaw and roll turn about the same axis, so only their combination can be
    // recovered. It is all put into yaw and roll is 0: (90, 30, 20) reads back as yaw 30 - 20 =
    // 10, and (270, 30, 20) as 30 + 20 = 50.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, -45}, {0, 0, 315}},
        {{45, 400, -30}, {45, 40, 330}},
        {{350, 190, 10}, {350, 190, 10}},
        {{80, -170, 5}, {80, 190, 5}},
        {{-60, 120, 200}, {300, 120, 200}},
        // Gimbal lock: X = 90 gives Ry(y - z) * Rx(90), X = 270 gives Ry(y + z) * Rx(-90).
        {{90, 30, 20}, {90, 10, 0}},
        {{270, 30, 20}, {270, 50, 0}},
        {{-90, 0, 40}, {270, 40, 0}},
        // Within a hair of the lock it is read the same way.
        {{90.0001f, 30, 20}, {90, 10, 0}},
        {{-89.9998f, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        const Vec3 got = euler_from_quat(quat_from_euler(c.in));
        // Goes through delta_angle so that 359.9999 counts as close to 0.
        EXPECT_NEAR(delta_angle(got.x, c.want.x), 0.0f, 1e-3f);
        EXPECT_NEAR(delta_angle(got.y, c.want.y), 0.0f, 1e-3f);
        EXPECT_NEAR(delta_angle(got.z, c.want.z), 0.0f, 1e-3f);
    }
    // Pitch past the vertical flips yaw and roll.
    expect_same_rotation(quat_from_euler({100, 0, 0}), quat_from_euler({80, 180, 180}));
    // A pitch of 100 cannot be told from 80 with yaw and roll turned by 180, and the reading
    // chooses the pitch that stays within the vertical.
    const Vec3 flipped = euler_from_quat(quat_from_euler({100, 0, 0}));
    EXPECT_NEAR(flipped.x, 80.0f, 1e-3f);
    EXPECT_NEAR(flipped.y, 180.0f, 1e-3f);
    EXPECT_NEAR(flipped.z, 180.0f, 1e-3f);
}

TEST(MathRotation, EulerRoundTripRebuildsTheRotation) {
    // Crowded around 90, where the change from the ordinary reading to the locked one could lose
    // precision.
    const float pitches[] = {-180,  -135,   -90,     -89.999f, -45,     0,   30,
                             89.9f, 89.99f, 89.999f, 90,       90.001f, 135, 180};
    for (float x : pitches) {
        for (float y = -180.0f; y <= 180.0f; y += 45.0f) {
            for (float z = -180.0f; z <= 180.0f; z += 60.0f) {
                const Quat q = quat_from_euler({x, y, z});
                const Vec3 e = euler_from_quat(q);
                SCOPED_TRACE(testing::Message() << x << "," << y << "," << z);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(e[i], 0.0f);
                    // 360 itself is excluded, which a tiny negative angle could reach through
                    // rounding when 360 is added to it.
                    EXPECT_LT(e[i], 360.0f);
                }
                // Compares rotations and not angles, as several triples describe the same one. The
                // tolerance is ten times the default because of the pitches near the lock.
                expect_same_rotation(quat_from_euler(e), q, 0.01f);
            }
        }
    }
    // A zero quaternion is no rotation at all, and must read as zero angles instead of NaN.
    EXPECT_EQ(euler_from_quat(Quat(0, 0, 0, 0)), Vec3(0.0f));
}

TEST(MathRotation, LookRotationMapsForwardAndKeepsUp) {
    expect_same_rotation(look_rotation({1, 0, 0}), quat_from_euler({0, 90, 0}));
    expect_same_rotation(look_rotation({0, 0, -1}), quat_from_euler({0, 180, 0}));
    // Forward is parallel to the default up here, so up cannot settle the roll. The expected
    // answer is a plain pitch with no yaw or roll.
    expect_same_rotation(look_rotation({0, -1, 0}), quat_from_euler({90, 0, 0}));  // straight down
    expect_same_rotation(look_rotation({0, 1, 0}), quat_from_euler({-90, 0, 0}));
    // With +X as up the object lies on its side: a roll of -90 takes +Y to +X.
    expect_same_rotation(look_rotation({0, 0, 1}, {1, 0, 0}), quat_from_euler({0, 0, -90}));
    // No direction gives the identity, written with w first.
    expect_same_rotation(look_rotation({0, 0, 0}), Quat(1, 0, 0, 0));
    // An up parallel to forward falls back to world up.
    expect_same_rotation(look_rotation({2, 0, 0}, {1, 0, 0}), quat_from_euler({0, 90, 0}));

    const Vec3 dir(1, 2, 3);
    // The direction need not have unit length.
    const Quat q = look_rotation(dir * 4.0f);
    expect_near(forward(q), glm::normalize(dir));
    EXPECT_NEAR(right(q).y, 0.0f, 1e-5f);  // no roll
    EXPECT_GT(up(q).y, 0.0f);
}

TEST(MathRotation, AngleBetween) {
    const Quat id(1, 0, 0, 0);
    EXPECT_NEAR(angle_between(id, quat_from_euler({0, 90, 0})), 90.0f, 1e-4f);
    // Crossing zero takes the short way, 20 degrees and not 340.
    EXPECT_NEAR(angle_between(quat_from_euler({0, 350, 0}), quat_from_euler({0, 10, 0})), 20.0f,
                1e-3f);
    EXPECT_NEAR(angle_between(id, quat_from_euler({180, 0, 0})), 180.0f, 1e-4f);
    const Quat q = quat_from_euler({10, 20, 30});
    EXPECT_NEAR(angle_between(q, -q), 0.0f, 1e-5f);  // same rotation
    // Small angles stay accurate (an acos of the dot product loses them in float).
    EXPECT_NEAR(angle_between(id, quat_from_euler({0, 0.01f, 0})), 0.01f, 1e-5f);
}

TEST(MathRotation, SlerpAndRotateTowards) {
    const Quat id(1, 0, 0, 0), yaw90 = quat_from_euler({0, 90, 0});
    expect_same_rotation(quat_slerp(id, yaw90, 0.5f), quat_from_euler({0, 45, 0}));
    expect_same_rotation(quat_slerp(id, yaw90, 2.0f), yaw90);
    expect_same_rotation(quat_slerp(id, yaw90, -1.0f), id);
    // The short way, whichever sign the second quaternion carries.
    const Quat a = quat_from_euler({0, 350, 0}), b = quat_from_euler({0, 10, 0});
    // Halfway from 350 to 10 is 0. Going the long way round would end at 180.
    expect_same_rotation(quat_slerp(a, b, 0.5f), id);
    expect_same_rotation(quat_slerp(a, -b, 0.5f), id);
    EXPECT_NEAR(glm::length(quat_slerp(a, b, 0.3f)), 1.0f, 1e-6f);

    expect_same_rotation(rotate_towards(id, yaw90, 30.0f), quat_from_euler({0, 30, 0}));
    // A step longer than the 90 degrees left returns the target exactly. A negative step turns
    // away from it, as the next line shows.
    EXPECT_EQ(rotate_towards(id, yaw90, 120.0f), yaw90);
    expect_same_rotation(rotate_towards(id, yaw90, -30.0f), quat_from_euler({0, -30, 0}));
    EXPECT_EQ(rotate_towards(yaw90, yaw90, 5.0f), yaw90);
}

}  // namespace
}  // namespace kvx
