#include "content/weapon_models.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/character_rig.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/particles.h"
#include "scripted/armed_figures.h"

namespace content {

namespace {

using kvx::Vec3;
using kvx::Vec4;
using kvx::WrapMode;
using rig::ClipPtr;
using rig::ease;
using rig::ModelKit;
using rig::PoseWriter;
using rig::rgb;
using S = PartShape;

const Vec4 kSteel = rgb(0x3b3f47);
const Vec4 kDark = rgb(0x1f2126);
const Vec4 kWood = rgb(0x8a5a32);
const Vec4 kOlive = rgb(0x4f6136);
const Vec4 kBrass = rgb(0xc8a040);

// Barrels and tubes are cylinders laid along +Z.
const Vec3 kAlongZ{90.0f, 0.0f, 0.0f};

constexpr WeaponInfo kInfo[] = {
    {Weapon::Gun, "animGun", "GunAnimation", "Gun_shoot"},
    {Weapon::Howitzer, "animHowitzer", "HowitzerAnimation", "rpg_shoot"},
    {Weapon::Rifle, "animRifle", "RifleAnimation", "MachineGin_shoot"},
    {Weapon::Minigun, "animMinigun", "MinigunAnimation", "shot"},
    {Weapon::Shotgun, "animShotgun", "ShotgunAnimation", "shot"},
};

// A sharp kick that eases back: 0 -> 1 within `attack` of the clip, back to 0 by `release`.
float kick(float u, float attack, float release) {
    if (u < attack) return ease(u / attack);
    return 1.0f - ease((u - attack) / (release - attack));
}

// A still clip: the parts as built.
ClipPtr resting(std::shared_ptr<const rig::RestPose> rest) {
    return rig::make_clip("Idle", 1.0f, WrapMode::Loop, std::move(rest), [](PoseWriter&, float) {});
}

// The animator weapons rest in "Idle" and go back to it when the fire state has played through.
kvx::Animator& fire_animator(kvx::Object& root, std::shared_ptr<const rig::RestPose> rest,
                             const std::string& fire, ClipPtr clip) {
    kvx::Animator& a = root.add<kvx::Animator>();
    a.add_state("Idle", resting(std::move(rest)), true);
    a.add_state(fire, std::move(clip), false);
    kvx::AnimatorTransition back;
    back.from = fire;
    back.to = "Idle";
    back.has_exit_time = true;
    back.exit_time = 1.0f;
    back.duration = 0.1f;
    a.add_transition(back);
    return a;
}

kvx::Object& grip(ModelKit& kit, kvx::Object& rig, const std::string& name, const Vec4& colour) {
    return kit.part(name, rig, Vec3(0.0f), S::Box, {0.04f, 0.12f, 0.05f}, colour,
                    {0.0f, -0.055f, -0.01f}, {-14.0f, 0.0f, 0.0f});
}

void build_gun(ModelKit& kit, kvx::Object& root) {
    kvx::Object& rig = kit.joint("GunRig", root, Vec3(0.0f));
    grip(kit, rig, "GunGrip", kDark);
    kit.part("GunFrame", rig, {0.0f, 0.015f, 0.05f}, S::Box, {0.045f, 0.035f, 0.17f}, kDark);
    kvx::Object& slide =
        kit.part("GunSlide", rig, {0.0f, 0.05f, 0.05f}, S::Box, {0.05f, 0.04f, 0.19f}, kSteel);
    kit.part("GunMuzzle", slide, {0.0f, 0.0f, 0.1f}, S::Cylinder, {0.022f, 0.03f, 0.022f}, kDark,
             Vec3(0.0f), kAlongZ);
    kit.part("GunSight", slide, {0.0f, 0.025f, 0.08f}, S::Box, {0.012f, 0.012f, 0.012f}, kBrass);

    auto rest = rig::RestPose::capture(root, {"GunRig", "GunSlide"});
    ClipPtr shoot =
        rig::make_clip("Gun_shoot", 0.35f, WrapMode::Once, rest, [](PoseWriter& w, float u) {
            const float k = kick(u, 0.12f, 1.0f);
            w.move("GunRig", Vec3(0.0f, 0.01f * k, -0.03f * k));
            w.turn("GunRig", Vec3(-22.0f * k, 0.0f, 0.0f));
            w.move("GunSlide", Vec3(0.0f, 0.0f, -0.05f * kick(u, 0.08f, 0.5f)));
        });
    fire_animator(root, rest, "Gun_shoot", std::move(shoot));
    root.add<animGun>();
}

void build_howitzer(ModelKit& kit, kvx::Object& root) {
    kvx::Object& rig = kit.joint("HowitzerRig", root, Vec3(0.0f));
    grip(kit, rig, "HowitzerGrip", kDark);
    kvx::Object& front = kit.joint("HowitzerFrontGrip", rig, {0.0f, 0.0f, 0.28f});
    grip(kit, front, "HowitzerFrontGripPart", kDark);
    kit.part("HowitzerTube", rig, {0.0f, 0.11f, 0.1f}, S::Cylinder, {0.11f, 0.9f, 0.11f}, kOlive,
             Vec3(0.0f), kAlongZ);
    kit.part("HowitzerFlare", rig, {0.0f, 0.11f, -0.36f}, S::Cylinder, {0.15f, 0.08f, 0.15f}, kDark,
             Vec3(0.0f), kAlongZ);
    kit.part("HowitzerSight", rig, {-0.085f, 0.17f, 0.16f}, S::Box, {0.04f, 0.08f, 0.07f}, kDark);
    kvx::Object& warhead = kit.part("HowitzerWarhead", rig, {0.0f, 0.11f, 0.58f}, S::Sphere,
                                    {0.13f, 0.13f, 0.2f}, rgb(0x6b7a45));
    kit.part("HowitzerWarheadTip", warhead, {0.0f, 0.0f, 0.1f}, S::Cone, {0.1f, 0.14f, 0.1f},
             rgb(0x5a6638), Vec3(0.0f), kAlongZ);

    auto rest = rig::RestPose::capture(root, {"HowitzerRig", "HowitzerWarhead"});
    ClipPtr shoot =
        rig::make_clip("rpg_shoot", 1.2f, WrapMode::Once, rest, [](PoseWriter& w, float u) {
            const float k = kick(u, 0.06f, 0.5f);
            w.move("HowitzerRig", Vec3(0.0f, 0.0f, -0.08f * k));
            w.turn("HowitzerRig", Vec3(-10.0f * k, 0.0f, 0.0f));
            // The warhead leaves, and a new one is loaded at the end.
            if (u < 0.2f) w.move("HowitzerWarhead", Vec3(0.0f, 0.0f, 2.5f * u / 0.2f));
            const float loaded = u < 0.2f ? 1.0f : u < 0.75f ? 0.0f : ease((u - 0.75f) / 0.25f);
            w.stretch("HowitzerWarhead", Vec3(std::max(loaded, 0.001f)));
        });
    fire_animator(root, rest, "rpg_shoot", std::move(shoot));
    root.add<animHowitzer>();
}

void build_rifle(ModelKit& kit, kvx::Object& root) {
    kvx::Object& rig = kit.joint("RifleRig", root, Vec3(0.0f));
    grip(kit, rig, "RifleGrip", kDark);
    kit.part("RifleBody", rig, {0.0f, 0.045f, 0.08f}, S::Box, {0.06f, 0.09f, 0.36f}, kSteel);
    kit.part("RifleStock", rig, {0.0f, 0.02f, -0.21f}, S::Box, {0.05f, 0.1f, 0.24f}, kOlive, {},
             {6.0f, 0.0f, 0.0f});
    kit.part("RifleBarrel", rig, {0.0f, 0.06f, 0.41f}, S::Cylinder, {0.026f, 0.3f, 0.026f}, kDark,
             Vec3(0.0f), kAlongZ);
    kit.part("RifleGuard", rig, {0.0f, 0.055f, 0.3f}, S::Box, {0.055f, 0.055f, 0.14f}, kOlive);
    kit.part("RifleMag", rig, {0.0f, -0.04f, 0.15f}, S::Box, {0.04f, 0.14f, 0.06f}, kDark, {},
             {16.0f, 0.0f, 0.0f});
    kit.part("RifleSight", rig, {0.0f, 0.11f, 0.03f}, S::Box, {0.025f, 0.04f, 0.08f}, kDark);
    kit.part("RifleBolt", rig, {0.035f, 0.06f, 0.1f}, S::Box, {0.015f, 0.02f, 0.06f}, kBrass);

    auto rest = rig::RestPose::capture(root, {"RifleRig", "RifleBolt"});
    // A burst of three.
    ClipPtr shoot =
        rig::make_clip("MachineGin_shoot", 0.6f, WrapMode::Once, rest, [](PoseWriter& w, float u) {
            const float k = std::abs(std::sin(1.5f * rig::kTau * u)) * (1.0f - 0.4f * u);
            w.move("RifleRig", Vec3(0.0f, 0.005f * k, -0.025f * k));
            w.turn("RifleRig", Vec3(-6.0f * k, 0.0f, 0.0f));
            w.move("RifleBolt", Vec3(0.0f, 0.0f, -0.04f * k));
        });
    fire_animator(root, rest, "MachineGin_shoot", std::move(shoot));
    root.add<animRifle>();
}

void build_minigun(ModelKit& kit, kvx::Object& root) {
    kvx::Object& rig = kit.joint("MinigunRig", root, Vec3(0.0f));
    grip(kit, rig, "MinigunGrip", kDark);
    kit.part("MinigunBody", rig, {0.0f, 0.06f, 0.02f}, S::Box, {0.15f, 0.15f, 0.3f}, kSteel);
    kit.part("MinigunHandle", rig, {0.0f, 0.16f, 0.02f}, S::Box, {0.03f, 0.03f, 0.2f}, kDark);
    kit.part("MinigunAmmo", rig, {0.14f, 0.03f, -0.02f}, S::Box, {0.12f, 0.13f, 0.16f}, kOlive);
    kvx::Object& barrels = kit.joint("MinigunBarrels", rig, {0.0f, 0.06f, 0.17f});
    constexpr float kRing = 0.042f;
    for (int i = 0; i < 6; ++i) {
        const float a = rig::kTau * static_cast<float>(i) / 6.0f;
        kit.part("MinigunBarrel" + std::to_string(i + 1), barrels,
                 {kRing * std::cos(a), kRing * std::sin(a), 0.25f}, S::Cylinder,
                 {0.022f, 0.5f, 0.022f}, kDark, Vec3(0.0f), kAlongZ);
    }
    for (int i = 0; i < 2; ++i)
        kit.part("MinigunClamp" + std::to_string(i + 1), barrels,
                 {0.0f, 0.0f, 0.06f + 0.3f * static_cast<float>(i)}, S::Cylinder,
                 {0.12f, 0.025f, 0.12f}, kSteel, Vec3(0.0f), kAlongZ);

    auto rest = rig::RestPose::capture(root, {"MinigunRig", "MinigunBarrels"});
    kvx::ClipPlayer& player = root.add<kvx::ClipPlayer>();
    // One turn of the cluster per cycle, shaking as it fires.
    player.add_clip(rig::make_clip("shot", 0.3f, WrapMode::Loop, rest, [](PoseWriter& w, float u) {
        w.turn("MinigunBarrels", Vec3(0.0f, 0.0f, 360.0f * u));
        w.move("MinigunRig",
               Vec3(0.0f, 0.003f * rig::wave(u, 3.0f), -0.008f * std::abs(rig::wave(u, 3.0f))));
    }));
    // Tipped down and to the side to feed the belt, then back.
    player.add_clip(
        rig::make_clip("reload", 1.2f, WrapMode::Once, rest, [](PoseWriter& w, float u) {
            const float a = std::sin(0.5f * rig::kTau * kvx::clamp01(u));
            w.move("MinigunRig", Vec3(0.0f, -0.05f * a, 0.0f));
            w.turn("MinigunRig", Vec3(15.0f * a, 0.0f, 35.0f * a));
        }));
    root.add<animMinigun>();
}

void build_shotgun(ModelKit& kit, kvx::Object& root) {
    kvx::Object& rig = kit.joint("ShotgunRig", root, Vec3(0.0f));
    grip(kit, rig, "ShotgunGrip", kWood);
    kit.part("ShotgunBody", rig, {0.0f, 0.035f, 0.06f}, S::Box, {0.05f, 0.07f, 0.2f}, kSteel);
    kit.part("ShotgunStock", rig, {0.0f, 0.0f, -0.19f}, S::Box, {0.05f, 0.09f, 0.28f}, kWood, {},
             {8.0f, 0.0f, 0.0f});
    kit.part("ShotgunBarrel", rig, {0.0f, 0.06f, 0.41f}, S::Cylinder, {0.032f, 0.5f, 0.032f}, kDark,
             Vec3(0.0f), kAlongZ);
    kit.part("ShotgunTube", rig, {0.0f, 0.025f, 0.36f}, S::Cylinder, {0.026f, 0.4f, 0.026f}, kSteel,
             Vec3(0.0f), kAlongZ);
    kit.part("ShotgunPump", rig, {0.0f, 0.025f, 0.33f}, S::Box, {0.05f, 0.045f, 0.14f}, kWood);

    auto rest = rig::RestPose::capture(root, {"ShotgunRig", "ShotgunPump"});
    kvx::ClipPlayer& player = root.add<kvx::ClipPlayer>();
    // A heavy kick, then the pump racked back and forward.
    player.add_clip(rig::make_clip("shot", 0.9f, WrapMode::Once, rest, [](PoseWriter& w, float u) {
        const float k = kick(u, 0.06f, 0.4f);
        w.move("ShotgunRig", Vec3(0.0f, 0.01f * k, -0.06f * k));
        w.turn("ShotgunRig", Vec3(-16.0f * k, 0.0f, 0.0f));
        if (u > 0.4f && u < 0.85f)
            w.move("ShotgunPump",
                   Vec3(0.0f, 0.0f, -0.08f * std::sin(0.5f * rig::kTau * (u - 0.4f) / 0.45f)));
    }));
    root.add<animShotgun>();
}

// The muzzle's flash; the emitter's up axis points out of the barrel.
void muzzle(kvx::Engine& engine, kvx::Object& root, Weapon which, const std::string& prefix,
            const Vec3& at) {
    kvx::Object& o = engine.create_object(prefix + "Muzzle", root.children().front());
    o.set_local_position(at);
    o.set_local_euler(kAlongZ);
    kvx::ParticleEmitter& p = o.add<kvx::ParticleEmitter>();
    p.look = kvx::ParticleEmitter::Look::Fire;
    p.burst = 10;
    p.duration = 0.08f;
    p.lifetime = 0.1f;
    p.speed = 1.5f;
    p.spread = 25.0f;
    p.size = 0.08f;
    o.set_active(false);
    weaponMuzzleFlash& flash = root.add<weaponMuzzleFlash>();
    flash.weapon = which;
    flash.flash = engine.ref(p);
}

}  // namespace

const WeaponInfo& weapon_info(Weapon which) {
    for (const WeaponInfo& info : kInfo)
        if (info.weapon == which) return info;
    return kInfo[0];
}

kvx::Object& build_weapon(kvx::Engine& engine, kvx::Object* parent, Weapon which,
                          const std::string& name) {
    kvx::Object& root = engine.create_object(name, parent);
    ModelKit kit(engine);
    switch (which) {
        case Weapon::Gun:
            build_gun(kit, root);
            muzzle(engine, root, which, "Gun", {0.0f, 0.05f, 0.17f});
            break;
        case Weapon::Howitzer:
            build_howitzer(kit, root);
            muzzle(engine, root, which, "Howitzer", {0.0f, 0.11f, 0.56f});
            break;
        case Weapon::Rifle:
            build_rifle(kit, root);
            muzzle(engine, root, which, "Rifle", {0.0f, 0.06f, 0.57f});
            break;
        case Weapon::Minigun:
            build_minigun(kit, root);
            muzzle(engine, root, which, "Minigun", {0.0f, 0.06f, 0.68f});
            break;
        case Weapon::Shotgun:
            build_shotgun(kit, root);
            muzzle(engine, root, which, "Shotgun", {0.0f, 0.06f, 0.67f});
            break;
    }
    return root;
}

}  // namespace content

void weaponMuzzleFlash::burst(content::Weapon fired, bool steady) {
    kvx::ParticleEmitter* p = flash.get();
    if (!p || fired != weapon) return;  // called directly with another weapon's operation
    p->loop = steady;
    p->rate = steady ? 80.0f : 0.0f;
    p->object().set_active(true);
    p->restart();
}

void weaponMuzzleFlash::quench() {
    if (kvx::ParticleEmitter* p = flash.get(); p && weapon == content::Weapon::Minigun)
        p->object().set_active(false);
}

// Only the weapon's own operations: a message meant for another weapon finds no receiver here.
const kvx::OperationTable* weaponMuzzleFlash::operations() const {
    using content::Weapon;
    static const kvx::OperationTable gun{KVX_OP(weaponMuzzleFlash, GunAnimation)};
    static const kvx::OperationTable howitzer{KVX_OP(weaponMuzzleFlash, HowitzerAnimation)};
    static const kvx::OperationTable rifle{KVX_OP(weaponMuzzleFlash, RifleAnimation)};
    static const kvx::OperationTable shotgun{KVX_OP(weaponMuzzleFlash, ShotgunAnimation)};
    static const kvx::OperationTable minigun{KVX_OP(weaponMuzzleFlash, MinigunAnimation),
                                             KVX_OP(weaponMuzzleFlash, MinigunReloadAnimation),
                                             KVX_OP(weaponMuzzleFlash, MinigunAnimationStop)};
    switch (weapon) {
        case Weapon::Gun:
            return &gun;
        case Weapon::Howitzer:
            return &howitzer;
        case Weapon::Rifle:
            return &rifle;
        case Weapon::Minigun:
            return &minigun;
        case Weapon::Shotgun:
            return &shotgun;
    }
    return &gun;
}
