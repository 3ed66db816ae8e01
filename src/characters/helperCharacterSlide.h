#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"

namespace kvx {
class Object;
}

// The swipe hint of the character panel: shown until the player has closed it once.
class helperCharacterSlide : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(helperCharacterSlide)

    kvx::Ref<kvx::Object> helperFingerCharacterSlide;

    void first_frame() override;

private:
    kvx::RequiredRefs refs_;
};
