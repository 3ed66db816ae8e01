#pragma once

namespace kvx {

// The real-time frame rhythm of the windowed game: the game step a frame gets, and how long to
// sleep after it so that frames follow the target frame rate when vsync does not hold it. Times
// are seconds on a steady clock; pure, so tested without a window.
class FramePacer {
public:
    // Longest step one frame gets: after a stall (a dragged window, a debugger) the game goes on
    // from where it was instead of leaping ahead.
    static constexpr double kMaxStep = 0.1;

    // The game step for a frame that really took `elapsed` seconds.
    static double step(double elapsed);

    // Called when a frame has been shown at `now`: the seconds to sleep before the next frame
    // starts for `target_rate` frames a second (none for a rate <= 0). A frame that overran its
    // interval starts the rhythm afresh instead of hurrying to catch up.
    double wait_after(double now, int target_rate);

private:
    bool started_ = false;
    double next_start_ = 0.0;
};

}  // namespace kvx
