/*
 * Turns taps into shots at an enemy, tips the shot enemy over, and plays a camera fly-past when a
 * trigger is entered. A tap passes through a ray cast to Shoot, which sends "FallAnimation" to its
 * own object; enemyFallAnimation takes it by name through its operation table, so neither class
 * refers to the other. The fall and the fly-past are sequences spread over frames, and each ends
 * by destroying its own object.
 */
#include "level/enemy_hazards.h"

#include <algorithm>

#include "level/hazard_support.h"
#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/camera_filters.h"
#include "platform/store/store.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"

// --- ShootEnemyOneShot -------------------------------------------------------------------------

void ShootEnemyOneShot::frame() {
    kvx::Engine& e = engine();
    for (const kvx::Touch& touch : fingers_.update(e, e.input().touches())) {
        if (touch.phase != kvx::TouchPhase::Began) continue;
        kvx::Camera* camera = kvx::main_camera(e);
        kvx::PhysicsWorld* world = kvx::PhysicsWorld::of(e);
        if (!camera || !world) break;
        hit = world->raycast(kvx::screen_ray(*camera, touch.position.x, touch.position.y));
        const kvx::Object* target = hit ? hit->object.get() : nullptr;
        // The flag is raised inside the loop, so two fingers landing on the target in one frame
        // fire a single shot.
        if (target && target->name() == kTargetName && !shootDelayBool) {
            ++countTaps;
            Shoot();
            shootDelayBool = true;
            log().info("strzelam 1s");
        }
    }
    // Once the first shot's cooldown is over, this repeats the switch-off each frame until a
    // second shot raises countTaps to 2.
    if (countTaps == 1 && !shootDelayBool) KVX_SET_ACTIVE(refs_, fireMuzzle, false);
    if (shootDelayBool) {
        // The shot's own frame already counts. With frames of 0.2 s the delay goes 0.3, 0.1, -0.1,
        // so the cooldown ends on the third.
        shootDelay -= e.time().delta_time;
        if (shootDelay < 0.0f) {
            KVX_SET_ACTIVE(refs_, fireMuzzle, false);
            shootDelayBool = false;
            shootDelay = kCooldown;
        }
    }
}

void ShootEnemyOneShot::Shoot() {
    KVX_SET_ACTIVE(refs_, fireMuzzle, true);
    KVX_SET_ACTIVE(refs_, bulletImpact, true);
    level::send_unhandled(*this, object_ref(), "FallAnimation");
}

// --- enemyFallAnimation ------------------------------------------------------------------------

void enemyFallAnimation::FallAnimation() {
    // falling_ is not cleared again, so repeated messages cannot start a second Fall turning the
    // same object.
    if (falling_) return;
    falling_ = true;
    if (kvx::Collider* c = hitCollider.get()) c->set_enabled(false);
    start_sequence(Fall());
}

kvx::Sequence enemyFallAnimation::Fall() {
    kvx::Object& o = object();
    const kvx::Quat standing = o.local_rotation();
    // Backwards: about the figure's own side axis, away from the one who shot.
    const kvx::Quat lying =
        standing * glm::angleAxis(glm::radians(-90.0f), kvx::Vec3(1.0f, 0.0f, 0.0f));
    float t = 0.0f;
    while (t < kTipSeconds) {
        co_await kvx::next_frame();
        t += engine().time().delta_time;
        // The cap stops a long last frame from tipping past lying. Squaring gives the slow start:
        // at 0.3 s u is 0.5, so the figure has turned a quarter of the way, 22.5 of 90 degrees.
        const float u = std::min(t / kTipSeconds, 1.0f);
        o.set_local_rotation(glm::slerp(standing, lying, u * u));  // gathers speed as it goes
    }
    co_await kvx::wait(kLieSeconds);
    engine().destroy(o);
}

const kvx::OperationTable* enemyFallAnimation::operations() const {
    static const kvx::OperationTable table{KVX_OP(enemyFallAnimation, FallAnimation)};
    return &table;
}

// --- enemyCameraZoom ---------------------------------------------------------------------------

void enemyCameraZoom::trigger_enter(const kvx::TriggerContact& other) {
    const kvx::CharacterMover* mover = level::player_mover(_CRC4, other);
    if (other.tag != "Player" || !mover || !mover->grounded()) {
        engine().destroy(object());
        return;
    }
    KVX_SET_ACTIVE(refs_, CameraPath_enemy, true);
    level::stop_player(engine(), _CRC4, other);
    for (const kvx::Ref<kvx::Object>* listener : {&PointerL1, &PointerL2})
        level::send_unhandled(*this, *listener, "StopUnexpectedPressed");
    start_sequence(Camera_Filter_Zoom());
    // Marked as the sequence starts, so leaving the level during the fly-past still counts as
    // seen.
    if (kvx::Store* store = engine().services().store) progress::set_flag(*store, keys::Enemy_Zoom);
}

kvx::Sequence enemyCameraZoom::Camera_Filter_Zoom() {
    if (kvx::OldTelevisionFilter* f = KVX_REQUIRED(refs_, CamF_zoom_enemy)) f->set_enabled(true);
    KVX_SET_ACTIVE(refs_, OnScreenGUI2, false);
    co_await kvx::wait(kZoomSeconds);
    KVX_SET_ACTIVE(refs_, OnScreenGUI2, true);
    // Fetched afresh, since the filter may have gone during the wait.
    if (kvx::OldTelevisionFilter* f = CamF_zoom_enemy.get()) f->set_enabled(false);
    engine().destroy(object());
}
