#pragma once

#include <optional>
#include <string_view>

#include "platform/anim/clip_player.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"
#include "platform/core/sequence.h"

class UltimateController;

// How a character's clips answer a jump, each after a 0.01 s wait, every cross-fade in stop-all
// mode. A: one jump clip, asked for again in every airborne frame of a running jump and once for
// a standing one. B: as A with a jump-up clip; a standing jump also queues a fall-down clip
// behind it. C: as A, but a standing jump asks again in every airborne frame too. D: no jump
// clip; the ground clip plays on. None: no Move_Jump at all.
enum class JumpForm { None, A, B, C, D };

// The clips of one character model, as named in the model.
struct CharacterClipSet {
    std::string_view idle{};  // first frame and Move_Stop
    std::string_view run{};   // Move_Run
    kvx::PlayMode run_mode = kvx::PlayMode::StopSameLayer;
    JumpForm jump_form = JumpForm::None;
    std::string_view jump{};  // A, C: the jump clip; B: the jump-up clip
    std::string_view fall{};  // B: the fall-down clip queued behind the jump-up
};

// A playable character's animation in a level: turns the movement messages of the player
// controller into idle, run and jump clips of the model's clip player. One class per model; they
// differ only in their clip set.
class CharacterAnimations : public kvx::Behaviour {
public:
    static constexpr float kFade = 0.2f;  // every cross-fade of the family

    kvx::Ref<kvx::ClipPlayer> anim2;   // the clip player on this object; found on the first frame
    kvx::Ref<UltimateController> CRC;  // the player's movement controller (its mover's ground)

    void first_frame() override;

    void Move_Stop();
    void Move_Run();

    const CharacterClipSet& clips() const { return clips_; }
    const kvx::OperationTable* operations() const override;

protected:
    explicit CharacterAnimations(const CharacterClipSet& clips) : clips_(clips) {}

    kvx::RequiredRefs refs_;

    // Cross-fades on anim2 over kFade; nothing while the object has no clip player.
    void fade_to(std::string_view clip, kvx::PlayMode mode);
    void fade_queued(std::string_view clip);
    bool playing(std::string_view clip) const;

private:
    CharacterClipSet clips_;
};

// A character that can jump: the jump clips last from take-off until the first grounded frame.
class JumpingCharacterAnimations : public CharacterAnimations {
public:
    // Lets the jump leave the ground first: the controller sets the upward speed when it sends
    // Move_Jump, and the mover only moves at the next physics step.
    static constexpr double kLiftOff = 0.01;

    void Move_Jump();

    const kvx::OperationTable* operations() const override;

protected:
    using CharacterAnimations::CharacterAnimations;

private:
    kvx::Sequence Move_Run_AfterJump();
    kvx::Sequence Move_Idle_AfterJump();
    // The ground flag of CRC's mover; nothing (and one error line) while CRC or its mover is
    // missing, which ends the jump sequence where it stands.
    std::optional<bool> grounded();
    // The clip to land in: run if it is playing, else idle.
    void land();
};

// The dog: "StandIdleLong", "Run", a "Jump" clip (form A).
class animationsDog : public JumpingCharacterAnimations {
public:
    KVX_BEHAVIOUR(animationsDog)
    static constexpr CharacterClipSet Clips{
        .idle = "StandIdleLong", .run = "Run", .jump_form = JumpForm::A, .jump = "Jump"};
    animationsDog() : JumpingCharacterAnimations(Clips) {}
};

// The fox: jump-up, then from a stand a queued fall-down (form B).
class animationsFox : public JumpingCharacterAnimations {
public:
    KVX_BEHAVIOUR(animationsFox)
    static constexpr CharacterClipSet Clips{.idle = "Fox_Skeleton|Fox_Idle",
                                            .run = "Fox_Skeleton|Fox_Run",
                                            .jump_form = JumpForm::B,
                                            .jump = "Fox_Skeleton|Fox_Jump_Up",
                                            .fall = "Fox_Skeleton|Fox_Fall_Down"};
    animationsFox() : JumpingCharacterAnimations(Clips) {}
};

// The two Kivex figures: "idle", "run" in stop-all mode, "jump" (form C).
class animationsKivex : public JumpingCharacterAnimations {
public:
    KVX_BEHAVIOUR(animationsKivex)
    static constexpr CharacterClipSet Clips{.idle = "idle",
                                            .run = "run",
                                            .run_mode = kvx::PlayMode::StopAll,
                                            .jump_form = JumpForm::C,
                                            .jump = "jump"};
    animationsKivex() : JumpingCharacterAnimations(Clips) {}
};

// The nine monsters: idle and run of their Q-Mon set, no jump clip (form D). The sets do not
// follow the class numbers: the third plays Q-Mon5, the fifth Q-Mon3, the sixth Q-Mon9 and the
// ninth Q-Mon6.
class animationsMonster1 : public JumpingCharacterAnimations {
public:
    KVX_BEHAVIOUR(animationsMonster1)
    static constexpr CharacterClipSet Clips{
        .idle = "Q-Mon1|Q-Mon_1 Idle", .run = "Q-Mon1|Q-Mon_1 Run", .jump_form = JumpForm::D};
    animationsMonster1() : JumpingCharacterAnimations(Clips) {}
};

class animationsMonster2 : public JumpingCharacterAnimations {
public:
    KVX_BEHAVIOUR(animationsMonster2)
    static constexpr CharacterClipSet Clips{
        .idle = "Q-Mon2|Q-Mon_2 Idle", .run = "Q-Mon2|Q-Mon_2 Run", .jump_form = JumpForm::D};
    animationsMonster2() : JumpingCharacterAnimations(Clips) {}
};

class animationsMonster3 : public JumpingCharacterAnimations {
public:
    KVX_BEHAVIOUR(animationsMonster3)
    static constexpr CharacterClipSet Clips{
        .idle = "Q-Mon5|Q-Mon_5 Idle", .run = "Q-Mon5|Q-Mon_5 Run", .jump_form = JumpForm::D};
    animationsMonster3() : JumpingCharacterAnimations(Clips) {}
};

class animationsMonster4 : public JumpingCharacterAnimations {
public:
    KVX_BEHAVIOUR(animationsMonster4)
    static constexpr CharacterClipSet Clips{
        .idle = "Q-Mon4|Q-Mon_4 Idle", .run = "Q-Mon4|Q-Mon_4 Run", .jump_form = JumpForm::D};
    animationsMonster4() : JumpingCharacterAnimations(Clips) {}
};

class animationsMonster5 : public JumpingCharacterAnimations {
public:
    KVX_BEHAVIOUR(animationsMonster5)
    static constexpr CharacterClipSet Clips{
        .idle = "Q-Mon3|Q-Mon_3 Idle", .run = "Q-Mon3|Q-Mon_3 Run", .jump_form = JumpForm::D};
    animationsMonster5() : JumpingCharacterAnimations(Clips) {}
};

class animationsMonster6 : public JumpingCharacterAnimations {
public:
    KVX_BEHAVIOUR(animationsMonster6)
    static constexpr CharacterClipSet Clips{
        .idle = "Q-Mon9|Q-Mon_9 Idle", .run = "Q-Mon9|Q-Mon_9 Run", .jump_form = JumpForm::D};
    animationsMonster6() : JumpingCharacterAnimations(Clips) {}
};

class animationsMonster7 : public JumpingCharacterAnimations {
public:
    KVX_BEHAVIOUR(animationsMonster7)
    static constexpr CharacterClipSet Clips{
        .idle = "Q-Mon7|Q-Mon_7 Idle", .run = "Q-Mon7|Q-Mon_7 Run", .jump_form = JumpForm::D};
    animationsMonster7() : JumpingCharacterAnimations(Clips) {}
};

class animationsMonster8 : public JumpingCharacterAnimations {
public:
    KVX_BEHAVIOUR(animationsMonster8)
    static constexpr CharacterClipSet Clips{
        .idle = "Q-Mon8|Q-Mon_8 Idle", .run = "Q-Mon8|Q-Mon_8 Run", .jump_form = JumpForm::D};
    animationsMonster8() : JumpingCharacterAnimations(Clips) {}
};

class animationsMonster9 : public JumpingCharacterAnimations {
public:
    KVX_BEHAVIOUR(animationsMonster9)
    static constexpr CharacterClipSet Clips{
        .idle = "Q-Mon6|Q-Mon_6 Idle", .run = "Q-Mon6|Q-Mon_6 Run", .jump_form = JumpForm::D};
    animationsMonster9() : JumpingCharacterAnimations(Clips) {}
};

// The owl hovers and flies; it has no jump (its level has no jump button).
class animationsOwl : public CharacterAnimations {
public:
    KVX_BEHAVIOUR(animationsOwl)
    static constexpr CharacterClipSet Clips{.idle = "Owl_Hover", .run = "Owl_Fly"};
    animationsOwl() : CharacterAnimations(Clips) {}
};

// The ghost floats and flies forward in stop-all mode; no jump either.
class animationsGhost : public CharacterAnimations {
public:
    KVX_BEHAVIOUR(animationsGhost)
    static constexpr CharacterClipSet Clips{
        .idle = "Idle", .run = "FlyForward", .run_mode = kvx::PlayMode::StopAll};
    animationsGhost() : CharacterAnimations(Clips) {}
};

// The level animation controllers by class name (the roster names each character's): the clips
// the controller plays, and adding one to an object.
struct CharacterController {
    std::string_view name;
    const CharacterClipSet* clips;
    CharacterAnimations& (*add)(kvx::Object& object);
};

// nullptr for a name that is none of them.
const CharacterController* find_character_controller(std::string_view name);
