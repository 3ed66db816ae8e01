#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"
#include "platform/core/sequence.h"
#include "platform/physics/ray.h"
#include "platform/ui/hit_test.h"

namespace kvx {
class Collider;
class Object;
class OldTelevisionFilter;
}  // namespace kvx
class CameraRelativeControl;

// The level's enemies that the player meets before the fights: one to shoot by tapping it, and a
// one-time camera fly-past of another.

// The enemy the player shoots by tapping it: a finger that begins on the object named
// "enemy_1shot" fires (muzzle flash and bullet impact), then a 0.5 s cooldown runs during which
// further taps are ignored. The flash goes out with the cooldown; the impact stays.
class ShootEnemyOneShot : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(ShootEnemyOneShot)

    static constexpr float kCooldown = 0.5f;
    static constexpr const char* kTargetName = "enemy_1shot";

    std::optional<kvx::RayHit> hit;  // the last screen ray cast
    int32_t countTaps = 0;
    kvx::Ref<kvx::Object> fireMuzzle;
    kvx::Ref<kvx::Object> bulletImpact;
    float shootDelay = kCooldown;
    bool shootDelayBool = false;

    void frame() override;

private:
    kvx::FreeTouches fingers_;  // the fingers that landed off the interface
    void Shoot();

    kvx::RequiredRefs refs_;
};

// The shot enemy's fall, answering "FallAnimation": its collider goes (no second hit, nothing
// in the player's way), it tips over backwards and is removed once it has lain a moment, which
// is what tells the tutorial's gun information that the mercenary is dead.
class enemyFallAnimation : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(enemyFallAnimation)

    static constexpr float kTipSeconds = 0.6f;
    static constexpr float kLieSeconds = 1.0f;

    kvx::Ref<kvx::Collider> hitCollider;

    void FallAnimation();
    const kvx::OperationTable* operations() const override;

private:
    kvx::Sequence Fall();

    bool falling_ = false;
};

// A trigger near an enemy: the first time a grounded player walks in, the player stops, the
// on-screen controls go away and the camera flies past the enemy for 4.5 s through the
// old-television filter; "Enemy_Zoom" then marks it as seen. Anything else that enters (a
// jumping player included) removes the trigger for this load without marking it.
class enemyCameraZoom : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(enemyCameraZoom)

    static constexpr double kZoomSeconds = 4.5;

    kvx::Ref<kvx::Object> CameraPath_enemy;  // inactive until triggered; it hands the view back
    kvx::Ref<kvx::Object> OnScreenGUI2;
    // The button controller; when not set, the controller and mover of the object that walked in.
    kvx::Ref<CameraRelativeControl> _CRC4;
    // The on-screen buttons' pointer listeners; each is told "StopUnexpectedPressed".
    kvx::Ref<kvx::Object> PointerL1;
    kvx::Ref<kvx::Object> PointerL2;
    kvx::Ref<kvx::OldTelevisionFilter> CamF_zoom_enemy;

    void trigger_enter(const kvx::TriggerContact& other) override;

    kvx::Sequence Camera_Filter_Zoom();

private:
    kvx::RequiredRefs refs_;
};
