/*
 * Clamps the game step and derives sleeps from a running schedule of frame starts.
 */
#include "platform/window/frame_pacer.h"

#include <algorithm>

namespace kvx {

double FramePacer::step(double elapsed) {
    return std::clamp(elapsed, 0.0, kMaxStep);
}

double FramePacer::wait_after(double now, int target_rate) {
    if (target_rate <= 0) {
        started_ = false;
        return 0.0;
    }
    const double interval = 1.0 / target_rate;
    if (!started_ || now - next_start_ > interval) {
        started_ = true;
        next_start_ = now;
        return 0.0;
    }
    // Advancing from the schedule, not from `now`, keeps sleep errors from adding up: at rate 50
    // with start 1.00, `now` 1.005 gives 1.02 and a sleep of 0.015.
    next_start_ += interval;
    return std::max(0.0, next_start_ - now);
}

}  // namespace kvx
