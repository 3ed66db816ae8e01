#pragma once

#include <string_view>

#include "platform/core/component.h"

namespace kvx {
class Engine;
}

// Starts the analytics platform and holds the process-wide guard that every analytics event
// passes through. The platform side (dependency check, remote switches) arrives with the
// analytics service; until then the guard is raised by whoever sees the platform ready.
class skyvane_init_bfr : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(skyvane_init_bfr)

    // True once the platform is usable; never set back to false during the run.
    static bool isSkyvaneInit;
    bool isSkyvaneInitialized = false;

    static void reset_statics() { isSkyvaneInit = false; }
};

// Sends one analytics event if the guard is up; otherwise the event is dropped (the action that
// raised it has been done either way).
void LogAnalyticsEvent(kvx::Engine& engine, std::string_view name);
