/*
 * Turns movement messages into fades on the object's clip player and runs each jump as a sequence
 * that polls the ground flag until landing. first_frame finds the player and starts idle; after
 * that Move_Stop, Move_Run and the jump code all go through fade_to. Which clips a jump uses, and
 * how often it asks for them, is decided at run time by the jump form in the object's clip set.
 * The table at the end links a class name to its clip set and to a function that adds the class to
 * an object.
 */
#include "characters/character_animations.h"

#include <array>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "player/UltimateController.h"

// --- CharacterAnimations
// --------------------------------------------------------------------------

void CharacterAnimations::first_frame() {
    // The clip player is this object's own.
    anim2 = object().get_ref<kvx::ClipPlayer>();
    // Only this first clip is started with play; later ones are blended in by fade_to or
    // fade_queued.
    if (kvx::ClipPlayer* player = KVX_REQUIRED(refs_, anim2))
        player->play(clips_.idle, kvx::PlayMode::StopAll);
}

void CharacterAnimations::Move_Stop() {
    fade_to(clips_.idle, kvx::PlayMode::StopAll);
}

// Uses the set's own run_mode, which is StopSameLayer unless the set overrides it, whereas the
// jump sequences fade to the same run clip with StopAll.
void CharacterAnimations::Move_Run() {
    // Sent on every running physics step: fading to the clip that plays keeps it playing.
    fade_to(clips_.run, clips_.run_mode);
}

void CharacterAnimations::fade_to(std::string_view clip, kvx::PlayMode mode) {
    if (kvx::ClipPlayer* player = KVX_REQUIRED(refs_, anim2)) player->cross_fade(clip, kFade, mode);
}

// Tests the reference quietly: its caller has just gone through fade_to, where the required check
// on the same player was made.
void CharacterAnimations::fade_queued(std::string_view clip) {
    if (kvx::ClipPlayer* player = anim2.get())
        player->cross_fade_queued(clip, kFade, kvx::QueueMode::CompleteOthers,
                                  kvx::PlayMode::StopAll);
}

// Without a player this is false for every clip, so Move_Jump then starts no sequence.
bool CharacterAnimations::playing(std::string_view clip) const {
    const kvx::ClipPlayer* player = anim2.get();
    return player && player->is_playing(clip);
}

const kvx::OperationTable* CharacterAnimations::operations() const {
    // Built on the first call and shared by all objects of the class; being static, it outlives
    // the returned pointer's use.
    static const kvx::OperationTable table{KVX_OP(CharacterAnimations, Move_Stop),
                                           KVX_OP(CharacterAnimations, Move_Run)};
    return &table;
}

// --- JumpingCharacterAnimations ---------------------------------------------------------------

void JumpingCharacterAnimations::Move_Jump() {
    // Run is tested first, so if both clips report playing during a blend, the running jump is
    // chosen.
    if (playing(clips().run)) {
        start_sequence(Move_Run_AfterJump());
    } else if (playing(clips().idle)) {
        start_sequence(Move_Idle_AfterJump());
    }
    // Otherwise (a jump clip already shows): nothing.
}

kvx::Sequence JumpingCharacterAnimations::Move_Run_AfterJump() {
    const CharacterClipSet& c = clips();
    co_await kvx::wait(kLiftOff);
    for (;;) {
        // Three outcomes: empty means the ground cannot be read and ends the sequence, false means
        // airborne, true means landed. `!ground` tests for the empty case only, not for airborne.
        const std::optional<bool> ground = grounded();
        if (!ground) co_return;
        if (*ground) {
            // Form D never left the run clip, so it has nothing to fade back to.
            if (c.jump_form != JumpForm::D) fade_to(c.run, kvx::PlayMode::StopAll);
            co_return;
        }
        // Asked again in every airborne frame; form D keeps the run clip through the jump.
        if (c.jump_form != JumpForm::D) fade_to(c.jump, kvx::PlayMode::StopAll);
        // Gives control back until the next frame; without it the loop would spin inside one frame
        // and the ground flag could not change.
        co_await kvx::next_frame();
    }
}

kvx::Sequence JumpingCharacterAnimations::Move_Idle_AfterJump() {
    const CharacterClipSet& c = clips();
    co_await kvx::wait(kLiftOff);
    // A and B ask for the jump once at take-off; B queues the fall behind the jump-up.
    if (c.jump_form == JumpForm::A || c.jump_form == JumpForm::B)
        fade_to(c.jump, kvx::PlayMode::StopAll);
    // Must follow the jump-up fade, since the fall is queued behind it. In form B the loop below
    // then only watches for the ground.
    if (c.jump_form == JumpForm::B) fade_queued(c.fall);
    for (;;) {
        const std::optional<bool> ground = grounded();
        if (!ground) co_return;
        if (*ground) {
            land();
            co_return;
        }
        // C asks again in every airborne frame; D keeps the idle clip through the jump.
        if (c.jump_form == JumpForm::C) fade_to(c.jump, kvx::PlayMode::StopAll);
        co_await kvx::next_frame();
    }
}

// A standing jump may have turned into a run before landing, so the running clip is kept if it
// plays; otherwise the jump clips give way to idle.
void JumpingCharacterAnimations::land() {
    fade_to(playing(clips().run) ? clips().run : clips().idle, kvx::PlayMode::StopAll);
}

std::optional<bool> JumpingCharacterAnimations::grounded() {
    UltimateController* controller = KVX_REQUIRED(refs_, CRC);
    if (!controller) return std::nullopt;
    // The mover is reached through the controller, so it is looked up only once CRC is known to be
    // there.
    kvx::CharacterMover* mover = KVX_REQUIRED_IN(refs_, CRC, *controller, character);
    return mover ? std::optional<bool>(mover->grounded()) : std::nullopt;
}

const kvx::OperationTable* JumpingCharacterAnimations::operations() const {
    // Chains to the base table, so Move_Stop and Move_Run are still found. The qualified call
    // matters: a virtual call would come back to this function.
    static const kvx::OperationTable table{{KVX_OP(JumpingCharacterAnimations, Move_Jump)},
                                           CharacterAnimations::operations()};
    return &table;
}

// --- Controllers by name
// --------------------------------------------------------------------------

namespace {

// Gives every class an adding function of one common type, returning the base reference, so that
// its address fits the table.
template <class Controller>
CharacterAnimations& add_controller(kvx::Object& object) {
    return object.add<Controller>();
}

// clang-format off
#define KVX3_CONTROLLER(Class) CharacterController{#Class, &Class::Clips, &add_controller<Class>}
// clang-format on
constexpr std::array kControllers{
    KVX3_CONTROLLER(animationsKivex),    KVX3_CONTROLLER(animationsOwl),
    KVX3_CONTROLLER(animationsDog),      KVX3_CONTROLLER(animationsFox),
    KVX3_CONTROLLER(animationsMonster1), KVX3_CONTROLLER(animationsMonster2),
    KVX3_CONTROLLER(animationsMonster3), KVX3_CONTROLLER(animationsMonster4),
    KVX3_CONTROLLER(animationsMonster5), KVX3_CONTROLLER(animationsMonster6),
    KVX3_CONTROLLER(animationsMonster7), KVX3_CONTROLLER(animationsMonster8),
    KVX3_CONTROLLER(animationsMonster9), KVX3_CONTROLLER(animationsGhost),
};
#undef KVX3_CONTROLLER

}  // namespace

// Names are the class names turned into text, so a match must be exact, including case. The result
// points into a table that lasts as long as the program.
const CharacterController* find_character_controller(std::string_view name) {
    for (const CharacterController& c : kControllers)
        if (c.name == name) return &c;
    return nullptr;
}
