#pragma once

#include "content/ui_layout.h"

namespace content {

// A level's interface: HUD (points, currency, stick, jump, turn-around, map, pause), pause panel,
// zero-points panel, end panel with its stars, the end-game gold popup, no-internet, loading.
UiLayout level_layout();
// Lays the built level scene out (after the level and its controls are built).
void apply_level_layout(kvx::Engine& engine);

}  // namespace content
