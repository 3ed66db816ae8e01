/*
 * Turns named operations into clip and animator playback, and spins one display object frame by
 * frame. The components that play something look up their player or animator in first_frame, and
 * while that reference is empty they play nothing. Only the reporter's jump runs over several
 * frames: Move_Jump picks one of two sequences by the clip now playing, and that sequence waits
 * until the movement controller's character is on the ground.
 */
#include "scripted/armed_figures.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "player/UltimateController.h"

namespace {

constexpr float kWeaponFade = 0.2f;

// Keeps a reference that is already set; otherwise takes the component from the behaviour's own
// object.
template <class T>
void fetch(kvx::Behaviour& self, kvx::Ref<T>& field) {
    if (!field) field = self.object().get_ref<T>();
}

void cross_fade_all(const kvx::Ref<kvx::ClipPlayer>& player, std::string_view clip, float fade) {
    if (kvx::ClipPlayer* p = player.get()) p->cross_fade(clip, fade, kvx::PlayMode::StopAll);
}

// The 0.0f start makes a repeated call begin the state again instead of letting the earlier run
// play on.
void play_from_start(const kvx::Ref<kvx::Animator>& animator, std::string_view state) {
    if (kvx::Animator* a = animator.get()) a->play(state, -1, 0.0f);
}

}  // namespace

// --- reporterAnimations ----------------------------------------------------------------------

void reporterAnimations::first_frame() {
    fetch(*this, anim2);
}

// An empty controller or mover reference counts as airborne, so the after-jump sequences go on
// waiting for as long as either is missing.
bool reporterAnimations::grounded() const {
    const UltimateController* c = CRC.get();
    const kvx::CharacterMover* mover = c ? c->character.get() : nullptr;
    return mover && mover->grounded();
}

void reporterAnimations::fade_all(const std::string& clip) {
    cross_fade_all(anim2, clip, kWeaponFade);
}

// Remembers the drawn index in randomNumberIdle, because Move_Jump later asks whether that very
// clip is playing. The index must stay below the list size, 4.
void reporterAnimations::random_idle() {
    randomNumberIdle = engine().random().range_int(static_cast<int>(animationList_idle.size()));
    cross_fade_all(anim2, animationList_idle[static_cast<size_t>(randomNumberIdle)], 0.4f);
}

void reporterAnimations::Move_Stop() {
    random_idle();
}

void reporterAnimations::Move_Run() {
    if (kvx::ClipPlayer* p = anim2.get()) p->cross_fade(kRun, 0.2f);
}

// Chooses the sequence by what is playing now, running being tested first; if neither the run nor
// the last chosen idle is playing, the request is dropped. Before the first stop randomNumberIdle
// is 0, so "idle" is the clip tested. The remainder keeps the index inside the four-entry list: a
// value of 5 would test entry 1.
void reporterAnimations::Move_Jump() {
    const kvx::ClipPlayer* p = anim2.get();
    if (!p) return;
    if (p->is_playing(kRun))
        start_sequence(Move_Run_AfterJump());
    else if (p->is_playing(animationList_idle[static_cast<size_t>(randomNumberIdle) % 4]))
        start_sequence(Move_Idle_AfterJump());
}

kvx::Sequence reporterAnimations::Move_Run_AfterJump() {
    // Landing is tested only after this short wait. If the figure is still on the ground by then,
    // the loop is skipped and the run clip is faded in with no jump clip shown.
    co_await kvx::wait(0.01);
    while (!grounded()) {
        fade_all(kJump);
        co_await kvx::next_frame();
    }
    fade_all(kRun);
}

// Unlike the running variant, this one asks for the jump clip once and before the landing test, so
// the clip is requested even if the figure never leaves the ground.
kvx::Sequence reporterAnimations::Move_Idle_AfterJump() {
    co_await kvx::wait(0.01);
    fade_all(kJump);
    while (!grounded()) co_await kvx::next_frame();
    // The player is fetched after the last wait, so no raw pointer is held across frames. If
    // Move_Run started the run clip in mid-air, landing keeps the run; otherwise a new idle is
    // drawn.
    const kvx::ClipPlayer* p = anim2.get();
    if (p && p->is_playing(kRun))
        fade_all(kRun);
    else
        random_idle();
}

const kvx::OperationTable* reporterAnimations::operations() const {
    // Lists the three messages only; the two after-jump sequences are started from Move_Jump and
    // cannot be called by name through this table.
    static const kvx::OperationTable table{KVX_OP(reporterAnimations, Move_Stop),
                                           KVX_OP(reporterAnimations, Move_Run),
                                           KVX_OP(reporterAnimations, Move_Jump)};
    return &table;
}

// --- animEnemyMenu ---------------------------------------------------------------------------

void animEnemyMenu::first_frame() {
    fetch(*this, animEnemyMenu2);
    if (kvx::ClipPlayer* p = animEnemyMenu2.get())
        p->cross_fade_queued("idleStandAiming", 0.3f, kvx::QueueMode::CompleteOthers);
}

// --- The animator weapons --------------------------------------------------------------------

void animGun::first_frame() {
    fetch(*this, animGun2);
}
void animGun::GunAnimation() {
    play_from_start(animGun2, "Gun_shoot");
}
const kvx::OperationTable* animGun::operations() const {
    static const kvx::OperationTable table{KVX_OP(animGun, GunAnimation)};
    return &table;
}

void animHowitzer::first_frame() {
    fetch(*this, animHowitzer2);
}
void animHowitzer::HowitzerAnimation() {
    play_from_start(animHowitzer2, "rpg_shoot");
}
const kvx::OperationTable* animHowitzer::operations() const {
    static const kvx::OperationTable table{KVX_OP(animHowitzer, HowitzerAnimation)};
    return &table;
}

void animRifle::first_frame() {
    fetch(*this, animRifle2);
}
void animRifle::RifleAnimation() {
    play_from_start(animRifle2, "MachineGin_shoot");
}
const kvx::OperationTable* animRifle::operations() const {
    static const kvx::OperationTable table{KVX_OP(animRifle, RifleAnimation)};
    return &table;
}

// --- The clip-player weapons -----------------------------------------------------------------

void animMinigun::first_frame() {
    fetch(*this, animMinigun2);
}
void animMinigun::MinigunAnimation() {
    cross_fade_all(animMinigun2, "shot", kWeaponFade);
}
void animMinigun::MinigunReloadAnimation() {
    cross_fade_all(animMinigun2, "reload", kWeaponFade);
}
// Names no clip, so it serves to end firing and reloading alike.
void animMinigun::MinigunAnimationStop() {
    if (kvx::ClipPlayer* p = animMinigun2.get()) p->stop();
}
const kvx::OperationTable* animMinigun::operations() const {
    static const kvx::OperationTable table{KVX_OP(animMinigun, MinigunAnimation),
                                           KVX_OP(animMinigun, MinigunReloadAnimation),
                                           KVX_OP(animMinigun, MinigunAnimationStop)};
    return &table;
}

void animShotgun::first_frame() {
    fetch(*this, animShotgun2);
}
void animShotgun::ShotgunAnimation() {
    cross_fade_all(animShotgun2, "shot", kWeaponFade);
}
const kvx::OperationTable* animShotgun::operations() const {
    static const kvx::OperationTable table{KVX_OP(animShotgun, ShotgunAnimation)};
    return &table;
}

// --- rotateGuns ------------------------------------------------------------------------------

void rotateGuns::frame() {
    kvx::Object* gun = gunObj.get();
    if (!gun) return;
    // Scaling by the frame time keeps the speed independent of the frame rate: a frame of 0.02
    // seconds turns the object by 0.5 degrees, and a full turn takes 14.4 seconds.
    const float degrees = kDegreesPerSecond * static_cast<float>(engine().time().delta_time);
    const kvx::Quat spin = glm::angleAxis(glm::radians(degrees), kvx::Vec3(0.0f, 1.0f, 0.0f));
    // The spin stands on the left so that it is applied after the present rotation, about the
    // world axis; on the right it would follow the object's own tilted axis. Normalizing stops
    // rounding errors from building up, as each frame starts from the last result.
    gun->set_rotation(glm::normalize(spin * gun->rotation()));
}
