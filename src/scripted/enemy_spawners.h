#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"

namespace kvx {
class AudioSource;
class EarthquakeFilter;
class Object;
}  // namespace kvx
class CameraRelativeControl;

// Triggers that bring enemies into a level. The enemies wait inactive in the scene until one of
// these switches them on.

// Releases one enemy when the player walks in.
class spawnEnemy : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(spawnEnemy)

    kvx::Ref<kvx::Object> enemyToSpawn;

    void trigger_enter(const kvx::TriggerContact& other) override;
};

// Releases the mercenary with a tremor: anything that crosses the volume (no tag test) stops the
// player and shakes the screen for 0.8 s.
class testSpawner : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(testSpawner)

    static constexpr double kQuakeSeconds = 0.8;

    kvx::Ref<kvx::Object> tulsgornobject;
    kvx::Ref<CameraRelativeControl> _CRC3;
    kvx::Ref<kvx::EarthquakeFilter> CamF_earthquake;

    void trigger_enter(const kvx::TriggerContact& other) override;
    kvx::Sequence Camera_Earthquake();

private:
    bool released_ = false;
};

// Releases four enemies at once when the player walks in.
class spawn4arkhans : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(spawn4arkhans)

    kvx::Ref<kvx::Object> enemyToSpawn1;
    kvx::Ref<kvx::Object> enemyToSpawn2;
    kvx::Ref<kvx::Object> enemyToSpawn3;
    kvx::Ref<kvx::Object> enemyToSpawn4;

    void trigger_enter(const kvx::TriggerContact& other) override;
};

// The mountain that rises with a siren: the siren sounds twice, 2 s apart, and the trigger goes
// 3.2 s after the second.
class turnArkhanMountain : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(turnArkhanMountain)

    kvx::Ref<kvx::Object> arkhanMountain;
    kvx::Ref<kvx::AudioSource> audioSourceSiren;  // fetched from its own object
    kvx::AudioClip Siren;

    void first_frame() override;
    void trigger_enter(const kvx::TriggerContact& other) override;
    kvx::Sequence MountainWithSiren();

private:
    void play_siren();
};

// Marks where an enemy's walk ends: whatever enters writes a log line.
class triggerAnimAfterReachTarget : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(triggerAnimAfterReachTarget)

    void trigger_enter(const kvx::TriggerContact& other) override;
};
