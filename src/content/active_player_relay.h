#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

class SmoothFollowK3;
class UltimateController;

// Scene glue for a level with the character spawner: the on-screen buttons and the follow camera
// exist before the chosen character does, so they act on whichever controller is the active one.
// The buttons' operations go to UltimateController::Instance (nothing while there is none); the
// camera's target becomes that controller's camera point as soon as it appears.
namespace content {

class ActivePlayerRelay : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(ActivePlayerRelay)

    kvx::Ref<SmoothFollowK3> camera;  // the level's follow camera

    void MoveJump();
    void Turn180degreeButtonIE();
    void MapEnableBool();

    // Re-aims the camera when the active controller changes; a handle compare each frame.
    void after_frame() override;

    const kvx::OperationTable* operations() const override;

private:
    kvx::Ref<UltimateController> followed_;
};

}  // namespace content
