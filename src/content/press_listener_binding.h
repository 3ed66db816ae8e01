#pragma once

#include "platform/core/engine.h"
#include "scripted/PointerListener.h"

namespace content {

// An on-screen control's press and release reach its press listener while the listener is on;
// one that switched itself off is passed over quietly. `Control` is the joystick; a button's
// press listener is reached through its scene's button list.
template <class Control>
void bind_press_listener(kvx::Engine& engine, Control& control, PointerListener& listener) {
    const kvx::Ref<PointerListener> ref = engine.ref(listener);
    control.on_press([ref] {
        if (PointerListener* l = ref.get(); l && l->is_active_and_enabled()) l->OnPointerDown();
    });
    control.on_release([ref] {
        if (PointerListener* l = ref.get(); l && l->is_active_and_enabled()) l->OnPointerUp();
    });
}

}  // namespace content
