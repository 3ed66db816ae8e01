#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace kvx {

// Held / went down / went up this frame for a fixed set of buttons or keys, fed by events queued
// between frames. A button changes at most once per frame: a press and release that both arrive
// between two frames read as down in one frame and up in the next.
template <size_t N>
class ButtonStates {
public:
    void queue(size_t index, bool down) {
        if (index < N) queue_.push_back({index, down});
    }
    // Held once the queued events are applied.
    bool will_be_held(size_t index) const {
        bool held = index < N && held_[index];
        for (const Event& e : queue_)
            if (e.index == index) held = e.down;
        return held;
    }

    void begin_frame() {
        down_.fill(false);
        up_.fill(false);
        std::array<bool, N> changed{};
        std::vector<Event> later;
        for (const Event& e : queue_) {
            if (changed[e.index]) {
                later.push_back(e);
                continue;
            }
            if (held_[e.index] == e.down) continue;
            held_[e.index] = e.down;
            (e.down ? down_ : up_)[e.index] = true;
            changed[e.index] = true;
        }
        queue_ = std::move(later);
    }

    bool held(size_t index) const { return index < N && held_[index]; }
    bool down(size_t index) const { return index < N && down_[index]; }
    bool up(size_t index) const { return index < N && up_[index]; }

private:
    struct Event {
        size_t index;
        bool down;
    };
    std::array<bool, N> held_{};
    std::array<bool, N> down_{};
    std::array<bool, N> up_{};
    std::vector<Event> queue_;
};

}  // namespace kvx
