#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace kvx {
class AudioSource;
}

// A trigger volume in a level that sounds when the player walks in. What it plays, where, and how
// soon the trigger goes depend on its object's name (see the table in the source).
class playAudioAtPoint : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(playAudioAtPoint)

    kvx::AudioClip clip;
    kvx::Ref<kvx::AudioSource> aSource;  // its own source, taken on the first frame

    // Where the bird and the gate sound from, whatever the trigger's own place. The scene sets
    // them for its own maze; these are the points of a level that sets none.
    static constexpr kvx::Vec3 kBirdPoint{167.47f, 25.0f, 178.57f};
    static constexpr kvx::Vec3 kHorrorGatePoint{181.75f, 1.0f, 237.56f};
    kvx::Vec3 birdPoint = kBirdPoint;
    kvx::Vec3 horrorGatePoint = kHorrorGatePoint;
    static constexpr float kTurnAroundDelay = 1.6f;
    static constexpr float kDynamiteDistanceDelay = 4.0f;

    void first_frame() override;
    void trigger_enter(const kvx::TriggerContact& other) override;
};
