/*
 * Builds a weapon as a small object tree that can fire, and drives the flash at its muzzle. The
 * enum value picks a row of a constant table, which names the look file, the part prefix, the
 * motion plan and the function that adds the animation. Building runs in a fixed order: parts
 * first, then the rest pose taken from them, then clips and behaviour, then the muzzle. After
 * that, firing operations reach the flash component on the weapon's root, which restarts or hides
 * the emitter below it.
 */
#include "content/weapon_models.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "content/character_looks.h"
#include "content/character_rig.h"
#include "content/motion_file.h"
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
using rig::ModelKit;
using rig::PoseWriter;
using RestPtr = std::shared_ptr<const rig::RestPose>;

// Barrels and the flash are laid along +Z.
const Vec3 kAlongZ{90.0f, 0.0f, 0.0f};

// Looked up by the weapon field, not by position. The last column repeats the clip names used in
// the *_motions functions and the k...Clips lists, so a rename has to be made in all of them.
// Minigun and Shotgun can both use "shot" because each weapon has its own player.
constexpr WeaponInfo kInfo[] = {
    {Weapon::Gun, "animGun", "GunAnimation", "Gun_shoot"},
    {Weapon::Howitzer, "animHowitzer", "HowitzerAnimation", "rpg_shoot"},
    {Weapon::Rifle, "animRifle", "RifleAnimation", "MachineGin_shoot"},
    {Weapon::Minigun, "animMinigun", "MinigunAnimation", "shot"},
    {Weapon::Shotgun, "animShotgun", "ShotgunAnimation", "shot"},
};

// A still clip: the parts as built.
ClipPtr resting(RestPtr rest) {
    // The pose writer is empty, so nothing moves away from the rest pose whatever the time, and
    // the length of 1 has no visible effect.
    return rig::make_clip("Idle", 1.0f, WrapMode::Loop, std::move(rest), [](PoseWriter&, float) {});
}

// The weapon's clip from its motion file, under the name its behaviour plays it by.
ClipPtr clip(const RestPtr& rest, std::string_view name, WrapMode wrap) {
    return rig::motion_clip(name, std::string(name), wrap, rest);
}

// The animator weapons rest in "Idle" and go back to it when the fire state has played through.
kvx::Animator& fire_animator(kvx::Object& root, const RestPtr& rest, const std::string& fire) {
    kvx::Animator& a = root.add<kvx::Animator>();
    a.add_state("Idle", resting(rest), true);
    a.add_state(fire, clip(rest, fire, WrapMode::Once), false);
    // Only the way back is a transition. None leads from "Idle" to the fire state, so a shot has
    // to start that state by name.
    kvx::AnimatorTransition back;
    back.from = fire;
    back.to = "Idle";
    back.has_exit_time = true;
    back.exit_time = 1.0f;
    back.duration = 0.1f;
    a.add_transition(back);
    return a;
}

void gun_motions(kvx::Object& root, const RestPtr& rest) {
    fire_animator(root, rest, "Gun_shoot");
    // Added to the same root as the animator, because the behaviour looks for it there on its
    // first frame.
    root.add<animGun>();
}

void howitzer_motions(kvx::Object& root, const RestPtr& rest) {
    fire_animator(root, rest, "rpg_shoot");
    root.add<animHowitzer>();
}

void rifle_motions(kvx::Object& root, const RestPtr& rest) {
    fire_animator(root, rest, "MachineGin_shoot");
    root.add<animRifle>();
}

void minigun_motions(kvx::Object& root, const RestPtr& rest) {
    kvx::ClipPlayer& player = root.add<kvx::ClipPlayer>();
    // Loops, so the barrels spin until something stops them, while "reload" below plays through a
    // single time.
    player.add_clip(clip(rest, "shot", WrapMode::Loop));
    player.add_clip(clip(rest, "reload", WrapMode::Once));
    root.add<animMinigun>();
}

void shotgun_motions(kvx::Object& root, const RestPtr& rest) {
    kvx::ClipPlayer& player = root.add<kvx::ClipPlayer>();
    player.add_clip(clip(rest, "shot", WrapMode::Once));
    root.add<animShotgun>();
}

// The muzzle's flash; the emitter's up axis points out of the barrel.
void muzzle(kvx::Engine& engine, kvx::Object& root, Weapon which, const std::string& name,
            const looks::LookMuzzle& look) {
    // The flash hangs from the first child, the rig, so it follows when a clip moves that part.
    // This relies on the parts being built already; with no children the root itself carries it.
    kvx::Object* rig = root.children().empty() ? &root : root.children().front();
    kvx::Object& o = engine.create_object(name, rig);
    o.set_local_position(look.at);
    o.set_local_euler(kAlongZ);
    kvx::ParticleEmitter& p = o.add<kvx::ParticleEmitter>();
    p.look = kvx::ParticleEmitter::Look::Fire;
    p.burst = look.burst;
    p.duration = look.duration;
    p.lifetime = look.lifetime;
    p.speed = look.speed;
    p.spread = look.spread;
    p.size = look.size;
    o.set_active(false);
    // The component sits on the root and not on the muzzle object, which has just been made
    // inactive, so it is beside the weapon's behaviour and gets the same operations.
    weaponMuzzleFlash& flash = root.add<weaponMuzzleFlash>();
    // Selects the operation table and the shots that count; until it is set the component answers
    // as a Gun, the field's default.
    flash.weapon = which;
    flash.flash = engine.ref(p);
}

constexpr std::array<std::string_view, 0> kNone{};
// These names carry the weapon's prefix as given in kLooks: "Gun" gives "GunRig", the same name
// the bare rig gets when the look file fails.
constexpr std::array<std::string_view, 2> kGunParts{"GunRig", "GunSlide"};
constexpr std::array<std::string_view, 1> kGunClips{"Gun_shoot"};
constexpr std::array<std::string_view, 2> kHowitzerParts{"HowitzerRig", "HowitzerWarhead"};
constexpr std::array<std::string_view, 1> kHowitzerClips{"rpg_shoot"};
constexpr std::array<std::string_view, 2> kRifleParts{"RifleRig", "RifleBolt"};
constexpr std::array<std::string_view, 1> kRifleClips{"MachineGin_shoot"};
constexpr std::array<std::string_view, 2> kMinigunParts{"MinigunRig", "MinigunBarrels"};
constexpr std::array<std::string_view, 2> kMinigunClips{"shot", "reload"};
constexpr std::array<std::string_view, 2> kShotgunParts{"ShotgunRig", "ShotgunPump"};
constexpr std::array<std::string_view, 1> kShotgunClips{"shot"};

// In Weapon order: each weapon's motions are in looks/<weapon>.motion, beside its look.
constexpr std::array<rig::MotionPlan, 5> kPlans{{
    {"gun", kGunParts, kGunClips, kNone, kNone},
    {"howitzer", kHowitzerParts, kHowitzerClips, kNone, kNone},
    {"rifle", kRifleParts, kRifleClips, kNone, kNone},
    {"minigun", kMinigunParts, kMinigunClips, kNone, kNone},
    {"shotgun", kShotgunParts, kShotgunClips, kNone, kNone},
}};

// In Weapon order: the look file, the prefix of its part names, its motions and how they are
// played.
struct WeaponLook {
    std::string_view file;
    std::string_view prefix;
    const rig::MotionPlan* plan;
    // Adds the player, its clips and the firing behaviour to the root; called once the parts
    // exist.
    void (*motions)(kvx::Object& root, const RestPtr& rest);
};
constexpr std::array<WeaponLook, 5> kLooks{{
    {"gun", "Gun", &kPlans[0], gun_motions},
    {"howitzer", "Howitzer", &kPlans[1], howitzer_motions},
    {"rifle", "Rifle", &kPlans[2], rifle_motions},
    {"minigun", "Minigun", &kPlans[3], minigun_motions},
    {"shotgun", "Shotgun", &kPlans[4], shotgun_motions},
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
    // For the gun this gives "GunRig", the first name in kGunParts, so the joint the plan expects
    // is there even without a look.
    rig.name = std::string(look.prefix) + "Rig";
    rig.parent = "root";
    bare.parts.push_back(rig);
    return bare;
}

}  // namespace

std::span<const rig::MotionPlan> weapon_motion_plans() {
    // The span views a constant array that lasts as long as the program, so callers may keep it.
    return kPlans;
}

const WeaponInfo& weapon_info(Weapon which) {
    for (const WeaponInfo& info : kInfo)
        if (info.weapon == which) return info;
    // A value outside the enum gets the gun's entry, so the returned reference is always valid.
    return kInfo[0];
}

kvx::Object& build_weapon(kvx::Engine& engine, kvx::Object* parent, Weapon which,
                          const std::string& name) {
    kvx::Object& root = engine.create_object(name, parent);
    // The enum value is the index, so kLooks must keep the enum's order. The clamp keeps the read
    // inside the table: 7 becomes min(7, 4) = 4.
    const WeaponLook& look = kLooks[std::min(static_cast<size_t>(which), kLooks.size() - 1)];
    const looks::LookFile parts = weapon_parts(engine, look);
    ModelKit kit(engine);
    looks::build(kit, root, parts);
    // Must follow the build, since the rest pose is taken from the parts now under the root.
    look.motions(root, rig::plan_rest(root, *look.plan));
    muzzle(engine, root, which, std::string(look.prefix) + "Muzzle",
           parts.muzzle.value_or(looks::LookMuzzle{}));
    return root;
}

}  // namespace content

void weaponMuzzleFlash::burst(content::Weapon fired, bool steady) {
    kvx::ParticleEmitter* p = flash.get();
    if (!p || fired != weapon) return;  // called directly with another weapon's operation
    p->loop = steady;
    // A steady flash emits at a rate of 80 for as long as it loops; a single shot has rate 0 and
    // relies on the burst set from the look.
    p->rate = steady ? 80.0f : 0.0f;
    // The object starts inactive, and quench makes it so again, so each shot has to wake it before
    // the restart.
    p->object().set_active(true);
    p->restart();
}

void weaponMuzzleFlash::quench() {
    // Only the minigun's flash loops and needs ending; the other weapons' flashes are left to run
    // out. The weapon check matters when this is called directly on another weapon.
    if (kvx::ParticleEmitter* p = flash.get(); p && weapon == content::Weapon::Minigun)
        p->object().set_active(false);
}

// Only the weapon's own operations: a message meant for another weapon finds no receiver here.
const kvx::OperationTable* weaponMuzzleFlash::operations() const {
    using content::Weapon;
    // The tables are static, built on the first call and shared by all instances, so the returned
    // pointer stays valid.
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
    // Reached only with a value outside the enum, as each enumerator returns above.
    return &gun;
}
