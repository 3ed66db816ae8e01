/*
 * Tracks whether a button is held and runs its press, release and click handlers.
 */
#include "platform/ui/button.h"

#include "platform/core/engine.h"

namespace kvx {

bool Button::usable() const {
    return attached() && alive() && interactable && object().active_in_hierarchy();
}

void Button::fire(const std::vector<Binding>& bindings) {
    fire_bindings(*this, "Button", bindings);
}

bool Button::press() {
    if (!usable()) return false;
    pressed = true;
    fire(presses_);
    return true;
}

bool Button::release() {
    if (!attached() || !alive()) return false;
    bool was = pressed;
    // Cleared before the handlers run, so a release() called from one of them finds nothing held
    // and fires nothing.
    pressed = false;
    if (was) fire(releases_);
    return was;
}

bool Button::release_and_click(bool over_button) {
    // release() comes first so that the press ends even when the finger lifts elsewhere; usable()
    // comes after it because a release handler may have disabled the button.
    if (!release() || !over_button || !usable()) return false;
    fire(clicks_);
    return true;
}

bool Button::click() {
    if (!usable()) return false;
    press();
    release();
    fire(clicks_);
    return true;
}

}  // namespace kvx
