#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"
#include "platform/core/sequence.h"

namespace kvx {
class CanvasGroup;
class Collider;
class Object;
}  // namespace kvx
class CameraRelativeControl;
class destroyGoldbars;

// A dynamite stick, collected for good: it spins until the player walks into it, then stops the
// player, counts into "Dynamite_Count" (over all levels), joins the level's list of pick-ups that
// never come back, shows its information graphic (faded out, except in the tutorial) and is
// gone 2.5 s later.
class dynamiteScript : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(dynamiteScript)

    static constexpr float kDegreesPerSecond = 25.0f;
    static constexpr double kRemoveDelay = 2.5;
    static constexpr float kFadeSpeed = 0.9f;
    // The tutorial's stick keeps its information graphic on screen.
    static constexpr const char* kTutorialName = "dinamyte_Level_Tutorial";

    int32_t dynamiteCount = 0;
    kvx::Ref<destroyGoldbars> _DestroyDynamite;
    kvx::Ref<kvx::Object> dynamiteObj;
    kvx::Ref<kvx::Object> particleObj;
    kvx::Ref<kvx::Object> infoGraf;
    kvx::Ref<kvx::CanvasGroup> canvasDyna;
    kvx::Ref<kvx::Object> musicSwitcherDyna;
    // The button controller; when not set, the player is stopped through the controller of the
    // object that walked in.
    kvx::Ref<CameraRelativeControl> _CRCdyna;
    kvx::Ref<kvx::Collider> boxColl;

    void frame() override;
    // The tutorial's graphic, kept on screen while its stick is there, goes with it.
    void destroyed() override;
    void trigger_enter(const kvx::TriggerContact& other) override;

    kvx::Sequence Dyna_AlphaFadeOut(float speed);

    bool picked_up() const { return pickedUp_; }

private:
    // Disabling boxColl ends its contacts, but a second volume or a missing boxColl must not
    // count the same stick twice.
    bool pickedUp_ = false;
    kvx::RequiredRefs refs_;
};
