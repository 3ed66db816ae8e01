#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"

namespace kvx {
class Object;
}

// The end-game gold popup: shown once, the first time a level starts after the gold was granted.
class Gold1000end : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(Gold1000end)

    kvx::Ref<kvx::Object> popup_1000gold;

    void first_frame() override;

private:
    kvx::RequiredRefs refs_;
};
