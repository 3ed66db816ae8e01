#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/operations.h"
#include "platform/input/input.h"
#include "platform/ui/bindings.h"

namespace kvx {

// A pressable button. Its click, press and release reach the bound operations (object and
// operation name, as the scene configures them) or callables. A canvas routes touches to it when
// the button's object has a RectTransform: press when a finger lands on it, release when that
// finger lifts, click when it lifts over the button.
class Button : public Component {
public:
    using Binding = UiBinding;

    void on_click(Ref<Object> target, std::string operation, OpArg arg = {}) {
        clicks_.push_back({target, std::move(operation), std::move(arg), {}});
    }
    void on_click(std::function<void()> call) { clicks_.push_back({{}, {}, {}, std::move(call)}); }
    void on_press(Ref<Object> target, std::string operation, OpArg arg = {}) {
        presses_.push_back({target, std::move(operation), std::move(arg), {}});
    }
    void on_press(std::function<void()> call) { presses_.push_back({{}, {}, {}, std::move(call)}); }
    void on_release(Ref<Object> target, std::string operation, OpArg arg = {}) {
        releases_.push_back({target, std::move(operation), std::move(arg), {}});
    }
    void on_release(std::function<void()> call) {
        releases_.push_back({{}, {}, {}, std::move(call)});
    }

    // A tap: press, release, click. Nothing happens on an inactive object or a disabled button.
    // False when the button could not be clicked.
    bool click();
    bool press();
    bool release();
    // The end of a press by a finger or the pointer: release, then a click when it ended over
    // the button (and the button is still usable). True when it clicked.
    bool release_and_click(bool over_button);

    bool interactable = true;
    bool pressed = false;  // held down (drawn pressed)
    // A desktop key that taps the button (the canvas routes it), e.g. Space for jump.
    std::optional<Key> key;

    bool usable() const;

private:
    void fire(const std::vector<Binding>& bindings);

    std::vector<Binding> clicks_;
    std::vector<Binding> presses_;
    std::vector<Binding> releases_;
};

}  // namespace kvx
