#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"
#include "platform/core/sequence.h"

namespace kvx {
class Object;
}

// Covers the menu with the splash image for the first 4.2 s of a run and keeps the mascot hidden
// meanwhile. Later menu loads of the same run drop the image at once.
class splash_screen : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(splash_screen)

    static constexpr float SplashSeconds = 4.2f;
    static constexpr float SplashAdSeconds = 4.0f;

    // The whole run, across scene loads; not persisted.
    static bool splashscreenShown;
    static bool wasShownThisSession;
    static void reset_statics() {
        splashscreenShown = false;
        wasShownThisSession = false;
    }

    kvx::Ref<kvx::Object> fakeSplash;

    void first_frame() override;
    const kvx::OperationTable* operations() const override;

    void StopSplashAfterAdOpen();

private:
    kvx::Sequence NormalSplashDuration();
    kvx::Sequence Custom_Stop();
    void HideSplash();
    void ShowSplashAdIfAllowed();

    kvx::RequiredRefs refs_;
};
