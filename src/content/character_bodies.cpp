/*
 * Turns a look's sizes into jointed figures and gives access to the motions that move them. A
 * table pairs each plan with the part names its clips move, its motion names and the order of its
 * style numbers. Callers first make the parts under a root, then take the rest pose of that same
 * root, then pass the pose to the clip functions, which look a motion up by name. Part names are
 * the link between these steps, so a renamed part has to change in the table, the build code and
 * the motion file together.
 */
#include "content/character_bodies.h"

#include <array>

#include "content/motion_file.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

// Where the parts hang from a look's sizes is worked out here; how they move is in each plan's
// motion file (assets/looks/<plan>.motion), read once and shared by every figure of the plan.
namespace content::rig {

using kvx::Vec3;
using kvx::WrapMode;

namespace {

// These are the parts the clips move, so the names must match the ones given to the kit in build,
// where the pairs "Arm" and "Leg" come out with an L or R at the end. Hands and eyes are left out
// because they hang from a listed part and follow it.
constexpr std::array<std::string_view, 7> kBipedParts{"Rig",  "Body", "Head", "ArmL",
                                                      "ArmR", "LegL", "LegR"};
// The same strings are the first argument of motion_clip in the functions below.
constexpr std::array<std::string_view, 5> kBipedClips{"idle", "happy_idle", "run", "jump", "hop"};
// Motions listed as styled are the ones whose clip functions also pass style numbers.
constexpr std::array<std::string_view, 1> kBipedStyled{"run"};
// The numbers travel as a bare list, so this order has to be the one biped::run fills in: bob,
// stride, arm_swing, lean.
constexpr std::array<std::string_view, 4> kBipedStyle{"bob", "stride", "arm_swing", "lean"};

constexpr std::array<std::string_view, 8> kQuadrupedParts{"Rig",   "Body",  "Head",  "Tail",
                                                          "LegFL", "LegFR", "LegBL", "LegBR"};
constexpr std::array<std::string_view, 6> kQuadrupedClips{"idle",      "run",          "jump_up",
                                                          "fall_down", "stand_to_lay", "lay_idle"};
constexpr std::array<std::string_view, 3> kQuadrupedStyled{"run", "stand_to_lay", "lay_idle"};
// Stride comes before bob here, the other way round from the biped list; numbers() below follows
// this order.
constexpr std::array<std::string_view, 3> kQuadrupedStyle{"stride", "bob", "lie_drop"};

constexpr std::array<std::string_view, 5> kBirdParts{"Rig", "Body", "Head", "WingL", "WingR"};
constexpr std::array<std::string_view, 2> kBirdClips{"hover", "fly"};

constexpr std::array<std::string_view, 5> kGhostParts{"Rig", "Body", "ArmL", "ArmR", "Tail"};
constexpr std::array<std::string_view, 2> kGhostClips{"idle", "fly_forward"};

constexpr std::array<std::string_view, 0> kNone{};

// The rest functions pick their plan by position (0 biped, 1 quadruped, 2 bird, 3 ghost), so a new
// plan belongs at the end, or those indices must change too.
constexpr std::array<MotionPlan, 4> kPlans{{
    {"biped", kBipedParts, kBipedClips, kBipedStyled, kBipedStyle},
    {"quadruped", kQuadrupedParts, kQuadrupedClips, kQuadrupedStyled, kQuadrupedStyle},
    {"bird", kBirdParts, kBirdClips, kNone, kNone},
    {"ghost", kGhostParts, kGhostClips, kNone, kNone},
}};

}  // namespace

// The span views a table with static lifetime, so it stays valid as long as the program runs.
std::span<const MotionPlan> motion_plans() {
    return kPlans;
}

// --- biped --------------------------------------------------------------------------------------

namespace biped {

// Legs hang from the rig and not from the body, so a motion can bounce or lean the body without
// dragging the feet along. The hip joints sit at leg length above the ground, and the leg shape is
// shifted down by half that length, so a leg swings from its top.
Parts build(ModelKit& kit, kvx::Object& root, const Look& look) {
    kvx::Object& rig = kit.joint("Rig", root, Vec3(0.0f));
    const float hip_x = look.body.x * 0.24f;
    kit.pair("Leg", rig, Vec3(hip_x, look.leg_length, 0.0f), PartShape::Capsule,
             Vec3(look.leg_width, look.leg_length + look.leg_width * 0.5f, look.leg_width),
             look.leg_colour, Vec3(0.0f, -look.leg_length * 0.5f, 0.0f));

    Parts parts;
    // The body joint sits slightly below the hips, at 0.475 for a leg length of 0.5, which hides
    // the leg tops. Shifting the shape up by half its height puts the joint at the bottom of the
    // torso, so a lean pivots at the waist.
    kvx::Object& body =
        kit.part("Body", rig, Vec3(0.0f, look.leg_length * 0.95f, 0.0f), look.body_shape, look.body,
                 look.body_colour, Vec3(0.0f, look.body.y * 0.5f, 0.0f));
    parts.body = &body;
    // Using 0.45 of the head's height instead of half sinks it a little into the body: with the
    // default sizes the centre is at 0.7 + 0.216 = 0.916, and the head's underside at 0.676, below
    // the body's top at 0.7.
    kvx::Object& head =
        kit.part("Head", body, Vec3(0.0f, look.body.y + look.head.y * 0.45f + look.head_lift, 0.0f),
                 look.head_shape, look.head, look.head_colour);
    parts.head = &head;
    if (look.eye_size > 0.0f)
        kit.eyes(head, Vec3(look.head.x * 0.2f, look.head.y * 0.08f, look.head.z * 0.44f),
                 look.eye_size);
    // The shoulder lies 0.4 of an arm width outside the body, less than half, so the arm overlaps
    // the torso and no gap shows. By default that is 0.275 + 0.052 = 0.327 from the middle.
    kit.pair("Arm", body,
             Vec3(look.body.x * 0.5f + look.arm_width * 0.4f, look.body.y * 0.82f, 0.0f),
             PartShape::Capsule, Vec3(look.arm_width, look.arm_length, look.arm_width),
             look.arm_colour, Vec3(0.0f, -look.arm_length * 0.45f, 0.0f));
    // The pair is fetched back by name so that hands() can attach to the arms later.
    parts.arm_l = kvx::find_descendant(body, "ArmL");
    parts.arm_r = kvx::find_descendant(body, "ArmR");
    return parts;
}

// Call this after the parts exist, because the pose is read from the objects under root.
std::shared_ptr<const RestPose> rest(kvx::Object& root) {
    return plan_rest(root, kPlans[0]);
}

// Each hand is a child of its arm and swings with it, at nine tenths of the arm's length below the
// shoulder. Missing arms are skipped, so a default Parts yields no hands.
void hands(ModelKit& kit, const Parts& parts, const Look& look, float size, const kvx::Vec4& colour,
           PartShape shape) {
    for (kvx::Object* arm : {parts.arm_l, parts.arm_r})
        if (arm)
            kit.part(arm->name() + "Hand", *arm, Vec3(0.0f, -look.arm_length * 0.9f, 0.0f), shape,
                     Vec3(size), colour);
}

// The literal selects the motion, while name is what the finished clip is called, so one motion
// can serve under different clip names. Other plans have an "idle" too; the rest pose is the
// argument that tells them apart.
ClipPtr idle(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    return motion_clip("idle", std::move(name), wrap, std::move(rest));
}

ClipPtr happy_idle(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    return motion_clip("happy_idle", std::move(name), wrap, std::move(rest));
}

ClipPtr run(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest,
            const Style& style) {
    // The order must stay that of kBipedStyle.
    return motion_clip("run", std::move(name), wrap, std::move(rest),
                       {style.bob, style.stride, style.arm_swing, style.lean});
}

ClipPtr jump(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    return motion_clip("jump", std::move(name), wrap, std::move(rest));
}

ClipPtr hop(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    return motion_clip("hop", std::move(name), wrap, std::move(rest));
}

}  // namespace biped

// --- quadruped
// ------------------------------------------------------------------------------------

namespace quadruped {

// Here the legs hang from the body, so they follow when it rises, tilts or sinks. The body is
// raised by the same hip_drop that the hips are lowered by, which cancels out: with defaults 0.4 +
// 0.096 - 0.096 puts the hips at 0.4, exactly one leg length above the ground.
Parts build(ModelKit& kit, kvx::Object& root, const Look& look) {
    kvx::Object& rig = kit.joint("Rig", root, Vec3(0.0f));
    const float hip_drop = look.body.y * 0.3f;
    const float body_y = look.leg_length + hip_drop;
    Parts parts;
    // A capsule is long along y, so length and height trade places in its size, and the 90 degree
    // turn about x then lays it along z. The turn applies to the shape and leaves the joint
    // straight for the parts hung from it.
    kvx::Object& body = look.round_body
                            ? kit.part("Body", rig, Vec3(0.0f, body_y, 0.0f), PartShape::Capsule,
                                       Vec3(look.body.x, look.body.z, look.body.y),
                                       look.body_colour, Vec3(0.0f), Vec3(90.0f, 0.0f, 0.0f))
                            : kit.part("Body", rig, Vec3(0.0f, body_y, 0.0f), PartShape::Box,
                                       look.body, look.body_colour);
    parts.body = &body;
    // The belly reaches 0.22 + 0.3 = 0.52 of the body's height below its centre, just past the
    // box's own 0.5, so its colour shows underneath.
    kit.part("Belly", body, Vec3(0.0f, -look.body.y * 0.22f, 0.02f), PartShape::Box,
             Vec3(look.body.x * 0.8f, look.body.y * 0.6f, look.body.z * 0.7f), look.belly_colour);

    const Vec3 hip(look.body.x * 0.32f, -hip_drop, look.body.z * 0.36f);
    const Vec3 leg_size(look.leg_width, look.leg_length, look.leg_width);
    const Vec3 leg_offset(0.0f, -look.leg_length * 0.5f, 0.0f);
    kit.pair("LegF", body, hip, PartShape::Capsule, leg_size, look.leg_colour, leg_offset);
    // The hind hips mirror the front ones in z, keeping the legs even about the body's centre.
    kit.pair("LegB", body, Vec3(hip.x, hip.y, -hip.z), PartShape::Capsule, leg_size,
             look.leg_colour, leg_offset);
    for (const char* leg : {"LegFL", "LegFR", "LegBL", "LegBR"})
        if (kvx::Object* l = kvx::find_descendant(body, leg))
            kit.part(std::string(leg) + "Paw", *l, Vec3(0.0f, -look.leg_length + 0.03f, 0.02f),
                     PartShape::Sphere, Vec3(look.leg_width * 1.15f), look.paw_colour);

    kvx::Object& head =
        kit.part("Head", body, Vec3(0.0f, look.body.y * 0.55f, look.body.z * 0.5f + 0.02f),
                 PartShape::Box, look.head, look.head_colour);
    parts.head = &head;
    kvx::Object& snout = kit.part(
        "Snout", head, Vec3(0.0f, -look.head.y * 0.18f, look.head.z * 0.5f), PartShape::Box,
        look.snout, look.snout_colour, Vec3(0.0f, 0.0f, look.snout.z * 0.4f));
    // The snout's centre is 0.4 of its length ahead of its joint and its front face half a length
    // further, so 0.9 puts the nose on that face.
    kit.part("Nose", snout, Vec3(0.0f, look.snout.y * 0.3f, look.snout.z * 0.9f), PartShape::Sphere,
             Vec3(look.snout.x * 0.45f), rgb(0x1a1a1a));
    kit.eyes(head, Vec3(look.head.x * 0.24f, look.head.y * 0.16f, look.head.z * 0.48f),
             look.head.x * 0.2f, rgb(0x1a1a1a), rgb(0x000000));
    kit.pair("Ear", head, Vec3(look.head.x * 0.3f, look.head.y * 0.5f, -look.head.z * 0.1f),
             PartShape::Cone, look.ear, look.ear_colour, Vec3(0.0f, look.ear.y * 0.5f, 0.0f),
             Vec3(0.0f), Vec3(0.0f, 0.0f, -12.0f));

    kvx::Object& tail =
        kit.part("Tail", body, Vec3(0.0f, look.body.y * 0.3f, -look.body.z * 0.5f),
                 PartShape::Capsule, Vec3(look.tail_width, look.tail_length, look.tail_width),
                 look.tail_colour, Vec3(0.0f, look.tail_length * 0.5f, 0.0f));
    // The joint is turned, not just the shape, so the tail pivots at its base and the tip added
    // next follows. This has to happen before rest() for the pitch to be part of the rest pose.
    tail.set_local_euler(Vec3(look.tail_pitch, 0.0f, 0.0f));
    kit.part("TailTip", tail, Vec3(0.0f, look.tail_length * 0.95f, 0.0f), PartShape::Sphere,
             Vec3(look.tail_width * 1.1f), look.tail_tip_colour);
    return parts;
}

std::shared_ptr<const RestPose> rest(kvx::Object& root) {
    return plan_rest(root, kPlans[1]);
}

namespace {
// Shared by the three styled motions, in the order of kQuadrupedStyle.
StyleNumbers numbers(const Style& style) {
    return {style.stride, style.bob, style.lie_drop};
}
}  // namespace

ClipPtr idle(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    return motion_clip("idle", std::move(name), wrap, std::move(rest));
}

ClipPtr run(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest,
            const Style& style) {
    return motion_clip("run", std::move(name), wrap, std::move(rest), numbers(style));
}

ClipPtr jump_up(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    return motion_clip("jump_up", std::move(name), wrap, std::move(rest));
}

ClipPtr fall_down(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    return motion_clip("fall_down", std::move(name), wrap, std::move(rest));
}

// Give this and lay_idle the same style; a different lie_drop would make the body change height
// where one clip hands over to the other.
ClipPtr stand_to_lay(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest,
                     const Style& style) {
    return motion_clip("stand_to_lay", std::move(name), wrap, std::move(rest), numbers(style));
}

ClipPtr lay_idle(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest,
                 const Style& style) {
    return motion_clip("lay_idle", std::move(name), wrap, std::move(rest), numbers(style));
}

}  // namespace quadruped

// --- bird
// -----------------------------------------------------------------------------------------

namespace bird {

// No build function goes with this plan, so the look's own part list must supply the names in
// kBirdParts before this is called.
std::shared_ptr<const RestPose> rest(kvx::Object& root) {
    return plan_rest(root, kPlans[2]);
}

ClipPtr hover(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    return motion_clip("hover", std::move(name), wrap, std::move(rest));
}

ClipPtr fly(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    return motion_clip("fly", std::move(name), wrap, std::move(rest));
}

}  // namespace bird

// --- ghost
// ------------------------------------------------------------------------------------------

namespace ghost {

// As with the bird, the parts named in kGhostParts have to come from the look's list first.
std::shared_ptr<const RestPose> rest(kvx::Object& root) {
    return plan_rest(root, kPlans[3]);
}

ClipPtr idle(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    return motion_clip("idle", std::move(name), wrap, std::move(rest));
}

ClipPtr fly_forward(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    return motion_clip("fly_forward", std::move(name), wrap, std::move(rest));
}

}  // namespace ghost

}  // namespace content::rig
