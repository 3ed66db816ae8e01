#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"

namespace kvx {
class AudioSource;
class ClipPlayer;
class Object;
}  // namespace kvx

// Arthur, the rifleman of the story levels: runs to his target when told, and on level 5 lays
// his dynamite at the "arthur" marker and runs on to the truck, where he disappears.
class arthurRun : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(arthurRun)

    static constexpr const char* kRunMessage = "Run_Arthur";
    static constexpr const char* kRunSoundMessage = "Run_Sound_Arthur";
    static constexpr const char* kRunClip = "standRunNoAim";
    static constexpr float kRunFade = 0.3f;

    kvx::Ref<kvx::Object> ArthurTarget;
    kvx::Ref<kvx::Object> ArthurTargetTruck;
    kvx::Ref<kvx::Object> ArthurPos;  // empty: this object
    kvx::Ref<kvx::Object> ArthurDynamitesLvl5;
    kvx::Ref<kvx::Object> ArthurDynamitesHandLvl5;
    kvx::Ref<kvx::Object> ArthurRifleHandLvl5;
    kvx::Ref<kvx::Object> ArthurObjectLvl5;
    float speedTowardsTarget = 4.0f;
    float stepTowards = 0.0f;
    kvx::Ref<kvx::ClipPlayer> animArthur;
    kvx::AudioClip runSoundArthur;
    kvx::Ref<kvx::AudioSource> audioSourceArt;
    bool startRunArthur = false;
    bool startRunArthurTruck = false;

    void first_frame() override;
    void frame() override;
    void trigger_enter(const kvx::TriggerContact& other) override;

    void Run_Arthur();
    void Run_Sound_Arthur();
    const kvx::OperationTable* operations() const override;

private:
    void run_towards(kvx::Object& target);
};

// Brings Arthur in on level 5 when the player walks in, and sends him running (silently).
class spawnArthurlvl5 : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(spawnArthurlvl5)

    kvx::Ref<kvx::Object> arthurToSpawn;
    kvx::Ref<arthurRun> _arthurRun;

    void trigger_enter(const kvx::TriggerContact& other) override;
    kvx::Sequence Spawn();

private:
    bool spawning_ = false;
};
