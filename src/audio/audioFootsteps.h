#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kvx {
class AudioSource;
}

// The player's looping footsteps, started and stopped by the movement controller's messages.
class audioFootsteps : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(audioFootsteps)

    kvx::Ref<kvx::AudioSource> audioSourceWalk;  // its own source, taken on the first frame
    kvx::AudioClip footsteps;

    void AudioFootsteps();
    void AudioFootstepsStop();

    void first_frame() override;
    const kvx::OperationTable* operations() const override;
};
