/*
 * Hands view and hearing from one camera to another as the tagged helicopter passes through
 * trigger volumes. The first volume swaps cameras and listeners on entry, swaps them back on exit
 * and then destroys itself. The landing volume brings in the player and the interface once and
 * schedules the helicopter's removal.
 */
#include "scripted/helicopter.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "progress/progress_keys.h"
#include "scripted/story_support.h"

namespace {

void enable(const kvx::Ref<kvx::AudioListener>& listener, bool on) {
    if (kvx::AudioListener* l = listener.get()) l->set_enabled(on);
}

}  // namespace

// --- heliCutSceneCamChange -------------------------------------------------------------------

void heliCutSceneCamChange::first_frame() {
    // Same listener state that trigger_exit() restores after the pass.
    enable(audioListenerDefault, true);
}

void heliCutSceneCamChange::trigger_enter(const kvx::TriggerContact& other) {
    if (other.tag != kHeliTag) return;
    story::set_active(heli2ndCam, true);
    story::set_active(heliDefaultCam, false);
    enable(audioListenerDefault, false);
    enable(audioListener2ndCAM, true);
}

void heliCutSceneCamChange::trigger_exit(const kvx::TriggerContact& other) {
    // Further exits before the frame ends are ignored once the volume is due to go.
    if (other.tag != kHeliTag || object().marked_for_destruction()) return;
    story::set_active(heli2ndCam, false);
    story::set_active(heliDefaultCam, true);
    enable(audioListenerDefault, true);
    enable(audioListener2ndCAM, false);
    story::set_active(locationInfoGraf, true);
    engine().destroy(object());
}

// --- trigger_player_heli ---------------------------------------------------------------------

void trigger_player_heli::first_frame() {
    // With the tutorial done the player's listener is left as it is; otherwise it stays off until
    // the landing.
    if (story::has_flag(engine(), keys::Tutorial_Done)) return;
    enable(audioListenerPlayer, false);
}

void trigger_player_heli::trigger_enter(const kvx::TriggerContact& other) {
    if (landed_ || other.tag != heliCutSceneCamChange::kHeliTag) return;
    // This volume is not destroyed after the landing, so the flag is what stops a repeat.
    landed_ = true;
    enable(audioListenerPlayer, true);
    story::set_active(PlayerObject, true);
    story::set_active(PlayerObjectCamera, true);
    story::set_active(HeliPlayerObject, false);
    story::set_active(blobShad, true);
    story::set_active(TutorialFirstInfo, true);
    story::set_active(OnScrGui, true);
    // The helicopter stays in the scene for 12.5 s after the player has taken over.
    if (kvx::Object* heli = AHObject.get()) engine().destroy(*heli, kHeliGoneSeconds);
}
