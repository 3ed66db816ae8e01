#include "content/character_bodies.h"

#include <cmath>

#include "platform/core/object.h"

// Angles follow the world's conventions: a positive X turn tips a part's top forward (+Y toward
// +Z) and swings a hanging limb backward; a positive Z turn swings a hanging limb toward +X. So a
// leg steps forward with a negative X turn, and a left limb lifts outward with a negative Z turn.
namespace content::rig {

using kvx::Vec3;
using kvx::WrapMode;

// --- biped --------------------------------------------------------------------------------------

namespace biped {

Parts build(ModelKit& kit, kvx::Object& root, const Look& look) {
    kvx::Object& rig = kit.joint("Rig", root, Vec3(0.0f));
    const float hip_x = look.body.x * 0.24f;
    kit.pair("Leg", rig, Vec3(hip_x, look.leg_length, 0.0f), PartShape::Capsule,
             Vec3(look.leg_width, look.leg_length + look.leg_width * 0.5f, look.leg_width),
             look.leg_colour, Vec3(0.0f, -look.leg_length * 0.5f, 0.0f));

    Parts parts;
    kvx::Object& body =
        kit.part("Body", rig, Vec3(0.0f, look.leg_length * 0.95f, 0.0f), look.body_shape, look.body,
                 look.body_colour, Vec3(0.0f, look.body.y * 0.5f, 0.0f));
    parts.body = &body;
    kvx::Object& head =
        kit.part("Head", body, Vec3(0.0f, look.body.y + look.head.y * 0.45f + look.head_lift, 0.0f),
                 look.head_shape, look.head, look.head_colour);
    parts.head = &head;
    if (look.eye_size > 0.0f)
        kit.eyes(head, Vec3(look.head.x * 0.2f, look.head.y * 0.08f, look.head.z * 0.44f),
                 look.eye_size);
    kit.pair("Arm", body,
             Vec3(look.body.x * 0.5f + look.arm_width * 0.4f, look.body.y * 0.82f, 0.0f),
             PartShape::Capsule, Vec3(look.arm_width, look.arm_length, look.arm_width),
             look.arm_colour, Vec3(0.0f, -look.arm_length * 0.45f, 0.0f));
    parts.arm_l = kvx::find_descendant(body, "ArmL");
    parts.arm_r = kvx::find_descendant(body, "ArmR");
    return parts;
}

std::shared_ptr<const RestPose> rest(kvx::Object& root) {
    return RestPose::capture(root, {"Rig", "Body", "Head", "ArmL", "ArmR", "LegL", "LegR"});
}

void hands(ModelKit& kit, const Parts& parts, const Look& look, float size, const kvx::Vec4& colour,
           PartShape shape) {
    for (kvx::Object* arm : {parts.arm_l, parts.arm_r})
        if (arm)
            kit.part(arm->name() + "Hand", *arm, Vec3(0.0f, -look.arm_length * 0.9f, 0.0f), shape,
                     Vec3(size), colour);
}

ClipPtr idle(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    // Breathing, a slow look around, arms swaying with the breath.
    return make_clip(std::move(name), 2.4f, wrap, std::move(rest), [](PoseWriter& w, float u) {
        const float b = wave(u);
        w.move("Rig", Vec3(0.0f, 0.012f * b, 0.0f));
        w.stretch("Body", Vec3(1.0f + 0.012f * b, 1.0f + 0.025f * b, 1.0f + 0.012f * b));
        w.turn("Head", Vec3(2.0f * wave(u, 1.0f, 0.25f), 10.0f * wave(u), 0.0f));
        w.turn("ArmL", Vec3(3.0f * b, 0.0f, -(4.0f + 2.0f * b)));
        w.turn("ArmR", Vec3(3.0f * b, 0.0f, 4.0f + 2.0f * b));
    });
}

ClipPtr happy_idle(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    // Little hops with both arms up, waving.
    return make_clip(std::move(name), 1.6f, wrap, std::move(rest), [](PoseWriter& w, float u) {
        const float hop = std::abs(wave(u, 2.0f));
        w.move("Rig", Vec3(0.0f, 0.06f * hop, 0.0f));
        w.turn("Head", Vec3(0.0f, 0.0f, 8.0f * wave(u, 2.0f)));
        w.turn("ArmL", Vec3(0.0f, 0.0f, -(140.0f + 15.0f * wave(u, 4.0f))));
        w.turn("ArmR", Vec3(0.0f, 0.0f, 140.0f + 15.0f * wave(u, 4.0f, 0.5f)));
        w.turn("LegL", Vec3(-10.0f * hop, 0.0f, 0.0f));
        w.turn("LegR", Vec3(-10.0f * hop, 0.0f, 0.0f));
    });
}

ClipPtr run(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest,
            const Style& style) {
    // Two steps a cycle: legs and arms swing opposite, the body bounces at each step.
    return make_clip(std::move(name), 0.6f, wrap, std::move(rest), [style](PoseWriter& w, float u) {
        const float s = wave(u);
        w.move("Rig", Vec3(0.0f, style.bob * std::abs(s), 0.0f));
        w.turn("Body", Vec3(style.lean, 6.0f * s, 0.0f));
        w.turn("Head", Vec3(-style.lean * 0.6f, -6.0f * s, 0.0f));
        w.turn("LegL", Vec3(style.stride * s, 0.0f, 0.0f));
        w.turn("LegR", Vec3(-style.stride * s, 0.0f, 0.0f));
        w.turn("ArmL", Vec3(-style.arm_swing * s, 0.0f, -6.0f));
        w.turn("ArmR", Vec3(style.arm_swing * s, 0.0f, 6.0f));
    });
}

ClipPtr jump(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    return make_clip(std::move(name), 0.35f, wrap, std::move(rest), [](PoseWriter& w, float u) {
        const float k = ease(u);
        w.move("Rig", Vec3(0.0f, 0.08f * k, 0.0f));
        w.turn("Body", Vec3(-4.0f * k, 0.0f, 0.0f));
        w.turn("Head", Vec3(-10.0f * k, 0.0f, 0.0f));
        w.turn("LegL", Vec3(-50.0f * k, 0.0f, 0.0f));
        w.turn("LegR", Vec3(-35.0f * k, 0.0f, 0.0f));
        w.turn("ArmL", Vec3(-150.0f * k, 0.0f, -20.0f * k));
        w.turn("ArmR", Vec3(-150.0f * k, 0.0f, 20.0f * k));
    });
}

ClipPtr hop(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    return make_clip(std::move(name), 0.8f, wrap, std::move(rest), [](PoseWriter& w, float u) {
        const float arc = std::sin(0.5f * kTau * kvx::clamp01(u));  // 0 -> 1 -> 0
        w.move("Rig", Vec3(0.0f, 0.35f * arc, 0.0f));
        w.turn("Head", Vec3(-10.0f * arc, 0.0f, 0.0f));
        w.turn("LegL", Vec3(-45.0f * arc, 0.0f, 0.0f));
        w.turn("LegR", Vec3(-45.0f * arc, 0.0f, 0.0f));
        w.turn("ArmL", Vec3(0.0f, 0.0f, -150.0f * arc));
        w.turn("ArmR", Vec3(0.0f, 0.0f, 150.0f * arc));
    });
}

}  // namespace biped

// --- quadruped
// ------------------------------------------------------------------------------------

namespace quadruped {

Parts build(ModelKit& kit, kvx::Object& root, const Look& look) {
    kvx::Object& rig = kit.joint("Rig", root, Vec3(0.0f));
    const float hip_drop = look.body.y * 0.3f;
    const float body_y = look.leg_length + hip_drop;
    Parts parts;
    kvx::Object& body = look.round_body
                            ? kit.part("Body", rig, Vec3(0.0f, body_y, 0.0f), PartShape::Capsule,
                                       Vec3(look.body.x, look.body.z, look.body.y),
                                       look.body_colour, Vec3(0.0f), Vec3(90.0f, 0.0f, 0.0f))
                            : kit.part("Body", rig, Vec3(0.0f, body_y, 0.0f), PartShape::Box,
                                       look.body, look.body_colour);
    parts.body = &body;
    kit.part("Belly", body, Vec3(0.0f, -look.body.y * 0.22f, 0.02f), PartShape::Box,
             Vec3(look.body.x * 0.8f, look.body.y * 0.6f, look.body.z * 0.7f), look.belly_colour);

    const Vec3 hip(look.body.x * 0.32f, -hip_drop, look.body.z * 0.36f);
    const Vec3 leg_size(look.leg_width, look.leg_length, look.leg_width);
    const Vec3 leg_offset(0.0f, -look.leg_length * 0.5f, 0.0f);
    kit.pair("LegF", body, hip, PartShape::Capsule, leg_size, look.leg_colour, leg_offset);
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
    tail.set_local_euler(Vec3(look.tail_pitch, 0.0f, 0.0f));
    kit.part("TailTip", tail, Vec3(0.0f, look.tail_length * 0.95f, 0.0f), PartShape::Sphere,
             Vec3(look.tail_width * 1.1f), look.tail_tip_colour);
    return parts;
}

std::shared_ptr<const RestPose> rest(kvx::Object& root) {
    return RestPose::capture(root,
                             {"Rig", "Body", "Head", "Tail", "LegFL", "LegFR", "LegBL", "LegBR"});
}

ClipPtr idle(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    return make_clip(std::move(name), 3.0f, wrap, std::move(rest), [](PoseWriter& w, float u) {
        const float b = wave(u, 2.0f);
        w.stretch("Body", Vec3(1.0f + 0.015f * b, 1.0f + 0.03f * b, 1.0f));
        w.turn("Head", Vec3(4.0f * wave(u, 1.0f, 0.25f), 14.0f * wave(u), 0.0f));
        w.turn("Tail", Vec3(0.0f, 0.0f, 18.0f * wave(u, 4.0f)));
    });
}

ClipPtr run(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest,
            const Style& style) {
    // A gallop: front pair and hind pair swing opposite, the back rocks, the tail streams out.
    return make_clip(std::move(name), 0.5f, wrap, std::move(rest), [style](PoseWriter& w, float u) {
        const float s = wave(u);
        const float s_late = wave(u, 1.0f, 0.08f);
        const float rock = wave(u, 1.0f, 0.25f);
        w.move("Rig", Vec3(0.0f, style.bob * std::abs(s), 0.0f));
        w.turn("Body", Vec3(5.0f * rock, 0.0f, 0.0f));
        w.turn("Head", Vec3(-5.0f * rock, 0.0f, 0.0f));
        w.turn("LegFL", Vec3(style.stride * s, 0.0f, 0.0f));
        w.turn("LegFR", Vec3(style.stride * s_late, 0.0f, 0.0f));
        w.turn("LegBL", Vec3(-style.stride * s, 0.0f, 0.0f));
        w.turn("LegBR", Vec3(-style.stride * s_late, 0.0f, 0.0f));
        w.turn("Tail", Vec3(-25.0f, 0.0f, 10.0f * wave(u, 2.0f)));
    });
}

namespace {
// The take-off pose at k = 1, shared by the jump-up's end and the fall-down's start.
void take_off(PoseWriter& w, float k) {
    w.move("Rig", Vec3(0.0f, 0.05f * k, 0.0f));
    w.turn("Body", Vec3(-15.0f * k, 0.0f, 0.0f));
    w.turn("Head", Vec3(8.0f * k, 0.0f, 0.0f));
    w.turn("LegFL", Vec3(-55.0f * k, 0.0f, 0.0f));
    w.turn("LegFR", Vec3(-50.0f * k, 0.0f, 0.0f));
    w.turn("LegBL", Vec3(45.0f * k, 0.0f, 0.0f));
    w.turn("LegBR", Vec3(40.0f * k, 0.0f, 0.0f));
    w.turn("Tail", Vec3(-25.0f * k, 0.0f, 0.0f));
}

// Lying down at k = 1: body sunk, legs folded forward, tail flat.
void lying(PoseWriter& w, float k, float drop) {
    w.move("Rig", Vec3(0.0f, -drop * k, 0.0f));
    for (const char* leg : {"LegFL", "LegFR", "LegBL", "LegBR"})
        w.turn(leg, Vec3(-80.0f * k, 0.0f, 0.0f));
    w.turn("Head", Vec3(6.0f * k, 0.0f, 0.0f));
    w.turn("Tail", Vec3(-45.0f * k, 0.0f, 0.0f));
}
}  // namespace

ClipPtr jump_up(std::string name, float length, WrapMode wrap,
                std::shared_ptr<const RestPose> rest) {
    return make_clip(std::move(name), length, wrap, std::move(rest),
                     [](PoseWriter& w, float u) { take_off(w, ease(u)); });
}

ClipPtr fall_down(std::string name, float length, WrapMode wrap,
                  std::shared_ptr<const RestPose> rest) {
    return make_clip(std::move(name), length, wrap, std::move(rest), [](PoseWriter& w, float u) {
        const float f = ease(u);
        w.move("Rig", Vec3(0.0f, 0.05f * (1.0f - f), 0.0f));
        w.turn("Body", Vec3(kvx::lerp(-15.0f, 12.0f, f), 0.0f, 0.0f));
        w.turn("Head", Vec3(kvx::lerp(8.0f, -6.0f, f), 0.0f, 0.0f));
        w.turn("LegFL", Vec3(kvx::lerp(-55.0f, -25.0f, f), 0.0f, 0.0f));
        w.turn("LegFR", Vec3(kvx::lerp(-50.0f, -20.0f, f), 0.0f, 0.0f));
        w.turn("LegBL", Vec3(kvx::lerp(45.0f, -10.0f, f), 0.0f, 0.0f));
        w.turn("LegBR", Vec3(kvx::lerp(40.0f, -5.0f, f), 0.0f, 0.0f));
        w.turn("Tail", Vec3(kvx::lerp(-25.0f, -5.0f, f), 0.0f, 0.0f));
    });
}

ClipPtr stand_to_lay(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest,
                     const Style& style) {
    return make_clip(std::move(name), 1.2f, wrap, std::move(rest),
                     [style](PoseWriter& w, float u) { lying(w, ease(u), style.lie_drop); });
}

ClipPtr lay_idle(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest,
                 const Style& style) {
    return make_clip(std::move(name), 4.0f, wrap, std::move(rest), [style](PoseWriter& w, float u) {
        lying(w, 1.0f, style.lie_drop);
        const float b = wave(u, 3.0f);
        w.stretch("Body", Vec3(1.0f + 0.02f * b, 1.0f + 0.03f * b, 1.0f));
        w.turn("Head", Vec3(0.0f, 18.0f * wave(u), 0.0f));
        w.turn("Tail", Vec3(0.0f, 0.0f, 10.0f * wave(u, 2.0f)));
    });
}

}  // namespace quadruped

// --- bird
// -----------------------------------------------------------------------------------------

namespace bird {

std::shared_ptr<const RestPose> rest(kvx::Object& root) {
    return RestPose::capture(root, {"Rig", "Body", "Head", "WingL", "WingR"});
}

ClipPtr hover(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    // Off the ground on steady beats, looking about.
    return make_clip(std::move(name), 0.8f, wrap, std::move(rest), [](PoseWriter& w, float u) {
        const float beat = wave(u);
        w.move("Rig", Vec3(0.0f, 0.25f + 0.05f * wave(u, 1.0f, 0.25f), 0.0f));
        w.turn("Body", Vec3(4.0f * wave(u, 1.0f, 0.5f), 0.0f, 0.0f));
        w.turn("Head", Vec3(0.0f, 12.0f * wave(u), 0.0f));
        w.turn("WingL", Vec3(0.0f, 0.0f, -(70.0f + 35.0f * beat)));
        w.turn("WingR", Vec3(0.0f, 0.0f, 70.0f + 35.0f * beat));
    });
}

ClipPtr fly(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    // Leaning into the flight on fast, wide beats; the head stays level.
    return make_clip(std::move(name), 0.45f, wrap, std::move(rest), [](PoseWriter& w, float u) {
        const float beat = wave(u);
        w.move("Rig", Vec3(0.0f, 0.4f + 0.04f * wave(u, 1.0f, 0.25f), 0.0f));
        w.turn("Body", Vec3(25.0f, 0.0f, 0.0f));
        w.turn("Head", Vec3(-22.0f, 0.0f, 0.0f));
        w.turn("WingL", Vec3(0.0f, 0.0f, -(55.0f + 55.0f * beat)));
        w.turn("WingR", Vec3(0.0f, 0.0f, 55.0f + 55.0f * beat));
    });
}

}  // namespace bird

// --- ghost
// ------------------------------------------------------------------------------------------

namespace ghost {

std::shared_ptr<const RestPose> rest(kvx::Object& root) {
    return RestPose::capture(root, {"Rig", "Body", "ArmL", "ArmR", "Tail"});
}

ClipPtr idle(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    // Floating up and down, arms drifting, the tail swirling.
    return make_clip(std::move(name), 2.4f, wrap, std::move(rest), [](PoseWriter& w, float u) {
        w.move("Rig", Vec3(0.0f, 0.12f + 0.08f * wave(u), 0.0f));
        w.turn("Body", Vec3(0.0f, 0.0f, 4.0f * wave(u, 1.0f, 0.25f)));
        w.turn("ArmL", Vec3(10.0f * wave(u, 2.0f), 0.0f, -(25.0f + 10.0f * wave(u))));
        w.turn("ArmR", Vec3(10.0f * wave(u, 2.0f, 0.5f), 0.0f, 25.0f + 10.0f * wave(u)));
        w.turn("Tail", Vec3(8.0f * wave(u, 1.0f, 0.5f), 0.0f, 12.0f * wave(u)));
    });
}

ClipPtr fly_forward(std::string name, WrapMode wrap, std::shared_ptr<const RestPose> rest) {
    // Leaning forward, arms swept back, the tail streaming behind.
    return make_clip(std::move(name), 1.0f, wrap, std::move(rest), [](PoseWriter& w, float u) {
        w.move("Rig", Vec3(0.0f, 0.2f + 0.05f * wave(u, 2.0f), 0.0f));
        w.turn("Body", Vec3(25.0f, 0.0f, 0.0f));
        w.turn("ArmL", Vec3(60.0f + 10.0f * wave(u, 2.0f), 0.0f, -15.0f));
        w.turn("ArmR", Vec3(60.0f + 10.0f * wave(u, 2.0f, 0.5f), 0.0f, 15.0f));
        w.turn("Tail", Vec3(-25.0f + 10.0f * wave(u, 2.0f), 0.0f, 15.0f * wave(u)));
    });
}

}  // namespace ghost

}  // namespace content::rig
