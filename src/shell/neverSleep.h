#pragma once

#include "platform/core/component.h"

// Keeps the screen from dimming and locking while the game runs.
class neverSleep : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(neverSleep)

    void first_frame() override;
};
