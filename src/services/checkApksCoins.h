#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kvx {
class Object;
}

// The store and claim buttons of the earn-coins panel for the two sibling games. They start
// hidden, and a claimed reward's buttons are removed for good.
class checkApksCoins : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(checkApksCoins)

    kvx::Ref<kvx::Object> Button_KVX1;
    kvx::Ref<kvx::Object> Button_KVX1_Get;
    kvx::Ref<kvx::Object> Button_KVX2;
    kvx::Ref<kvx::Object> Button_KVX2_Get;

    void first_frame() override;
    const kvx::OperationTable* operations() const override;

    void Destroy_Buttons();
    // Whether a sibling game is installed: not detected, so always no. It answers a question,
    // so no button binds it.
    bool CheckAppBool() { return false; }
};
