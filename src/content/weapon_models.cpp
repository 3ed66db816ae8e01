#include "content/weapon_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "content/character_looks.h"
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
using kvx::WrapMode;
using rig::ClipPtr;
using rig::ease;
using rig::ModelKit;
using rig::PoseWriter;

// Barrels and the flash are laid along +Z.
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

void gun_motions(kvx::Object& root) {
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

void howitzer_motions(kvx::Object& root) {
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

void rifle_motions(kvx::Object& root) {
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

void minigun_motions(kvx::Object& root) {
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

void shotgun_motions(kvx::Object& root) {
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
void muzzle(kvx::Engine& engine, kvx::Object& root, Weapon which, const std::string& name,
            const Vec3& at) {
    kvx::Object* rig = root.children().empty() ? &root : root.children().front();
    kvx::Object& o = engine.create_object(name, rig);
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

// In Weapon order: the look file, the prefix of its part names, its motions.
struct WeaponLook {
    std::string_view file;
    std::string_view prefix;
    void (*motions)(kvx::Object& root);
};
constexpr std::array<WeaponLook, 5> kLooks{{
    {"gun", "Gun", gun_motions},
    {"howitzer", "Howitzer", howitzer_motions},
    {"rifle", "Rifle", rifle_motions},
    {"minigun", "Minigun", minigun_motions},
    {"shotgun", "Shotgun", shotgun_motions},
}};

// The weapon's parts from its file; when that fails, its line in the log and a bare rig, so the
// weapon still fires (unseen) and nothing that holds it breaks.
looks::LookFile weapon_parts(kvx::Engine& engine, const WeaponLook& look) {
    looks::LookRead read = looks::load_look(engine.assets(), look.file);
    if (read) return std::move(*read.look);
    engine.log().error(read.error);
    looks::LookFile bare;
    bare.plan = looks::Plan::Parts;
    looks::LookPart rig;
    rig.kind = looks::LookPart::Kind::Joint;
    rig.name = std::string(look.prefix) + "Rig";
    rig.parent = "root";
    bare.parts.push_back(rig);
    return bare;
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
    const WeaponLook& look = kLooks[std::min(static_cast<size_t>(which), kLooks.size() - 1)];
    const looks::LookFile parts = weapon_parts(engine, look);
    ModelKit kit(engine);
    looks::build(kit, root, parts);
    look.motions(root);
    muzzle(engine, root, which, std::string(look.prefix) + "Muzzle",
           parts.muzzle.value_or(Vec3(0.0f)));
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
