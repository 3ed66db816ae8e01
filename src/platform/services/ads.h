#pragma once

namespace kvx {

// The advertising service as the game asks it. Until the local ad service exists every question
// is answered no and every request does nothing.
class AdService {
public:
    virtual ~AdService() = default;
    virtual bool interstitial_ready() { return false; }
    virtual void load_interstitial() {}
    virtual void show_interstitial() {}
};

}  // namespace kvx
