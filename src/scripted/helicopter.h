#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kvx {
class AudioListener;
class Object;
}  // namespace kvx

// The helicopter that brings the player into the tutorial level: a second camera while it
// passes close, and the hand-over to the player when it lands.

// Switches to a closer camera (and its listener) while the helicopter crosses this volume; once
// it has passed, back to the default camera, the location graphic shows and the volume goes.
class heliCutSceneCamChange : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(heliCutSceneCamChange)

    static constexpr const char* kHeliTag = "AHeli";

    kvx::Ref<kvx::Object> heliDefaultCam;
    kvx::Ref<kvx::Object> heli2ndCam;
    kvx::Ref<kvx::AudioListener> audioListenerDefault;
    kvx::Ref<kvx::AudioListener> audioListener2ndCAM;
    kvx::Ref<kvx::Object> locationInfoGraf;

    void first_frame() override;
    void trigger_enter(const kvx::TriggerContact& other) override;
    void trigger_exit(const kvx::TriggerContact& other) override;
};

// The landing spot: when the helicopter arrives, the player character and its camera take over
// from the one riding in the helicopter, and the tutorial's first hint and controls show.
class trigger_player_heli : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(trigger_player_heli)

    static constexpr double kHeliGoneSeconds = 12.5;

    kvx::Ref<kvx::Object> PlayerObject;
    kvx::Ref<kvx::Object> PlayerObjectCamera;
    kvx::Ref<kvx::Object> HeliPlayerObject;
    kvx::Ref<kvx::Object> AHObject;
    kvx::Ref<kvx::Object> blobShad;
    kvx::Ref<kvx::Object> TutorialFirstInfo;
    kvx::Ref<kvx::Object> OnScrGui;
    kvx::Ref<kvx::AudioListener> audioListenerPlayer;

    void first_frame() override;
    void trigger_enter(const kvx::TriggerContact& other) override;

private:
    bool landed_ = false;
};
