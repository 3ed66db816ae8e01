#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kvx {
class AudioSource;
}

// Button sounds the menu's controls may bind; each plays over whatever else sounds.
class menuSounds : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(menuSounds)

    kvx::Ref<kvx::AudioSource> audioSourceMenu;  // its own source, taken on the first frame
    kvx::AudioClip button_tick;
    kvx::AudioClip button_purchased;
    kvx::AudioClip button_plop;

    void Audio_Button_Tick();
    void Audio_Purchased();
    void Audio_Plop();

    void first_frame() override;
    const kvx::OperationTable* operations() const override;

private:
    void PlayOnce(const kvx::AudioClip& clip);
};

// One click sound on its own source.
class menuSoundController : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(menuSoundController)

    kvx::Ref<kvx::AudioSource> audioSource;  // its own source, taken when it is created
    kvx::AudioClip menuPlop;

    void Menu_Plop();

    void created() override;
    const kvx::OperationTable* operations() const override;
};
