#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"

namespace kvx {

// An on/off switch. Setting the value it already has raises nothing.
class Toggle : public Component {
public:
    using Handler = std::function<void(bool)>;

    bool is_on() const { return on_; }
    void set_is_on(bool on) {
        if (on == on_) return;
        on_ = on;
        for (size_t i = 0; i < handlers_.size(); ++i) handlers_[i](on);
    }
    // Sets the value without telling the handlers (scene configuration).
    void set_without_notify(bool on) { on_ = on; }
    void add_handler(Handler h) { handlers_.push_back(std::move(h)); }
    size_t handler_count() const { return handlers_.size(); }
    bool interactable = true;

private:
    bool on_ = false;
    std::vector<Handler> handlers_;
};

}  // namespace kvx
