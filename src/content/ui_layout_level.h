#pragma once

#include "content/ui_layout.h"

namespace content {

// Lays the built level scene out (after the level and its controls are built).
void apply_level_layout(kvx::Engine& engine);

}  // namespace content
