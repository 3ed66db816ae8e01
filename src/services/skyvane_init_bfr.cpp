#include "services/skyvane_init_bfr.h"

#include "platform/core/engine.h"
#include "platform/services/analytics.h"

bool skyvane_init_bfr::isSkyvaneInit = false;

void LogAnalyticsEvent(kvx::Engine& engine, std::string_view name) {
    if (!skyvane_init_bfr::isSkyvaneInit) return;
    if (auto* sink = engine.services().analytics) sink->log_event(name);
}
