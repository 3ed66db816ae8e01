#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"

namespace kvx {
class Object;
}

// Shows the shop's content while the device reaches the network, else an offline message, and
// probes again every 3 s while offline (at most 18 times over the object's life).
class InternetChecker : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(InternetChecker)

    static constexpr float ProbeSeconds = 3.0f;
    static constexpr int32_t LastProbe = 17;  // probes run while i <= 17: 18 in all

    bool stopPinging = false;
    int32_t i = 0;
    kvx::Ref<kvx::Object> offline_shop_text;
    kvx::Ref<kvx::Object> offline_shop_gold;
    kvx::Ref<kvx::Object> offline_shop_others;
    kvx::Ref<kvx::Object> offline_shop_content;

    void first_frame() override;
    const kvx::OperationTable* operations() const override;

    void Start();

private:
    bool Reachable();
    void Available();
    void PingIfNoInternet();
    kvx::Sequence PingChecker();
};
