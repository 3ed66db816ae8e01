#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"

namespace kvx {
class Animator;
class Button;
class ClipPlayer;
class Collider;
class Object;
}  // namespace kvx

// Scenery that switches: a blinking light, vault clips that play as the scene starts, light rays
// and particles switched by the player walking in, and an interface helper.

// Blinks the light on `spotAlarm`: its intensity rises from 0 to 6 and falls back, at
// `valueAlarm` units a second.
class alarmLight : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(alarmLight)

    static constexpr float kBrightest = 6.0f;

    kvx::Ref<kvx::Object> spotAlarm;
    float valueAlarm = 1.0f;

    void frame() override;

private:
    kvx::RequiredRefs refs_;
};

// A vault door that opens as the scene starts: plays "Take 001" alone and stops blocking.
class animDoorVault : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(animDoorVault)

    static constexpr const char* kClip = "Take 001";

    kvx::Ref<kvx::ClipPlayer> vaultDoor;
    kvx::Ref<kvx::Collider> boxCollDoor;

    void first_frame() override;

private:
    kvx::RequiredRefs refs_;
};

// A vault whose animator plays state "Take 001" from its start as the scene starts.
class vaulttest : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(vaulttest)

    kvx::Ref<kvx::Animator> animVault;  // fetched from its own object

    void first_frame() override;
};

// Light rays that go out each time the player walks into the volume.
class turnOffGodRay : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(turnOffGodRay)

    kvx::Ref<kvx::Object> godsRays;

    void trigger_enter(const kvx::TriggerContact& other) override;

private:
    kvx::RequiredRefs refs_;
};

// Particles that start each time the player walks into the volume.
class turnOnParticle : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(turnOnParticle)

    kvx::Ref<kvx::Object> particleObject;

    void trigger_enter(const kvx::TriggerContact& other) override;

private:
    kvx::RequiredRefs refs_;
};

// Passes a press on to another button, as if the player had activated that one.
class colorChangeUItext : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(colorChangeUItext)

    kvx::Ref<kvx::Button> currentButton;

    void ClickButton_ColorPressed();

    const kvx::OperationTable* operations() const override;

private:
    kvx::RequiredRefs refs_;
};
