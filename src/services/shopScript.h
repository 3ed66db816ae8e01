#pragma once

#include "platform/core/component.h"

// The shop button's placeholder: no purchase exists yet.
class shopScript : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(shopScript)

    const kvx::OperationTable* operations() const override;

    void Purchase_10_gold() {}
};
