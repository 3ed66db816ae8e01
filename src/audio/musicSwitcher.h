#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kvx {
class AudioSource;
class Object;
}  // namespace kvx

// A level's music and voice tracks: both run from the start, are silenced together at the
// time-out or the exit, and come back together only with a continue reward.
class musicSwitcher : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(musicSwitcher)

    static kvx::Ref<musicSwitcher> Instance;

    kvx::Ref<kvx::AudioSource> audioSourceVoices;
    kvx::Ref<kvx::Object> audioSourceMusic;

    void StopVoices();
    void StopMusic();
    void PlayVoices();
    void PlayMusic();
    void DynamiteSound();

    void created() override;
    void destroyed() override;
    const kvx::OperationTable* operations() const override;

    static void reset_statics();
};
