// Clip data: keyframe sampling, wrap modes, computed poses, and the weighted mix of poses.
#include <gtest/gtest.h>

#include "platform/anim/clip.h"
#include "platform/anim/pose.h"

using namespace kvx;

namespace {

float x_at(const AnimationClip& clip, float t) {
    Pose pose;
    clip.sample(t, pose);
    return pose.find("Arm")->position->x;
}

}  // namespace

TEST(ClipSampling, PositionKeysInterpolateByMode) {
    // Keys x: 0 at 0 s, 10 at 1 s, 30 at 3 s.
    struct Case {
        Interpolation mode;
        float t;
        float x;
    };
    const Case cases[] = {
        {Interpolation::Linear, -1.0f, 0.0f},  // before the first key: first value
        {Interpolation::Linear, 0.25f, 2.5f},
        {Interpolation::Linear, 1.0f, 10.0f},
        {Interpolation::Linear, 2.0f, 20.0f},
        {Interpolation::Linear, 9.0f, 30.0f},
        {Interpolation::Step, 0.99f, 0.0f},
        {Interpolation::Step, 1.0f, 10.0f},
        {Interpolation::Step, 2.5f, 10.0f},
        {Interpolation::Smooth, 0.25f, 1.5625f},  // 10 * (3u^2 - 2u^3), u = 0.25
        {Interpolation::Smooth, 0.5f, 5.0f},
        {Interpolation::Smooth, 2.0f, 20.0f},
    };
    for (const Case& c : cases) {
        AnimationClip clip;
        clip.name = "Reach";
        clip.length = 3.0f;
        PartTrack& track = clip.track("Arm");
        track.interpolation = c.mode;
        // Added out of order: keys are kept sorted.
        track.key_position(3.0f, Vec3(30, 0, 0))
            .key_position(0.0f, Vec3(0, 0, 0))
            .key_position(1.0f, Vec3(10, 0, 0));
        EXPECT_NEAR(x_at(clip, c.t), c.x, 1e-5f)
            << "mode " << static_cast<int>(c.mode) << " t " << c.t;
    }
}

TEST(ClipSampling, RotationTurnsTheShortWayAndUnsetChannelsStayEmpty) {
    AnimationClip clip;
    clip.length = 1.0f;
    clip.track("Head").key_euler(0.0f, Vec3(0, 0, 0)).key_euler(1.0f, Vec3(0, 90, 0));
    clip.track("Head").key_scale(0.0f, Vec3(1)).key_scale(1.0f, Vec3(3));
    Pose pose;
    clip.sample(0.5f, pose);
    const PartPose* head = pose.find("Head");
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->position.has_value());
    EXPECT_LT(angle_between(*head->rotation, quat_from_euler(Vec3(0, 45, 0))), 0.01f);
    EXPECT_NEAR(head->scale->y, 2.0f, 1e-5f);

    // 350 to 10 degrees goes through 0, not through 180.
    AnimationClip turn;
    turn.length = 1.0f;
    turn.track("Head").key_euler(0.0f, Vec3(0, 350, 0)).key_euler(1.0f, Vec3(0, 10, 0));
    turn.sample(0.5f, pose);
    EXPECT_LT(angle_between(*pose.find("Head")->rotation, Quat(1, 0, 0, 0)), 0.01f);
}

TEST(ClipSampling, WrapModesMapPlayingTimeIntoTheClip) {
    struct Case {
        WrapMode mode;
        float playing;
        float clip;
    };
    // Clip length 2 s.
    const Case cases[] = {
        {WrapMode::Once, 2.5f, 2.0f},         {WrapMode::Once, -1.0f, 0.0f},
        {WrapMode::ClampForever, 7.0f, 2.0f}, {WrapMode::Loop, 2.5f, 0.5f},
        {WrapMode::Loop, 4.0f, 0.0f},         {WrapMode::Loop, -0.5f, 1.5f},
        {WrapMode::PingPong, 1.5f, 1.5f},     {WrapMode::PingPong, 2.5f, 1.5f},
        {WrapMode::PingPong, 5.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(clip_time(c.playing, 2.0f, c.mode), c.clip, 1e-5f)
            << "mode " << static_cast<int>(c.mode) << " at " << c.playing;
    EXPECT_EQ(clip_time(3.0f, 0.0f, WrapMode::Loop), 0.0f);  // no length: always the start

    AnimationClip loop;
    loop.length = 2.0f;
    loop.track("Arm").key_position(0.0f, Vec3(0)).key_position(2.0f, Vec3(20, 0, 0));
    Pose pose;
    loop.sample_wrapped(2.5f, WrapMode::Loop, pose);
    EXPECT_NEAR(pose.find("Arm")->position->x, 5.0f, 1e-5f);
}

TEST(ClipSampling, ComputedPoseRunsAfterTheTracks) {
    AnimationClip bob;
    bob.length = 1.0f;
    bob.track("Arm").key_position(0.0f, Vec3(1, 1, 1));
    bob.procedural = [](Pose& pose, float t) {
        pose.set_position("", Vec3(0, t * 2.0f, 0));  // the model itself
        pose.part("Arm").position->y = 7.0f;
    };
    Pose pose;
    bob.sample(0.25f, pose);
    EXPECT_EQ(*pose.find("")->position, Vec3(0, 0.5f, 0));
    EXPECT_EQ(*pose.find("Arm")->position, Vec3(1, 7, 1));
}

TEST(PoseMix, WeightsAreNormalisedWithinALayerAndHigherLayersTakeTheirShareFirst) {
    Pose left, right, top;
    left.set_position("Arm", Vec3(-10, 0, 0));
    left.set_euler("Arm", Vec3(0, 0, 0));
    right.set_position("Arm", Vec3(10, 0, 0));
    right.set_euler("Arm", Vec3(0, 90, 0));
    top.set_position("Arm", Vec3(0, 100, 0));
    Pose out;

    // Weights 0.1 and 0.3 in one layer count as 1/4 and 3/4.
    PoseBlender blender;
    blender.add(left, 0.1f);
    blender.add(right, 0.3f);
    blender.finish(out);
    EXPECT_NEAR(out.find("Arm")->position->x, 5.0f, 1e-5f);

    blender.add(left, 0.5f);
    blender.add(right, 0.5f);
    blender.finish(out);
    EXPECT_LT(angle_between(*out.find("Arm")->rotation, quat_from_euler(Vec3(0, 45, 0))), 0.01f);

    // A top layer at 0.25 takes a quarter; the layer below shares the rest.
    blender.add(top, 0.25f);
    blender.next_layer();
    blender.add(left, 1.0f);
    blender.finish(out);
    EXPECT_NEAR(out.find("Arm")->position->x, -7.5f, 1e-5f);
    EXPECT_NEAR(out.find("Arm")->position->y, 25.0f, 1e-5f);
    // Rotation comes only from the lower layer, so it has all of it.
    EXPECT_LT(angle_between(*out.find("Arm")->rotation, Quat(1, 0, 0, 0)), 0.01f);

    // A top layer at full weight hides the ones below.
    blender.add(top, 1.0f);
    blender.next_layer();
    blender.add(right, 1.0f);
    blender.finish(out);
    EXPECT_EQ(*out.find("Arm")->position, Vec3(0, 100, 0));
}
