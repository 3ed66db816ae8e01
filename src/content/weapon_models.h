#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kvx {
class Engine;
class Object;
class ParticleEmitter;
}  // namespace kvx

// The five weapons as models: a few solids each (from assets/looks/<weapon>.look), with their
// firing behaviour and the clips it plays (from assets/looks/<weapon>.motion; a file that fails
// leaves the weapon still, its line in the log). They belong to no scene: the menu's display and
// aiming figure use them, and a level can put one in a soldier's hand.
namespace content {

namespace rig {
struct MotionPlan;
}  // namespace rig

enum class Weapon { Gun, Howitzer, Rifle, Minigun, Shotgun };
inline constexpr std::array<Weapon, 5> AllWeapons{Weapon::Gun, Weapon::Howitzer, Weapon::Rifle,
                                                  Weapon::Minigun, Weapon::Shotgun};

// What a weapon answers to: the behaviour on its root and the operation that fires it.
struct WeaponInfo {
    Weapon weapon;
    std::string_view behaviour;  // "animGun", ...
    std::string_view fire;       // "GunAnimation", ...
    std::string_view fire_clip;  // the animator state or clip the fire plays
};
const WeaponInfo& weapon_info(Weapon which);

// What the five weapons' motion files hold (looks/<weapon>.motion), in Weapon order.
std::span<const rig::MotionPlan> weapon_motion_plans();

// The weapon's root, named `name`, under `parent` (or at the scene's top). Its origin is the
// grip, where a hand holds it; the muzzle points along +Z and the top is +Y.
// - Gun, Howitzer, Rifle: a kvx::Animator resting in "Idle"; the fire state ("Gun_shoot",
//   "rpg_shoot", "MachineGin_shoot") is a short recoil that returns to "Idle" when it ends.
// - Minigun: a kvx::ClipPlayer with "shot" (the barrels spinning, looping) and "reload" (a tilt
//   to the side and back, once). Shotgun: a kvx::ClipPlayer with "shot" (recoil and pump, once).
// The behaviour (animGun, animHowitzer, animRifle, animMinigun, animShotgun) fetches them on its
// first frame. A weaponMuzzleFlash beside it answers the same operations with a flash at the
// muzzle (the child "<prefix>Muzzle", inactive until the first shot). Part names start with the
// weapon's own prefix, so a weapon held by a figure shares no part name with it.
kvx::Object& build_weapon(kvx::Engine& engine, kvx::Object* parent, Weapon which,
                          const std::string& name);

}  // namespace content

// The flash at a weapon's muzzle: a short burst on each shot, a steady one while the minigun
// spins. It answers the firing operations the weapon's own behaviour answers.
class weaponMuzzleFlash : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(weaponMuzzleFlash)

    content::Weapon weapon = content::Weapon::Gun;  // only its own operations flash it
    kvx::Ref<kvx::ParticleEmitter> flash;

    void GunAnimation() { burst(content::Weapon::Gun); }
    void HowitzerAnimation() { burst(content::Weapon::Howitzer); }
    void RifleAnimation() { burst(content::Weapon::Rifle); }
    void ShotgunAnimation() { burst(content::Weapon::Shotgun); }
    void MinigunAnimation() { burst(content::Weapon::Minigun, true); }
    void MinigunReloadAnimation() { quench(); }
    void MinigunAnimationStop() { quench(); }
    const kvx::OperationTable* operations() const override;

private:
    void burst(content::Weapon fired, bool steady = false);
    void quench();
};
