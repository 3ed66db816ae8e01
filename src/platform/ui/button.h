#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/operations.h"

namespace kvx {

// A pressable button. Its click, press and release reach the bound operations (object and
// operation name, as the scene configures them) or callables.
class Button : public Component {
public:
    struct Binding {
        Ref<Object> target;
        std::string operation;
        OpArg arg;
        std::function<void()> call;
    };

    void on_click(Ref<Object> target, std::string operation, OpArg arg = {}) {
        clicks_.push_back({target, std::move(operation), std::move(arg), {}});
    }
    void on_click(std::function<void()> call) { clicks_.push_back({{}, {}, {}, std::move(call)}); }
    void on_press(std::function<void()> call) { presses_.push_back({{}, {}, {}, std::move(call)}); }
    void on_release(std::function<void()> call) {
        releases_.push_back({{}, {}, {}, std::move(call)});
    }

    // A tap: press, release, click. Nothing happens on an inactive object or a disabled button.
    // False when the button could not be clicked.
    bool click();
    bool press();
    bool release();

    const std::vector<Binding>& click_bindings() const { return clicks_; }
    bool interactable = true;
    bool pressed = false;  // held down (drawn pressed)

private:
    bool usable() const;
    void fire(const std::vector<Binding>& bindings);

    std::vector<Binding> clicks_;
    std::vector<Binding> presses_;
    std::vector<Binding> releases_;
};

}  // namespace kvx
