/*
 * Plays the animations of character models in the menu when a named operation is called on them.
 * Most effects look up the clip player on their own object, fade to a first clip and queue the
 * following ones behind it, so one call sets up the whole series. The ghost is driven through an
 * animator instead. The first class also keeps a random idle going: each cycle waits for its
 * clip's length and then starts the next, and an unlock adds a jump on top.
 */
#include "characters/menu_unlock_effects.h"

#include "characters/character_animations.h"
#include "platform/core/engine.h"

namespace {

using kvx::PlayMode;
using kvx::QueueMode;
using menu_effects::kFade;

// Takes the clip player on the behaviour's own object into `field`; an error line when there is
// none (the scene must give every effect object its model's player).
kvx::ClipPlayer* take_own(kvx::Behaviour& self, kvx::Ref<kvx::ClipPlayer>& field) {
    // Looked up afresh on each call, so an effect does not depend on an earlier first frame.
    // Callers must handle the null result.
    field = self.object().get_ref<kvx::ClipPlayer>();
    if (!field) self.log().error("No clip player on \"" + self.object().name() + "\"");
    return field.get();
}

// The opening step of an effect: it begins blending at once and stops the other clips.
void fade(kvx::ClipPlayer& player, std::string_view clip) {
    player.cross_fade(clip, kFade, PlayMode::StopAll);
}

// Waits for the clips before it to complete, so it belongs after a fade, and the order of several
// calls is the order of the series.
void then(kvx::ClipPlayer& player, std::string_view clip) {
    player.cross_fade_queued(clip, kFade, QueueMode::CompleteOthers, PlayMode::StopAll);
}

}  // namespace

// --- animationsKivexyMenu -----------------------------------------------------------------------

void animationsKivexyMenu::first_frame() {
    anim_kivexy = object().get_ref<kvx::ClipPlayer>();
    start_idle_cycle();
}

kvx::ClipPlayer* animationsKivexyMenu::player() {
    // An unlock that comes before the first frame still finds the model's player.
    if (!anim_kivexy) anim_kivexy = object().get_ref<kvx::ClipPlayer>();
    // Still null if the object has no player; the next call then searches again.
    return anim_kivexy.get();
}

kvx::Sequence animationsKivexyMenu::StartAnim_Idle() {
    // The end is exclusive: the draw gives 0 or 1, the index into the idle list. The same idle may
    // be drawn twice running.
    const int i = engine().random().range_int(0, 2);
    randomNumberIdle = i;
    kvx::ClipPlayer* p = player();
    float length = 0.0f;
    if (p) {
        p->cross_fade(animationList_idle[i], menu_effects::kIdleFade, PlayMode::StopAll);
        // The full clip length is waited out, so the next idle starts blending in as this one
        // reaches its end. With no player the length stays 0, as for a missing clip.
        length = p->clip_length(animationList_idle[i]);
    }
    // A missing clip has no length; the cycle then draws again in the next frame.
    co_await kvx::wait(length);
    // The sequence ends after handing over to a new one, so each cycle draws and waits once.
    start_idle_cycle();
}

void animationsKivexyMenu::UnlockedKivexy_effect() {
    // The fade comes before the sequence below is started, because that sequence takes a jump that
    // is not playing as already finished.
    if (kvx::ClipPlayer* p = player()) fade(*p, "jump");
    // The idle cycle already running goes on: two cycles run side by side from now on.
    start_sequence(IdleAfterJump());
}

kvx::Sequence animationsKivexyMenu::IdleAfterJump() {
    while (anim_kivexy && anim_kivexy->is_playing("jump")) co_await kvx::next_frame();
    // Reached when the jump is over, and also when the player is missing or goes away meanwhile,
    // as the loop tests the reference in each frame.
    start_idle_cycle();
}

const kvx::OperationTable* animationsKivexyMenu::operations() const {
    static const kvx::OperationTable table{KVX_OP(animationsKivexyMenu, UnlockedKivexy_effect)};
    return &table;
}

// --- monster1CharacterMenuAnim ------------------------------------------------------------------

template <class LevelController>
void monster1CharacterMenuAnim::idle_then_run() {
    // LevelController serves only for its static Clips, so menu and level use the same clip names;
    // no controller is created.
    kvx::ClipPlayer* p = take_own(*this, character_anim);
    if (!p) return;
    const CharacterClipSet& clips = LevelController::Clips;
    // The looping idle finishes its current cycle, then the run takes over.
    p->set_wrap(clips.idle, kvx::WrapMode::Once);
    // The wrap set above is needed for the queue: an idle that kept looping would not complete,
    // and the run behind it would not get its turn.
    fade(*p, clips.idle);
    then(*p, clips.run);
}

// The number picks the level class, and the class's set picks the clips. Monster3AnimMenu, for
// example, fades to "Q-Mon5|Q-Mon_5 Idle" and then queues "Q-Mon5|Q-Mon_5 Run".
void monster1CharacterMenuAnim::Monster1AnimMenu() {
    idle_then_run<animationsMonster1>();
}
void monster1CharacterMenuAnim::Monster2AnimMenu() {
    idle_then_run<animationsMonster2>();
}
void monster1CharacterMenuAnim::Monster3AnimMenu() {
    idle_then_run<animationsMonster3>();
}
void monster1CharacterMenuAnim::Monster4AnimMenu() {
    idle_then_run<animationsMonster4>();
}
void monster1CharacterMenuAnim::Monster5AnimMenu() {
    idle_then_run<animationsMonster5>();
}
void monster1CharacterMenuAnim::Monster6AnimMenu() {
    idle_then_run<animationsMonster6>();
}
void monster1CharacterMenuAnim::Monster7AnimMenu() {
    idle_then_run<animationsMonster7>();
}
void monster1CharacterMenuAnim::Monster8AnimMenu() {
    idle_then_run<animationsMonster8>();
}
void monster1CharacterMenuAnim::Monster9AnimMenu() {
    idle_then_run<animationsMonster9>();
}

// Needs an animator on the object rather than a clip player, so take_own does not apply and the
// missing case is reported here.
void monster1CharacterMenuAnim::GhostAnimMenu() {
    character_animator = object().get_ref<kvx::Animator>();
    if (!character_animator) {
        log().error("No animator on \"" + object().name() + "\"");
        return;
    }
    // Being normalised, kFade is a fraction here, not the seconds it stands for in a clip player's
    // fade.
    character_animator->cross_fade("FlyForward", kFade);  // normalised duration
}

// The operations can be called by these names, so renaming a method also changes the name that
// callers have to use.
const kvx::OperationTable* monster1CharacterMenuAnim::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(monster1CharacterMenuAnim, Monster1AnimMenu),
        KVX_OP(monster1CharacterMenuAnim, Monster2AnimMenu),
        KVX_OP(monster1CharacterMenuAnim, Monster3AnimMenu),
        KVX_OP(monster1CharacterMenuAnim, Monster4AnimMenu),
        KVX_OP(monster1CharacterMenuAnim, Monster5AnimMenu),
        KVX_OP(monster1CharacterMenuAnim, Monster6AnimMenu),
        KVX_OP(monster1CharacterMenuAnim, Monster7AnimMenu),
        KVX_OP(monster1CharacterMenuAnim, Monster8AnimMenu),
        KVX_OP(monster1CharacterMenuAnim, Monster9AnimMenu),
        KVX_OP(monster1CharacterMenuAnim, GhostAnimMenu),
    };
    return &table;
}

// --- dog, fox, owl
// --------------------------------------------------------------------------------

void dogCharacterMenuAnim::DogAnimMenu() {
    kvx::ClipPlayer* p = take_own(*this, character_anim);
    if (!p) return;
    // The movement from standing to lying has to finish first, so the lying idle is queued behind
    // it instead of faded in.
    fade(*p, "StandToLay");
    then(*p, "LayIdleLong");
}

const kvx::OperationTable* dogCharacterMenuAnim::operations() const {
    static const kvx::OperationTable table{KVX_OP(dogCharacterMenuAnim, DogAnimMenu)};
    return &table;
}

// Three clips in a row: jump-up, fall-down, run. No ground is polled here, unlike in a level jump,
// so the run is queued from the start and follows the fall by clip timing alone.
void foxCharacterMenuAnim::FoxAnimMenu() {
    kvx::ClipPlayer* p = take_own(*this, character_anim);
    if (!p) return;
    fade(*p, "Fox_Skeleton|Fox_Jump_Up");
    then(*p, "Fox_Skeleton|Fox_Fall_Down");
    then(*p, "Fox_Skeleton|Fox_Run");
}

const kvx::OperationTable* foxCharacterMenuAnim::operations() const {
    static const kvx::OperationTable table{KVX_OP(foxCharacterMenuAnim, FoxAnimMenu)};
    return &table;
}

// A single fade with nothing queued, so what happens after the clip depends on its own wrap mode.
void owlCharacterMenuAnim::FlyOwl() {
    if (kvx::ClipPlayer* p = take_own(*this, character_anim)) fade(*p, "Owl_Fly");
}

// Plays fox clips although it sits in the owl's class, so it needs an object whose player has
// them. It is the fox effect without the closing run.
void owlCharacterMenuAnim::FoxJump() {
    kvx::ClipPlayer* p = take_own(*this, character_anim);
    if (!p) return;
    fade(*p, "Fox_Skeleton|Fox_Jump_Up");
    then(*p, "Fox_Skeleton|Fox_Fall_Down");
}

// Both effects are offered on any object with this class; the caller has to pick the one that fits
// the model.
const kvx::OperationTable* owlCharacterMenuAnim::operations() const {
    static const kvx::OperationTable table{KVX_OP(owlCharacterMenuAnim, FlyOwl),
                                           KVX_OP(owlCharacterMenuAnim, FoxJump)};
    return &table;
}
