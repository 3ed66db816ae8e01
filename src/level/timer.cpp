#include "level/timer.h"

#include "audio/AndroidNativeSound.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "progress/progress_keys.h"
#include "progress/wrapping_add.h"
#include "services/analytics_event.h"
#include "shell/GUI_Controller.h"

kvx::Ref<timer> timer::Instance;
std::string timer::textTimePoints;

namespace {

// 32-bit division truncating toward zero. A divisor of 0 contributes nothing (the points stay at
// the start value), and the one quotient that does not fit, INT_MIN / -1, wraps to INT_MIN as the
// device's 32-bit arithmetic gives it.
int32_t steps_to_points(int32_t steps, int32_t steps_per_point) {
    if (steps_per_point == 0) return 0;
    if (steps_per_point == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(steps));
    return steps / steps_per_point;
}

}  // namespace

void timer::reset_statics() {
    Instance.reset();
    textTimePoints.clear();
}

void timer::created() {
    Instance = engine().ref(*this);
}

void timer::destroyed() {
    if (Instance.get() == this) Instance.reset();
}

void timer::first_frame() {
    const kvx::Store* store = engine().services().store;
    if (store && store->has_key(keys::RCONF_MORETIMEx2)) {
        startPointsNumber = progress::wrapping_add(startPointsNumber, startPointsNumber);
        if (kvx::Text* t = KVX_REQUIRED(refs_, DisplayTimerPoints))
            t->text = std::to_string(startPointsNumber);
    }
    halfPoints = startPointsNumber / 2;  // C++ division truncates toward zero
    lID = engine().active_scene_index();
}

// --- Start line --------------------------------------------------------------------------------

void timer::trigger_enter(const kvx::TriggerContact& other) {
    if (other.tag != "Player") return;
    // Disabling the volume already makes the line fire once; this also holds where the scene left
    // `boxCollStart` unset.
    if (timerStart) return;
    timerStart = true;
    KVX_SET_ACTIVE(refs_, StartTexture, false);
    if (kvx::Collider* line = KVX_REQUIRED(refs_, boxCollStart)) line->set_enabled(false);
    KVX_SET_ACTIVE(refs_, effectObj, true);
    PlaySoundEffect(level::is_cemetery_season(lID) ? &AndroidNativeSound::Start_Timer_Cemetery
                                                   : &AndroidNativeSound::Start_Timer);
    start_sequence(WaitBeforArrowsDown());
}

kvx::Sequence timer::WaitBeforArrowsDown() {
    co_await kvx::wait(0.41);
    KVX_SET_ACTIVE(refs_, arrowsDownEffect, true);
}

// --- Counting ----------------------------------------------------------------------------------

void timer::physics_step() {
    if (!timerStart) return;
    // The test uses the points of the previous step: the step that reaches 0 shows it, and the
    // zero handling follows one step later.
    if (timePoints2 <= 0) {
        TimePoints_Zero();
        return;
    }
    TimePoints();
}

void timer::TimePoints() {
    timePoints = progress::wrapping_add(timePoints, -1);
    timePoints2 =
        progress::wrapping_add(startPointsNumber, steps_to_points(timePoints, pointSlowerNumber));
    textTimePoints = std::to_string(timePoints2);
    if (kvx::Text* t = KVX_REQUIRED(refs_, DisplayTimerPoints)) t->text = textTimePoints;
    HalfPoints();
    EndingPoints();
}

void timer::HalfPoints() {
    if (timePoints2 != halfPoints || halfPointsStop) return;
    KVX_SET_ACTIVE(refs_, arrowsDownEffect, true);
    PlaySoundEffect(&AndroidNativeSound::HalfPointsSound);
    halfPointsStop = true;
}

void timer::EndingPoints() {
    if (timePoints2 > 20 || endPointsStop) return;
    PlaySoundEffect(&AndroidNativeSound::EndPointsSound);
    endPointsStop = true;
}

void timer::TimePoints_Zero() {
    if (timerZero) return;
    textTimePoints = std::to_string(timePoints2);
    GUI_Controller* hub = GUI_Controller::Instance.get();
    if (hub)
        KVX_SET_ACTIVE_IN(refs_, GUI_Controller, *hub, gui_zeropoints, true);
    else
        KVX_REQUIRED_STATIC(refs_, GUI_Controller, Instance);
    level::message_class(engine(), "musicSwitcher", "StopVoices");
    level::message_class(engine(), "musicSwitcher", "StopMusic");
    if (level::is_cemetery_season(lID)) {
        PlaySoundEffect(&AndroidNativeSound::GameOver_Cemetery);
    } else {
        PlaySoundEffect(&AndroidNativeSound::GameOver);
        PlaySoundEffect(&AndroidNativeSound::EndPointsSound_Stop);
    }
    timerZero = true;
    LogAnalyticsEvent(engine(), "game_noTime_levelName_" + engine().active_scene_name());
}
