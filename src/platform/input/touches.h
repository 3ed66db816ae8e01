#pragma once

#include <set>
#include <vector>

#include "platform/core/math.h"

namespace kvx {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger as the current frame sees it. Positions are screen pixels, origin bottom-left.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};           // movement since the last frame; zero in the frame it began
    Vec2 start_position{0.0f};  // where it began

    bool finished() const { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }
};

// The fingers down this frame, fed by raw events between frames. Each touch shows at most one
// began and one end per frame: a tap that begins and ends between two frames reads began in one
// frame and ended in the next, so nobody misses either. Ended touches are gone the frame after.
class TouchSet {
public:
    // Began, Moved, Ended or Cancelled. False (and dropped) for Stationary and for a move or end
    // of a finger that is not down. A began for a finger already down ends the old one first.
    bool queue(int id, TouchPhase phase, Vec2 position);
    void begin_frame();

    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* find(int id) const;

private:
    struct Event {
        int id;
        TouchPhase phase;
        Vec2 position;
    };
    Touch* find_mutable(int id);

    std::vector<Touch> touches_;  // in the order the fingers came down
    std::vector<Event> queue_;
    std::set<int> pending_down_;
};

}  // namespace kvx
