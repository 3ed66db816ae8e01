/*
 * Builds a turntable of weapons and an armed soldier under the menu's backdrop, then fires them in
 * a repeating sequence. The display comes first and gives back its weaponShowcase with the weapon
 * references filled; the soldier's rifle is then put into the same component. From the first frame
 * that component sends each weapon its operation by name, with timed waits between. The backdrop
 * must exist before the call, or an error is logged and nothing is built.
 */
#include "content/menu_weapons.h"

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "content/character_rig.h"
#include "content/story_figures.h"
#include "content/weapon_models.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "scripted/armed_figures.h"

namespace content {

namespace {

using kvx::Vec3;
using rig::rgb;
using S = PartShape;

// --- The weapon display ------------------------------------------------------------------------

constexpr float kDiscRadius = 0.45f;
constexpr float kStandHeight = 0.5f;
constexpr float kWeaponScale = 0.7f;

// The weapons lie round the disc, each along the rim on a small post.
kvx::Object& place_on_disc(kvx::Engine& e, kvx::Object& disc, Weapon which, int slot) {
    // The slot's share of a full turn, measured from +Z towards +X. With five weapons slot 1
    // stands at 72 degrees, about x 0.285 and z 0.093 on the ring of 0.3.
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
    // Half the pin's height of 0.12, so its foot is at the post's origin and its top stays below
    // the weapon's origin at 0.16.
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
    // Raised by half its height, so it stands on the root's floor and its top is at kStandHeight,
    // where the turntable sits.
    kit.part("MenuWeaponPedestal", root, Vec3(0.0f), S::Cylinder, Vec3(0.3f, kStandHeight, 0.3f),
             rgb(0x5d6680), Vec3(0.0f, 0.5f * kStandHeight, 0.0f));
    kvx::Object& disc =
        kit.part("MenuWeaponTurntable", root, Vec3(0.0f, kStandHeight, 0.0f), S::Cylinder,
                 Vec3(2.0f * kDiscRadius, 0.05f, 2.0f * kDiscRadius), rgb(0x9aa3b8));
    // Narrower than the disc, 0.84 across against 0.9. It spans heights 0.02 to 0.04, so it sinks
    // a little into the disc's top at 0.025 and leaves no gap.
    kit.part("MenuWeaponTurntableRim", disc, Vec3(0.0f, 0.03f, 0.0f), S::Cylinder,
             Vec3(2.0f * kDiscRadius - 0.06f, 0.02f, 2.0f * kDiscRadius - 0.06f), rgb(0x7a45e0));

    root.add<rotateGuns>().gunObj = disc.ref();
    weaponShowcase& show = root.add<weaponShowcase>();
    // Must keep the order and number of AllWeapons: the loop pairs the two by index and takes its
    // bound from AllWeapons alone.
    kvx::Ref<kvx::Object>* slots[] = {&show.gun, &show.howitzer, &show.rifle, &show.minigun,
                                      &show.shotgun};
    for (size_t i = 0; i < AllWeapons.size(); ++i)
        *slots[i] = place_on_disc(e, disc, AllWeapons[i], static_cast<int>(i)).ref();
    return show;
}

// --- The aiming soldier ------------------------------------------------------------------------

// The soldier; returns his rifle.
kvx::Object& build_soldier(kvx::Engine& e, kvx::Object& parent) {
    kvx::Object& root = e.create_object("MenuEnemy", &parent);
    root.set_local_position(Vec3(MenuArmsPlace::SoldierX, 0.0f, MenuArmsPlace::SoldierZ));
    // Aims past the display, across the stage.
    root.set_local_euler(Vec3(0.0f, -72.0f, 0.0f));
    const SoldierFigure soldier = build_soldier_figure(e, root, "MenuEnemy_Rifle");
    kvx::ClipPlayer& player = *soldier.clips.get();
    player.default_clip = SoldierFigure::kStand;
    player.play_automatically = true;
    root.add<animEnemyMenu>().animEnemyMenu2 = soldier.clips;
    return *soldier.rifle.get();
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

// One round waits five pauses plus spinning and reloading, with the default values 5 * 2.0 + 1.5 +
// 1.4 = 12.9 seconds. cycle_length() repeats that sum, so a wait added or removed here has to be
// changed there too.
kvx::Sequence weaponShowcase::Showcase() {
    for (;;) {
        // Waiting first puts the opening shot one pause after the start. The field is read at each
        // wait, so a new value counts from the next one.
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
