/*
 * Switches the shop objects between content and offline message according to device reachability.
 * Start checks once and, when offline, launches PingChecker. That sequence waits, counts and
 * probes until a probe succeeds, when Available sets stopPinging, or the count passes LastProbe.
 */
#include "shell/InternetChecker.h"

#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/operations.h"
#include "platform/services/device.h"

namespace {

void Show(const kvx::Ref<kvx::Object>& ref, bool on) {
    if (kvx::Object* o = ref.get()) o->set_active(on);
}

}  // namespace

void InternetChecker::first_frame() {
    Start();
}

void InternetChecker::Start() {
    if (Reachable()) {
        Available();
        return;
    }
    stopPinging = false;
    Show(offline_shop_text, true);
    Show(offline_shop_gold, false);
    Show(offline_shop_others, false);
    Show(offline_shop_content, false);
    start_sequence(PingChecker());
}

bool InternetChecker::Reachable() {
    // Without a device service the answer is false, so the shop shows as offline.
    kvx::Device* device = engine().services().device;
    return device && device->reachability().reachable();
}

void InternetChecker::Available() {
    stopPinging = true;
    Show(offline_shop_text, false);
    Show(offline_shop_gold, true);
    Show(offline_shop_others, true);
    Show(offline_shop_content, true);
}

void InternetChecker::PingIfNoInternet() {
    if (Reachable())
        Available();
    else
        stopPinging = false;
}

kvx::Sequence InternetChecker::PingChecker() {
    // Start does not reset i: after the probe made with i = 17 it is 18, and a later sequence ends
    // at once.
    while (!stopPinging && i <= LastProbe) {
        co_await kvx::wait(ProbeSeconds);
        ++i;
        PingIfNoInternet();
    }
}

const kvx::OperationTable* InternetChecker::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(InternetChecker, Start),
    };
    return &table;
}
