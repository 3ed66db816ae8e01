/*
 * Runs the handlers attached to a widget event, each one a callable or a named operation on a
 * target object.
 */
#include "platform/ui/bindings.h"

#include "platform/core/engine.h"

namespace kvx {

void fire_bindings(const Component& source, std::string_view kind,
                   const std::vector<UiBinding>& bindings) {
    if (bindings.empty() || !source.attached()) return;
    Engine& engine = source.engine();
    // Built before any handler runs, since the error lines below still need it after a handler has
    // destroyed the source.
    const std::string who = std::string(kind) + " \"" + source.object().name() + "\"";
    std::vector<UiBinding> copy = bindings;
    for (const auto& b : copy) {
        if (b.call) {
            b.call();
            continue;
        }
        Object* target = b.target.get();
        if (!target) {
            engine.log().error(who + ": target of \"" + b.operation + "\" is not set");
            continue;
        }
        // An operation that fails on an inactive target is passed over without an error line.
        if (!engine.invoke_enabled(*target, b.operation, b.arg) && target->active_in_hierarchy())
            engine.log().error(who + ": \"" + target->name() + "\" has no operation \"" +
                               b.operation + "\"");
    }
}

}  // namespace kvx
