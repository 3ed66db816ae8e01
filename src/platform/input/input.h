#pragma once

namespace kvx {

// Input for the current frame. Events arrive between frames (window event pump or scenario runner)
// and become visible at the start of the next frame.
class Input {
public:
    // The back key (Escape on desktop) released: queued now, seen during the next frame.
    void queue_back_key() { back_queued_ = true; }
    bool back_key_released() const { return back_released_; }

    // Frame step 1.
    void begin_frame() {
        back_released_ = back_queued_;
        back_queued_ = false;
    }

private:
    bool back_queued_ = false;
    bool back_released_ = false;
};

}  // namespace kvx
