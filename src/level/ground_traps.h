#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"
#include "platform/core/sequence.h"

namespace kvx {
class EarthquakeFilter;
class Object;
}  // namespace kvx

// Traps on the maze floor: the land mine, the ground that freezes over and the trapdoor. None of
// them stops, pushes or penalises the player; they only show and sound.

// A land mine: the player stepping in sets off the sound, the explosion effect and a one-second
// earthquake on the main camera; the mine is gone 1.2 s later. Its trigger stays live until
// then, so re-entering sets it off again.
class landMine : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(landMine)

    static constexpr double kShakeSeconds = 1.0;
    static constexpr double kRemoveDelay = 0.2;  // after the shake

    kvx::Ref<kvx::Object> landmineObject;              // the explosion effect, inactive until then
    kvx::Ref<kvx::EarthquakeFilter> _CamF_earthquake;  // disabled while no mine goes off
    kvx::Ref<kvx::Object> _animationsKivexmine;        // the character's animation controller
    kvx::AudioClip landmine_boom;                      // the explosion sound

    void trigger_enter(const kvx::TriggerContact& other) override;
    void destroyed() override;

    kvx::Sequence Camera_Earthquake();

private:
    int shaking_ = 0;  // Camera_Earthquake sequences between their enable and disable
    kvx::RequiredRefs refs_;
};

// Ground that freezes over: from the first frame, five ice pieces appear one after another over
// four seconds.
class iceGroundOn : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(iceGroundOn)

    kvx::Ref<kvx::Object> ice1;
    kvx::Ref<kvx::Object> ice2;
    kvx::Ref<kvx::Object> ice3;
    kvx::Ref<kvx::Object> ice4;
    kvx::Ref<kvx::Object> ice5;

    void first_frame() override;

    kvx::Sequence StartIce();

private:
    kvx::RequiredRefs refs_;
};

// A trapdoor platform held at world height -2 every frame. The height is the ping-pong of the
// time over the length -1, which is -2 for any time and speed: the speed changes nothing.
class zapadnia : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(zapadnia)

    float zapadniaSpeed = 2.0f;

    void frame() override;
};
