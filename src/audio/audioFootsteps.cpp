/*
 * Loops one footstep clip on the audio source of the component's own object. The source is looked
 * up on the first frame; without one, an error is logged there and both operations do nothing.
 */
#include "audio/audioFootsteps.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

void audioFootsteps::first_frame() {
    audioSourceWalk = object().get_ref<kvx::AudioSource>();
    if (!audioSourceWalk)
        log().error("audioFootsteps: \"" + object().name() + "\" has no audio source");
}

void audioFootsteps::AudioFootsteps() {
    kvx::AudioSource* walk = audioSourceWalk.get();
    if (!walk) return;
    // Clip and loop are set at each start, so whatever the source held before does not matter.
    walk->clip = footsteps;
    walk->loop = true;
    // Starting again while it plays goes back to the start of the loop.
    walk->play();
}

void audioFootsteps::AudioFootstepsStop() {
    kvx::AudioSource* walk = audioSourceWalk.get();
    if (!walk) return;
    walk->clip = footsteps;
    walk->stop();
}

const kvx::OperationTable* audioFootsteps::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(audioFootsteps, AudioFootsteps),
        KVX_OP(audioFootsteps, AudioFootstepsStop),
    };
    return &table;
}
