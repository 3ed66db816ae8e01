#pragma once

namespace kvx {

// The store's "rate this game" dialog. It keeps its own state (whether the player has already
// rated or declined) and decides by itself whether to appear when asked. Until the local dialog
// exists with the device services, asking does nothing.
class RateUsDialog {
public:
    virtual ~RateUsDialog() = default;
    virtual void show() {}
};

}  // namespace kvx
