/*
 * Two components that play one-shot clips on the audio source of their own object, sharing one
 * lookup helper. Each looks its source up once in a start-up hook, and a play request without a
 * source is silently dropped.
 */
#include "audio/menuSounds.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace {

// A missing source is logged here, once, and comes back as an empty reference, so callers must
// test it before each play.
kvx::Ref<kvx::AudioSource> own_source(kvx::Behaviour& b) {
    kvx::Ref<kvx::AudioSource> source = b.object().get_ref<kvx::AudioSource>();
    if (!source)
        b.log().error(std::string(b.class_name()) + ": \"" + b.object().name() +
                      "\" has no audio source");
    return source;
}

}  // namespace

void menuSounds::first_frame() {
    audioSourceMenu = own_source(*this);
}

void menuSounds::PlayOnce(const kvx::AudioClip& clip) {
    if (kvx::AudioSource* source = audioSourceMenu.get()) source->play_once(clip);
}

void menuSounds::Audio_Button_Tick() {
    PlayOnce(button_tick);
}
void menuSounds::Audio_Purchased() {
    PlayOnce(button_purchased);
}
void menuSounds::Audio_Plop() {
    PlayOnce(button_plop);
}

const kvx::OperationTable* menuSounds::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(menuSounds, Audio_Button_Tick),
        KVX_OP(menuSounds, Audio_Purchased),
        KVX_OP(menuSounds, Audio_Plop),
    };
    return &table;
}

// Looks the source up at creation, so Menu_Plop can sound before the first frame.
void menuSoundController::created() {
    audioSource = own_source(*this);
}

void menuSoundController::Menu_Plop() {
    if (kvx::AudioSource* source = audioSource.get()) source->play_once(menuPlop);
}

const kvx::OperationTable* menuSoundController::operations() const {
    static const kvx::OperationTable table{KVX_OP(menuSoundController, Menu_Plop)};
    return &table;
}
