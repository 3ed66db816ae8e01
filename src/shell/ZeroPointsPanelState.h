#pragma once

#include "platform/core/component.h"

// On the zero-points panel: puts the hub into its zero-points state whenever the panel is shown,
// which the level timer does without telling the hub.
class ZeroPointsPanelState : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(ZeroPointsPanelState)
    void enabled() override;
};
