#include "audio/musicSwitcher.h"

#include "audio/AndroidNativeSound.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

kvx::Ref<musicSwitcher> musicSwitcher::Instance;

void musicSwitcher::reset_statics() {
    Instance.reset();
}

void musicSwitcher::created() {
    Instance = engine().ref(*this);
}

void musicSwitcher::destroyed() {
    if (Instance.engine() == &engine() && Instance.handle() == handle()) Instance.reset();
}

void musicSwitcher::StopVoices() {
    if (kvx::AudioSource* voices = audioSourceVoices.get()) voices->set_enabled(false);
}

void musicSwitcher::PlayVoices() {
    if (kvx::AudioSource* voices = audioSourceVoices.get()) voices->set_enabled(true);
}

void musicSwitcher::StopMusic() {
    if (kvx::Object* music = audioSourceMusic.get()) music->set_active(false);
}

void musicSwitcher::PlayMusic() {
    if (kvx::Object* music = audioSourceMusic.get()) music->set_active(true);
}

// The dynamite pick-up sends this and has no sound of its own: it chimes like the other
// pick-ups, through the native sound pool, so the sound setting mutes it too.
void musicSwitcher::DynamiteSound() {
    if (AndroidNativeSound* sounds = AndroidNativeSound::Instance.get()) sounds->Item_Pickup();
}

const kvx::OperationTable* musicSwitcher::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(musicSwitcher, StopVoices),    KVX_OP(musicSwitcher, StopMusic),
        KVX_OP(musicSwitcher, PlayVoices),    KVX_OP(musicSwitcher, PlayMusic),
        KVX_OP(musicSwitcher, DynamiteSound),
    };
    return &table;
}
