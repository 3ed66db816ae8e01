#include "content/menu_weapons.h"

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "content/character_bodies.h"
#include "content/character_rig.h"
#include "content/weapon_models.h"
#include "platform/anim/clip_player.h"
#include "platform/anim/pose.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "scripted/armed_figures.h"

namespace content {

namespace {

using kvx::Vec3;
using kvx::WrapMode;
using rig::PoseWriter;
using rig::rgb;
using S = PartShape;

// --- The weapon display ------------------------------------------------------------------------

constexpr float kDiscRadius = 0.45f;
constexpr float kStandHeight = 0.5f;
constexpr float kWeaponScale = 0.7f;

// The weapons lie round the disc, each along the rim on a small post.
kvx::Object& place_on_disc(kvx::Engine& e, kvx::Object& disc, Weapon which, int slot) {
    const float a = rig::kTau * static_cast<float>(slot) / static_cast<float>(AllWeapons.size());
    const float ring = 0.3f;
    kvx::Object& post = e.create_object("MenuWeaponPost_" + std::to_string(slot + 1), &disc);
    post.set_local_position(Vec3(ring * std::sin(a), 0.0f, ring * std::cos(a)));
    // Muzzles follow the rim, so each weapon shows its side as it comes round.
    post.set_local_euler(Vec3(0.0f, glm::degrees(a) + 90.0f, 0.0f));
    ModelPart& pin = post.add<ModelPart>();
    pin.shape = S::Cylinder;
    pin.size = Vec3(0.025f, 0.12f, 0.025f);
    pin.colour = rgb(0xb8bcc6);
    pin.offset = Vec3(0.0f, 0.06f, 0.0f);

    const std::string name = std::string(weapon_info(which).behaviour) + "_display";
    kvx::Object& weapon = build_weapon(e, &post, which, name);
    weapon.set_local_position(Vec3(0.0f, 0.16f, -0.05f));
    weapon.set_local_scale(Vec3(kWeaponScale));
    return weapon;
}

weaponShowcase& build_display(kvx::Engine& e, kvx::Object& parent) {
    kvx::Object& root = e.create_object("MenuWeaponDisplay", &parent);
    root.set_local_position(Vec3(MenuArmsPlace::DisplayX, 0.0f, MenuArmsPlace::DisplayZ));
    rig::ModelKit kit(e);
    kit.part("MenuWeaponPedestal", root, Vec3(0.0f), S::Cylinder, Vec3(0.3f, kStandHeight, 0.3f),
             rgb(0x5d6680), Vec3(0.0f, 0.5f * kStandHeight, 0.0f));
    kvx::Object& disc =
        kit.part("MenuWeaponTurntable", root, Vec3(0.0f, kStandHeight, 0.0f), S::Cylinder,
                 Vec3(2.0f * kDiscRadius, 0.05f, 2.0f * kDiscRadius), rgb(0x9aa3b8));
    kit.part("MenuWeaponTurntableRim", disc, Vec3(0.0f, 0.03f, 0.0f), S::Cylinder,
             Vec3(2.0f * kDiscRadius - 0.06f, 0.02f, 2.0f * kDiscRadius - 0.06f), rgb(0x7a45e0));

    root.add<rotateGuns>().gunObj = disc.ref();
    weaponShowcase& show = root.add<weaponShowcase>();
    kvx::Ref<kvx::Object>* slots[] = {&show.gun, &show.howitzer, &show.rifle, &show.minigun,
                                      &show.shotgun};
    for (size_t i = 0; i < AllWeapons.size(); ++i)
        *slots[i] = place_on_disc(e, disc, AllWeapons[i], static_cast<int>(i)).ref();
    return show;
}

// --- The aiming soldier ------------------------------------------------------------------------

rig::biped::Look soldier_look() {
    rig::biped::Look look;
    look.body_shape = S::Capsule;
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
    kit.part("SoldierHelmet", head, Vec3(0.0f, look.head.y * 0.18f, -0.01f), S::Sphere,
             Vec3(look.head.x * 1.16f, look.head.y * 0.78f, look.head.z * 1.16f), green);
    kit.part("SoldierHelmetBrim", head, Vec3(0.0f, look.head.y * 0.12f, 0.0f), S::Cylinder,
             Vec3(look.head.x * 1.3f, 0.03f, look.head.z * 1.3f), rgb(0x3b4826));
    kit.part("SoldierBelt", *parts.body, Vec3(0.0f, 0.06f, 0.0f), S::Cylinder,
             Vec3(look.body.x * 1.02f, 0.07f, look.body.z * 1.05f), rgb(0x1f2126));
}

// At ease with the rifle lowered, looking round once; the aiming pose takes over from its end.
rig::ClipPtr stand_clip(std::shared_ptr<const rig::RestPose> rest) {
    return rig::make_clip("idleStand", 1.6f, WrapMode::Once, std::move(rest),
                          [](PoseWriter& w, float u) {
                              const float look = std::sin(rig::kTau * u);
                              w.turn("Head", Vec3(0.0f, 25.0f * look, 0.0f));
                              w.turn("ArmR", Vec3(-30.0f, 0.0f, 0.0f));
                              w.turn("ArmL", Vec3(-40.0f, 0.0f, 25.0f));
                              w.stretch("Body", Vec3(1.0f, 1.0f + 0.02f * rig::wave(u), 1.0f));
                          });
}

// The rifle raised to the shoulder, the other hand under the barrel, breathing.
rig::ClipPtr aiming_clip(std::shared_ptr<const rig::RestPose> rest) {
    return rig::make_clip("idleStandAiming", 2.4f, WrapMode::Loop, std::move(rest),
                          [](PoseWriter& w, float u) {
                              const float b = rig::wave(u);
                              w.turn("Body", Vec3(2.0f, -8.0f + 1.5f * b, 0.0f));
                              w.turn("Head", Vec3(6.0f, 4.0f, 0.0f));
                              w.turn("ArmR", Vec3(-86.0f + 1.5f * b, 0.0f, 0.0f));
                              w.turn("ArmL", Vec3(-78.0f + 1.5f * b, 0.0f, 38.0f));
                          });
}

// The soldier; returns his rifle.
kvx::Object& build_soldier(kvx::Engine& e, kvx::Object& parent) {
    kvx::Object& root = e.create_object("MenuEnemy", &parent);
    root.set_local_position(Vec3(MenuArmsPlace::SoldierX, 0.0f, MenuArmsPlace::SoldierZ));
    // Aims past the display, across the stage.
    root.set_local_euler(Vec3(0.0f, -72.0f, 0.0f));
    rig::ModelKit kit(e);
    const rig::biped::Look look = soldier_look();
    rig::biped::Parts parts = rig::biped::build(kit, root, look);
    helmet_and_belt(kit, parts, look);

    kvx::Object& rifle = build_weapon(e, parts.arm_r, Weapon::Rifle, "MenuEnemy_Rifle");
    // The grip in the hand, the muzzle along the arm: lowered at rest, level when aiming.
    rifle.set_local_position(Vec3(0.0f, -look.arm_length * 0.85f, 0.02f));
    rifle.set_local_euler(Vec3(90.0f, 0.0f, 0.0f));

    auto rest = rig::biped::rest(root);
    kvx::ClipPlayer& player = root.add<kvx::ClipPlayer>();
    player.add_clip(stand_clip(rest));
    player.add_clip(aiming_clip(rest));
    player.default_clip = "idleStand";
    player.play_automatically = true;
    root.add<animEnemyMenu>().animEnemyMenu2 = e.ref(player);
    return rifle;
}

}  // namespace

void build_menu_weapons(kvx::Engine& engine) {
    kvx::Object* backdrop = engine.find_object("MenuBackdrop");
    if (!backdrop) {
        engine.log().error("Menu weapons: the scene has no object \"MenuBackdrop\"");
        return;
    }
    weaponShowcase& show = build_display(engine, *backdrop);
    show.soldierRifle = build_soldier(engine, *backdrop).ref();
}

}  // namespace content

void weaponShowcase::first_frame() {
    start_sequence(Showcase());
}

void weaponShowcase::fire(const kvx::Ref<kvx::Object>& weapon, const char* operation) {
    // A weapon taken away leaves a gap in the round.
    if (kvx::Object* o = weapon.get())
        engine().send_message(*o, operation, {}, kvx::Receiver::Optional);
}

kvx::Sequence weaponShowcase::Showcase() {
    for (;;) {
        co_await kvx::wait(pause);
        fire(gun, "GunAnimation");
        co_await kvx::wait(pause);
        fire(howitzer, "HowitzerAnimation");
        co_await kvx::wait(pause);
        fire(rifle, "RifleAnimation");
        fire(soldierRifle, "RifleAnimation");
        co_await kvx::wait(pause);
        fire(minigun, "MinigunAnimation");
        co_await kvx::wait(spinning);
        fire(minigun, "MinigunReloadAnimation");
        co_await kvx::wait(reloading);
        fire(minigun, "MinigunAnimationStop");
        co_await kvx::wait(pause);
        fire(shotgun, "ShotgunAnimation");
    }
}
