#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "player/player_support.h"

namespace kvx {
class Object;
}  // namespace kvx

// The map button of a level with a separate map camera: it swaps the player's camera for the map
// camera, hides the on-screen controls and raises its own object (the map camera's rig) smoothly
// to the map height; pressed again, it lowers it and swaps back once it is down.
class mapCam : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(mapCam)

    // The height at which the descent hands the view back.
    static constexpr float SwitchOffHeight = 1.0f;

    // --- Scene configuration --------------------------------------------------------------------
    kvx::Ref<kvx::Object> mapCamera;  // its world height is where the view rises to
    kvx::Ref<kvx::Object> cameraMap;
    kvx::Ref<kvx::Object> cameraPlayer;
    kvx::Ref<kvx::Object> screenGUI;
    float smoothTime = 0.3f;
    float smoothTimeBack = 0.3f;

    // --- State ----------------------------------------------------------------------------------
    float yVelocity = 0.0f;  // shared by the rise and the descent
    bool startCamMovement = false;
    bool startMapCam = false;

    void frame() override;

    void MapCam();
    void SwitchOffMapCam();

    const kvx::OperationTable* operations() const override;

private:
    player::RequiredRefs refs_;
};
