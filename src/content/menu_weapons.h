#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"

namespace kvx {
class Engine;
class Object;
}  // namespace kvx

// The armed figures of the menu's backdrop: a turntable showing the five weapons, and a soldier
// who raises his rifle and keeps aiming. Both stand left of the menu's buttons, clear of the
// carousel's column on the right.
namespace content {

// Where they stand (metres, the menu backdrop's space; the camera looks along -Z, so +X is the
// screen's left).
struct MenuArmsPlace {
    static constexpr float DisplayX = 1.35f;
    static constexpr float DisplayZ = 0.4f;
    static constexpr float SoldierX = 3.25f;
    static constexpr float SoldierZ = -1.4f;
};

// Called by the menu builder after the backdrop.
void build_menu_weapons(kvx::Engine& engine);

}  // namespace content

// Fires the display's weapons one after the other, round and round, in game time: each gets its
// operation by message, the minigun spins, reloads and stops. The soldier fires with the rifle.
class weaponShowcase : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(weaponShowcase)

    kvx::Ref<kvx::Object> gun;
    kvx::Ref<kvx::Object> howitzer;
    kvx::Ref<kvx::Object> rifle;
    kvx::Ref<kvx::Object> minigun;
    kvx::Ref<kvx::Object> shotgun;
    kvx::Ref<kvx::Object> soldierRifle;
    float pause = 2.0f;      // seconds between two weapons
    float spinning = 1.5f;   // seconds the minigun fires before it reloads
    float reloading = 1.4f;  // seconds from the reload to the stop

    // Seconds of one round.
    float cycle_length() const { return 5.0f * pause + spinning + reloading; }

    void first_frame() override;
    kvx::Sequence Showcase();

private:
    void fire(const kvx::Ref<kvx::Object>& weapon, const char* operation);
};
