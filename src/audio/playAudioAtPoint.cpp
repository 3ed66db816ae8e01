/*
 * Plays a clip when the player enters the trigger, then destroys the trigger's object. The
 * object's name picks the place of the sound and the delay before destruction.
 */
#include "audio/playAudioAtPoint.h"

#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

// A missing source is not reported here, since only two of the names need one.
void playAudioAtPoint::first_frame() {
    aSource = object().get_ref<kvx::AudioSource>();
}

void playAudioAtPoint::trigger_enter(const kvx::TriggerContact& other) {
    if (other.tag != "Player") return;
    const std::string_view name = object().name();
    // The source sits on the object being destroyed, so destruction waits: 1.6 for the turn-around
    // trigger, 4.0 for the dynamite one.
    auto on_own_source = [this](float delay) {
        if (kvx::AudioSource* source = aSource.get())
            source->play_once(clip);
        else
            log().error("playAudioAtPoint: \"" + object().name() + "\" has no audio source");
        // The trigger stays until then: walking in again meanwhile sounds again.
        engine().destroy(object(), delay);
    };
    if (name == "playAudioBird") {
        kvx::play_clip_at_point(engine(), clip, birdPoint);
        engine().destroy(object());
    } else if (name == "playAudioHorrorGate") {
        kvx::play_clip_at_point(engine(), clip, horrorGatePoint);
        engine().destroy(object());
    } else if (name == "Audio Source_TURNaround") {
        on_own_source(kTurnAroundDelay);
    } else if (name == "Audio Source_dynamiteDistance") {
        on_own_source(kDynamiteDistanceDelay);
    } else {
        kvx::play_clip_at_point(engine(), clip, object().position());
        engine().destroy(object());
    }
}
