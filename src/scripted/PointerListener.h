#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kvx {
class Object;
}

// The press listener of an on-screen button: remembers whether the button is held, shows the
// joystick hint on the first level of each season until the joystick is first touched, and
// closes the carousel hint of the menu through its close button.
class PointerListener : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(PointerListener)

    // The object names that the listener recognises.
    static constexpr const char* kJoystickName = "Movement";
    static constexpr const char* kHelperCloseName = "Helper_finger_buttonclose";

    bool _pressed = false;
    kvx::Ref<kvx::Object> helperToDestroy;
    kvx::Ref<kvx::Object> tutorialMove;
    int levelId = 0;

    // The first level of each season (1, 9, 17, 25).
    static bool first_of_season(int level_id);

    void first_frame() override;
    void OnPointerDown();
    void OnPointerUp();
    void StopUnexpectedPressed();
    const kvx::OperationTable* operations() const override;
};
