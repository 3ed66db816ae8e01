#pragma once

#include "content/ui_layout.h"
#include "platform/core/component.h"

namespace content {

// Lays the built menu scene out (after every builder has run).
void apply_menu_layout(kvx::Engine& engine);

}  // namespace content

// The level choice's padlocks and star rows: a locked level shows its padlock, an open one its
// (empty) star row. Refreshed each time the panel is shown.
class LevelChooseLook : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(LevelChooseLook)
    void enabled() override;
    void refresh();
};
