#include "content/story_figures.h"

#include <cmath>
#include <string>

#include "content/character_bodies.h"
#include "content/character_rig.h"
#include "content/weapon_models.h"
#include "platform/anim/clip_player.h"
#include "platform/anim/pose.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "scripted/armed_figures.h"
#include "scripted/arthur.h"

namespace content {
namespace {

using kvx::Vec3;
using kvx::WrapMode;
using rig::ModelKit;
using rig::rgb;

constexpr uint32_t kSkin = 0xe0b08a;

rig::biped::Look adult(uint32_t coat, uint32_t trousers) {
    rig::biped::Look look;
    look.body = {0.56f, 0.78f, 0.4f};
    look.body_colour = rgb(coat);
    look.head = {0.42f, 0.46f, 0.42f};
    look.head_colour = rgb(kSkin);
    look.head_lift = 0.04f;
    look.leg_length = 0.72f;
    look.leg_width = 0.17f;
    look.leg_colour = rgb(trousers);
    look.arm_length = 0.62f;
    look.arm_colour = rgb(coat);
    look.eye_size = 0.09f;
    return look;
}

// Hands on the hips, looking left and right down the corridor.
rig::ClipPtr looking_round(std::string name, std::shared_ptr<const rig::RestPose> rest) {
    return rig::make_clip(std::move(name), 3.0f, WrapMode::Loop, std::move(rest),
                          [](rig::PoseWriter& w, float u) {
                              w.turn("Head", Vec3(0.0f, 35.0f * rig::wave(u), 0.0f));
                              w.turn("Body", Vec3(0.0f, 8.0f * rig::wave(u), 0.0f));
                              w.turn("ArmL", Vec3(0.0f, 0.0f, -35.0f));
                              w.turn("ArmR", Vec3(0.0f, 0.0f, 35.0f));
                          });
}

// Shoulders down, head hung, a slow sigh.
rig::ClipPtr downcast(std::string name, std::shared_ptr<const rig::RestPose> rest) {
    return rig::make_clip(std::move(name), 3.2f, WrapMode::Loop, std::move(rest),
                          [](rig::PoseWriter& w, float u) {
                              const float sigh = 0.5f + 0.5f * rig::wave(u);
                              w.turn("Head", Vec3(28.0f + 6.0f * sigh, 0.0f, 0.0f));
                              w.turn("Body", Vec3(8.0f + 3.0f * sigh, 0.0f, 0.0f));
                              w.move("Rig", Vec3(0.0f, -0.02f * sigh, 0.0f));
                              w.turn("ArmL", Vec3(4.0f, 0.0f, -2.0f));
                              w.turn("ArmR", Vec3(4.0f, 0.0f, 2.0f));
                          });
}

rig::biped::Look soldier_look() {
    rig::biped::Look look;
    look.body_shape = PartShape::Capsule;
    look.body = {0.5f, 0.68f, 0.4f};
    look.body_colour = rgb(0x3d4a2a);
    look.head = {0.4f, 0.42f, 0.4f};
    look.head_colour = rgb(0xb58363);
    look.leg_colour = rgb(0x272d1f);
    look.leg_length = 0.55f;
    look.leg_width = 0.17f;
    look.arm_colour = rgb(0x36422a);
    look.arm_length = 0.48f;
    look.eye_size = 0.09f;
    return look;
}

void helmet_and_belt(rig::ModelKit& kit, const rig::biped::Parts& parts,
                     const rig::biped::Look& look) {
    kvx::Object& head = *parts.head;
    const kvx::Vec4 green = rgb(0x4a5a30);
    kit.part("SoldierHelmet", head, Vec3(0.0f, look.head.y * 0.18f, -0.01f), PartShape::Sphere,
             Vec3(look.head.x * 1.16f, look.head.y * 0.78f, look.head.z * 1.16f), green);
    kit.part("SoldierHelmetBrim", head, Vec3(0.0f, look.head.y * 0.12f, 0.0f), PartShape::Cylinder,
             Vec3(look.head.x * 1.3f, 0.03f, look.head.z * 1.3f), rgb(0x3b4826));
    kit.part("SoldierBelt", *parts.body, Vec3(0.0f, 0.06f, 0.0f), PartShape::Cylinder,
             Vec3(look.body.x * 1.02f, 0.07f, look.body.z * 1.05f), rgb(0x1f2126));
}

// At ease with the rifle lowered, looking round once; the aiming pose takes over from its end.
rig::ClipPtr stand_clip(std::shared_ptr<const rig::RestPose> rest) {
    return rig::make_clip(SoldierFigure::kStand, 1.6f, WrapMode::Once, std::move(rest),
                          [](rig::PoseWriter& w, float u) {
                              const float look = std::sin(rig::kTau * u);
                              w.turn("Head", Vec3(0.0f, 25.0f * look, 0.0f));
                              w.turn("ArmR", Vec3(-30.0f, 0.0f, 0.0f));
                              w.turn("ArmL", Vec3(-40.0f, 0.0f, 25.0f));
                              w.stretch("Body", Vec3(1.0f, 1.0f + 0.02f * rig::wave(u), 1.0f));
                          });
}

// The rifle raised to the shoulder, the other hand under the barrel, breathing.
rig::ClipPtr aiming_clip(std::shared_ptr<const rig::RestPose> rest) {
    return rig::make_clip(SoldierFigure::kAiming, 2.4f, WrapMode::Loop, std::move(rest),
                          [](rig::PoseWriter& w, float u) {
                              const float b = rig::wave(u);
                              w.turn("Body", Vec3(2.0f, -8.0f + 1.5f * b, 0.0f));
                              w.turn("Head", Vec3(6.0f, 4.0f, 0.0f));
                              w.turn("ArmR", Vec3(-86.0f + 1.5f * b, 0.0f, 0.0f));
                              w.turn("ArmL", Vec3(-78.0f + 1.5f * b, 0.0f, 38.0f));
                          });
}

// On the move, the rifle held across the chest.
rig::ClipPtr walk_clip(std::shared_ptr<const rig::RestPose> rest) {
    return rig::make_clip(SoldierFigure::kWalk, 0.9f, WrapMode::Loop, std::move(rest),
                          [](rig::PoseWriter& w, float u) {
                              const float s = rig::wave(u);
                              w.move("Rig", Vec3(0.0f, 0.03f * std::abs(s), 0.0f));
                              w.turn("LegL", Vec3(28.0f * s, 0.0f, 0.0f));
                              w.turn("LegR", Vec3(-28.0f * s, 0.0f, 0.0f));
                              w.turn("ArmR", Vec3(-55.0f, 0.0f, -10.0f));
                              w.turn("ArmL", Vec3(-60.0f, 0.0f, 30.0f));
                              w.turn("Body", Vec3(4.0f, 4.0f * s, 0.0f));
                          });
}

}  // namespace

SoldierFigure build_soldier_figure(kvx::Engine& engine, kvx::Object& root,
                                   const std::string& rifle_name) {
    ModelKit kit(engine);
    const rig::biped::Look look = soldier_look();
    const rig::biped::Parts parts = rig::biped::build(kit, root, look);
    helmet_and_belt(kit, parts, look);
    kvx::Object& rifle = build_weapon(engine, parts.arm_r, Weapon::Rifle, rifle_name);
    // The grip in the hand, the muzzle along the arm: lowered at rest, level when aiming.
    rifle.set_local_position(Vec3(0.0f, -look.arm_length * 0.85f, 0.02f));
    rifle.set_local_euler(Vec3(90.0f, 0.0f, 0.0f));

    const auto rest = rig::biped::rest(root);
    kvx::ClipPlayer& clips = root.add<kvx::ClipPlayer>();
    clips.add_clip(stand_clip(rest));
    clips.add_clip(aiming_clip(rest));
    clips.add_clip(walk_clip(rest));
    return {rifle.ref(), engine.ref(clips)};
}

kvx::Object& build_reporter(kvx::Engine& engine, kvx::Object* parent) {
    kvx::Object& root = engine.create_object("reporter", parent);
    ModelKit kit(engine);
    const rig::biped::Look look = adult(0xb08d57, 0x37474f);
    const rig::biped::Parts p = rig::biped::build(kit, root, look);
    rig::biped::hands(kit, p, look, 0.13f, rgb(kSkin));
    kit.part("Hair", *p.head, Vec3(0.0f, 0.12f, -0.03f), PartShape::Sphere,
             Vec3(0.44f, 0.3f, 0.44f), rgb(0x4e342e));
    kit.part("Collar", *p.body, Vec3(0.0f, 0.74f, 0.0f), PartShape::Box, Vec3(0.5f, 0.08f, 0.38f),
             rgb(0x8d6e3f));
    kit.part("Badge", *p.body, Vec3(-0.15f, 0.58f, 0.2f), PartShape::Box, Vec3(0.12f, 0.08f, 0.02f),
             rgb(0xfafafa));
    if (kvx::Object* hand = kvx::find_descendant(root, "ArmRHand")) {
        kit.part("Microphone", *hand, Vec3(0.0f, 0.02f, 0.1f), PartShape::Cylinder,
                 Vec3(0.05f, 0.22f, 0.05f), rgb(0x212121), Vec3(0.0f), Vec3(70.0f, 0.0f, 0.0f));
        kit.part("MicrophoneHead", *hand, Vec3(0.0f, 0.06f, 0.2f), PartShape::Sphere, Vec3(0.1f),
                 rgb(0x616161));
    }

    const auto rest = rig::biped::rest(root);
    kvx::ClipPlayer& clips = root.add<kvx::ClipPlayer>();
    const rig::biped::Style style{0.05f, 40.0f, 34.0f, 12.0f};
    clips.add_clip(rig::biped::idle("idle", WrapMode::Loop, rest));
    clips.add_clip(rig::biped::happy_idle("happy_idle", WrapMode::Loop, rest));
    clips.add_clip(looking_round("idle2", rest));
    clips.add_clip(downcast("sad_idle", rest));
    clips.add_clip(rig::biped::run(reporterAnimations::kRun, WrapMode::Loop, rest, style));
    clips.add_clip(rig::biped::jump(reporterAnimations::kJump, WrapMode::ClampForever, rest));
    clips.default_clip = "idle";
    clips.play_automatically = true;
    return root;
}

void build_arthur_figure(kvx::Engine& engine, kvx::Object& body, kvx::ClipPlayer& clips) {
    ModelKit kit(engine);
    const rig::biped::Look look = adult(0x556b2f, 0x3e4a2a);
    const rig::biped::Parts p = rig::biped::build(kit, body, look);
    rig::biped::hands(kit, p, look, 0.13f, rgb(kSkin));
    kit.part("Beret", *p.head, Vec3(0.03f, 0.2f, -0.02f), PartShape::Cylinder,
             Vec3(0.46f, 0.08f, 0.44f), rgb(0x7b1f1f));
    kit.part("Boots", *p.body, Vec3(0.0f, -0.7f, 0.04f), PartShape::Box, Vec3(0.46f, 0.1f, 0.3f),
             rgb(0x261c15));
    kit.part("Belt", *p.body, Vec3(0.0f, 0.08f, 0.0f), PartShape::Cylinder,
             Vec3(0.58f, 0.07f, 0.42f), rgb(0x3b2f20));

    kvx::Object& root = clips.object();
    const auto rest = rig::biped::rest(root);
    // He runs leaning into it, arms pumping: no aiming while he runs.
    clips.add_clip(
        rig::biped::run(arthurRun::kRunClip, WrapMode::Loop, rest, {0.06f, 42.0f, 40.0f, 14.0f}));
    clips.add_clip(rig::biped::idle("idle", WrapMode::Loop, rest));
    clips.default_clip = "idle";
    clips.play_automatically = true;
}

}  // namespace content
