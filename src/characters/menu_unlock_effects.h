#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"

// The menu's character models and what they do when the roster unlocks them. The roster calls
// the effect operations on the effect object of the unlocked character.
namespace menu_effects {
inline constexpr float kFade = 0.2f;      // every cross-fade, stop-all mode
inline constexpr float kIdleFade = 0.4f;  // the second character's idle cycle
}  // namespace menu_effects

// The second character on its carousel page: an endless idle cycle that picks "idle" or
// "happy_idle" at random for one clip length each, and a jump when it is unlocked.
class animationsKivexyMenu : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(animationsKivexyMenu)

    kvx::Ref<kvx::ClipPlayer>
        anim_kivexy;           // the clip player on this object; found on the first frame
    int randomNumberIdle = 0;  // the index drawn last

    void first_frame() override;

    void UnlockedKivexy_effect();

    const std::array<std::string, 2>& idle_clips() const { return animationList_idle; }
    const kvx::OperationTable* operations() const override;

private:
    kvx::Sequence StartAnim_Idle();
    kvx::Sequence IdleAfterJump();
    void start_idle_cycle() { start_sequence(StartAnim_Idle()); }
    kvx::ClipPlayer* player();

    std::array<std::string, 2> animationList_idle{"idle", "happy_idle"};
};

// The unlock effects of the nine monsters (their idle clip once, then their run clip) and of the
// Ghost (its animator flies forward). One class serves all ten effect objects.
class monster1CharacterMenuAnim : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(monster1CharacterMenuAnim)

    kvx::Ref<kvx::ClipPlayer> character_anim;  // taken from this object by each effect

    void Monster1AnimMenu();
    void Monster2AnimMenu();
    void Monster3AnimMenu();
    void Monster4AnimMenu();
    void Monster5AnimMenu();
    void Monster6AnimMenu();
    void Monster7AnimMenu();
    void Monster8AnimMenu();
    void Monster9AnimMenu();
    void GhostAnimMenu();

    const kvx::Ref<kvx::Animator>& animator() const { return character_animator; }
    const kvx::OperationTable* operations() const override;

private:
    // The same clip pairs as the monsters' level controllers.
    template <class LevelController>
    void idle_then_run();

    kvx::Ref<kvx::Animator> character_animator;
};

// The dog lies down when unlocked.
class dogCharacterMenuAnim : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(dogCharacterMenuAnim)

    kvx::Ref<kvx::ClipPlayer> character_anim;

    void DogAnimMenu();

    const kvx::OperationTable* operations() const override;
};

// The fox jumps up, falls down and runs off when unlocked.
class foxCharacterMenuAnim : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(foxCharacterMenuAnim)

    kvx::Ref<kvx::ClipPlayer> character_anim;

    void FoxAnimMenu();

    const kvx::OperationTable* operations() const override;
};

// The owl takes off when unlocked. FoxJump is bindable but nothing in the game calls it.
class owlCharacterMenuAnim : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(owlCharacterMenuAnim)

    kvx::Ref<kvx::ClipPlayer> character_anim;

    void FlyOwl();
    void FoxJump();

    const kvx::OperationTable* operations() const override;
};
