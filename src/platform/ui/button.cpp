#include "platform/ui/button.h"

#include "platform/core/engine.h"

namespace kvx {

bool Button::usable() const {
    return attached() && alive() && interactable && object().active_in_hierarchy();
}

void Button::fire(const std::vector<Binding>& bindings) {
    // A handler may load a scene or destroy this button: copy first.
    std::vector<Binding> copy = bindings;
    for (const auto& b : copy) {
        if (b.call) {
            b.call();
            continue;
        }
        Object* target = b.target.get();
        if (!target) {
            engine().log().error("Button \"" + object().name() + "\": target of \"" + b.operation +
                                 "\" is not set");
            continue;
        }
        if (!engine().invoke_enabled(*target, b.operation, b.arg) && target->active_in_hierarchy())
            engine().log().error("Button \"" + object().name() + "\": \"" + target->name() +
                                 "\" has no operation \"" + b.operation + "\"");
    }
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
    pressed = false;
    if (was) fire(releases_);
    return was;
}

bool Button::click() {
    if (!usable()) return false;
    press();
    release();
    fire(clicks_);
    return true;
}

}  // namespace kvx
