#include "level/ground_traps.h"

#include <cmath>

#include "level/hazard_support.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/render/camera_filters.h"

// --- landMine ----------------------------------------------------------------------------------

void landMine::trigger_enter(const kvx::TriggerContact& other) {
    if (other.tag != "Player") return;
    kvx::play_clip_at_point(engine(), landmine_boom, object().position());
    KVX_SET_ACTIVE(refs_, landmineObject, true);
    level::send_unhandled(*this, _animationsKivexmine, "Kivex_Hit_Landmine");
    start_sequence(Camera_Earthquake());
}

kvx::Sequence landMine::Camera_Earthquake() {
    kvx::EarthquakeFilter* filter = KVX_REQUIRED(refs_, _CamF_earthquake);
    if (filter) filter->set_enabled(true);
    ++shaking_;
    co_await kvx::wait(kShakeSeconds);
    --shaking_;
    if (kvx::EarthquakeFilter* f = _CamF_earthquake.get()) f->set_enabled(false);
    engine().destroy(object(), kRemoveDelay);
}

void landMine::destroyed() {
    // A second blast in the mine's last 0.2 s switched the filter on again; its sequence dies
    // with the mine, so the screen would shake for the rest of the level.
    if (shaking_ > 0)
        if (kvx::EarthquakeFilter* f = _CamF_earthquake.get()) f->set_enabled(false);
}

// --- iceGroundOn -------------------------------------------------------------------------------

void iceGroundOn::first_frame() {
    start_sequence(StartIce());
}

kvx::Sequence iceGroundOn::StartIce() {
    co_await kvx::wait(1.5);
    KVX_SET_ACTIVE(refs_, ice1, true);
    co_await kvx::wait(0.25);
    KVX_SET_ACTIVE(refs_, ice2, true);
    co_await kvx::wait(0.25);
    KVX_SET_ACTIVE(refs_, ice3, true);
    co_await kvx::wait(1.0);
    KVX_SET_ACTIVE(refs_, ice4, true);
    co_await kvx::wait(1.0);
    KVX_SET_ACTIVE(refs_, ice5, true);
}

// --- zapadnia ----------------------------------------------------------------------------------

namespace {

// The ping-pong without the engine helpers' guard against lengths below 0: the trapdoor relies
// on what the plain formulas give for the length -1. kvx::clamp lets the lower bound win.
float raw_repeat(float t, float length) {
    return kvx::clamp(t - std::floor(t / length) * length, 0.0f, length);
}
float raw_ping_pong(float t, float length) {
    return length - std::fabs(raw_repeat(t, length * 2.0f) - length);
}

}  // namespace

void zapadnia::frame() {
    // A speed of 0 (or one so small the quotient overflows) gives no number; every time gives
    // the same height, so time 0 stands in.
    float t = 0.0f;
    if (zapadniaSpeed != 0.0f) t = static_cast<float>(engine().time().time) / zapadniaSpeed;
    if (!std::isfinite(t)) t = 0.0f;
    const kvx::Vec3 p = object().position();
    object().set_position({p.x, raw_ping_pong(t, -1.0f), p.z});
}
