#pragma once

#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"

namespace kvx {
class Object;
}

// The decorative models of the main menu: they start their animation on their first frame, and
// two of them keep moving (one walks between two markers, one turns on the spot).

// A model looping its "idle" clip.
class animationKivexMenu : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(animationKivexMenu)

    kvx::Ref<kvx::ClipPlayer> anim;

    void first_frame() override;

private:
    kvx::RequiredRefs refs_;
};

// A decorative model whose animator starts running ("_Run_").
class elephantMenuMove : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(elephantMenuMove)

    kvx::Ref<kvx::Animator> character_animator_elephant;

    void first_frame() override;

private:
    kvx::RequiredRefs refs_;
};

// A decorative owl whose animator takes off ("fly").
class owlMenuMove : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(owlMenuMove)

    kvx::Ref<kvx::Animator> character_animator;

    void first_frame() override;

private:
    kvx::RequiredRefs refs_;
};

// A model walking back and forth: toward `target`, which the markers' trigger volumes swap
// between the two sides.
class moveMenuKivex : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(moveMenuKivex)

    kvx::Ref<kvx::Object> target;
    kvx::Ref<kvx::Object> targetLeft;
    kvx::Ref<kvx::Object> targetRight;
    float speed = 0.0f;  // units per second; the scene sets it

    void frame() override;
    void trigger_enter(const kvx::TriggerContact& other) override;

private:
    kvx::RequiredRefs refs_;
};

// A slow turntable: 20 degrees per second about the model's own up axis.
class rotateCharacter : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(rotateCharacter)

    static constexpr float kDegreesPerSecond = 20.0f;

    void frame() override;
};
