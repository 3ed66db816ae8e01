/*
 * Switches on waiting enemies and scenery when something enters a trigger volume. The simple
 * spawners act and destroy themselves in one call, while the tremor and the siren run as sequences
 * that remove the trigger at their end. The last trigger spawns nothing and just sends a message
 * and logs.
 */
#include "scripted/enemy_spawners.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/render/camera_filters.h"
#include "scripted/story_support.h"

// --- spawnEnemy ------------------------------------------------------------------------------

void spawnEnemy::trigger_enter(const kvx::TriggerContact& other) {
    // A destroyed trigger can still get contacts until the frame ends; the mark keeps a second one
    // from releasing the enemy again.
    if (other.tag != "Player" || object().marked_for_destruction()) return;
    story::set_active(enemyToSpawn, true);
    engine().destroy(object());
}

// --- testSpawner -----------------------------------------------------------------------------

void testSpawner::trigger_enter(const kvx::TriggerContact&) {
    // One release: a second collider crossing during the tremor starts no second one.
    if (released_) return;
    released_ = true;
    story::set_active(tulsgornobject, true);
    story::stop_player(engine(), _CRC3);
    start_sequence(Camera_Earthquake());
}

kvx::Sequence testSpawner::Camera_Earthquake() {
    if (kvx::EarthquakeFilter* f = CamF_earthquake.get()) f->set_enabled(true);
    co_await kvx::wait(kQuakeSeconds);
    // The filter is looked up afresh after the wait instead of keeping a pointer across it, as it
    // may have gone in those 0.8 s.
    if (kvx::EarthquakeFilter* f = CamF_earthquake.get()) f->set_enabled(false);
    engine().destroy(object());
}

// --- spawn4arkhans ---------------------------------------------------------------------------

void spawn4arkhans::trigger_enter(const kvx::TriggerContact& other) {
    if (other.tag != "Player" || object().marked_for_destruction()) return;
    // Goes over the addresses of the four members, so no reference is copied.
    for (const kvx::Ref<kvx::Object>* enemy :
         {&enemyToSpawn1, &enemyToSpawn2, &enemyToSpawn3, &enemyToSpawn4})
        story::set_active(*enemy, true);
    engine().destroy(object());
}

// --- turnArkhanMountain ----------------------------------------------------------------------

void turnArkhanMountain::first_frame() {
    // A source already assigned is kept.
    if (!audioSourceSiren) audioSourceSiren = object().get_ref<kvx::AudioSource>();
}

void turnArkhanMountain::trigger_enter(const kvx::TriggerContact& other) {
    if (other.tag != "Player") return;
    start_sequence(MountainWithSiren());
}

void turnArkhanMountain::play_siren() {
    if (kvx::AudioSource* source = audioSourceSiren.get()) source->play_once(Siren);
}

kvx::Sequence turnArkhanMountain::MountainWithSiren() {
    story::set_active(arkhanMountain, true);
    play_siren();
    co_await kvx::wait(2.0);
    play_siren();
    co_await kvx::wait(3.0);
    // The delay counts from here, 5.0 s after entry, so the trigger goes at 8.2 s. That leaves the
    // second siren, started at 2.0 s, 6.2 s to sound from a source on this object.
    engine().destroy(object(), 3.2);
}

// --- triggerAnimAfterReachTarget -------------------------------------------------------------

void triggerAnimAfterReachTarget::trigger_enter(const kvx::TriggerContact&) {
    // Goes to this marker's own object, not to the one that entered.
    engine().send_message(object(), "AnimationAfterTargetReach", {}, kvx::Receiver::Optional);
    log().info("enemy reached target");
}
