#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/operations.h"

namespace kvx {

class Component;
class Object;

// What an interface event (click, press, release) runs: an operation of a target object, as the
// scene configures it, or a callable.
struct UiBinding {
    Ref<Object> target;
    std::string operation;
    OpArg arg;
    std::function<void()> call;
};

// Runs every binding; a missing target or operation is an error line naming the widget (`kind`
// and its object). Works on a copy: a handler may destroy the widget or load a scene.
void fire_bindings(const Component& source, std::string_view kind,
                   const std::vector<UiBinding>& bindings);

}  // namespace kvx
