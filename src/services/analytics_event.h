#pragma once

#include <string_view>

namespace kvx {
class Engine;
}

// Sends one analytics event if the analytics guard is up; otherwise the event is dropped (the
// action that raised it has been done either way).
void LogAnalyticsEvent(kvx::Engine& engine, std::string_view name);
