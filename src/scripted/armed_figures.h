#pragma once

#include <array>
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"

namespace kvx {
class Animator;
class ClipPlayer;
class Object;
}  // namespace kvx
class UltimateController;

// The armed figures: the reporter's clips as the player moves, the aiming enemy of the menu, the
// firing and reloading clips of the five weapons, and the spinning weapon display.

// The reporter character's clips, driven by the movement controller's messages: a random idle
// when it stops, running, and a jump that lands back in running or a new idle.
class reporterAnimations : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(reporterAnimations)

    static constexpr const char* kRun = "running";
    static constexpr const char* kJump = "jump";

    kvx::Ref<kvx::ClipPlayer> anim2;
    kvx::Ref<UltimateController> CRC;
    std::array<std::string, 4> animationList_idle{"idle", "happy_idle", "idle2", "sad_idle"};
    int randomNumberIdle = 0;

    void first_frame() override;
    void Move_Stop();
    void Move_Run();
    void Move_Jump();
    kvx::Sequence Move_Run_AfterJump();
    kvx::Sequence Move_Idle_AfterJump();
    const kvx::OperationTable* operations() const override;

private:
    bool grounded() const;
    void random_idle();
    void fade_all(const std::string& clip);
};

// The aiming enemy of the menu: settles into its aiming pose once the clips playing at load end.
class animEnemyMenu : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(animEnemyMenu)

    kvx::Ref<kvx::ClipPlayer> animEnemyMenu2;

    void first_frame() override;
};

// Weapons whose animator plays the firing state from its start.
class animGun : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(animGun)

    kvx::Ref<kvx::Animator> animGun2;

    void first_frame() override;
    void GunAnimation();
    const kvx::OperationTable* operations() const override;
};

class animHowitzer : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(animHowitzer)

    kvx::Ref<kvx::Animator> animHowitzer2;

    void first_frame() override;
    void HowitzerAnimation();
    const kvx::OperationTable* operations() const override;
};

class animRifle : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(animRifle)

    kvx::Ref<kvx::Animator> animRifle2;

    void first_frame() override;
    void RifleAnimation();
    const kvx::OperationTable* operations() const override;
};

// Weapons whose clip player cross-fades to firing (and, for the minigun, reloading).
class animMinigun : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(animMinigun)

    kvx::Ref<kvx::ClipPlayer> animMinigun2;

    void first_frame() override;
    void MinigunAnimation();
    void MinigunReloadAnimation();
    void MinigunAnimationStop();
    const kvx::OperationTable* operations() const override;
};

class animShotgun : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(animShotgun)

    kvx::Ref<kvx::ClipPlayer> animShotgun2;

    void first_frame() override;
    void ShotgunAnimation();
    const kvx::OperationTable* operations() const override;
};

// The weapon display: spins its object about the world up axis.
class rotateGuns : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(rotateGuns)

    static constexpr float kDegreesPerSecond = 25.0f;

    kvx::Ref<kvx::Object> gunObj;

    void frame() override;
};
