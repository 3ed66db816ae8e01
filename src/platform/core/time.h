#pragma once

#include <cstdint>

namespace kvx {

// Frame and physics timing. `time` is scaled game time since start; a time scale of 0 stops physics
// steps, timed waits and time-driven motion while frames still run.
struct Time {
    double time = 0.0;
    double unscaled_time = 0.0;
    float delta_time = 0.0f;
    float unscaled_delta_time = 0.0f;
    float fixed_delta_time = 0.02f;
    float time_scale = 1.0f;
    float max_physics_per_frame = 0.333f;  // at most this much game time of steps per frame
    uint64_t frame_count = 0;
    uint64_t physics_steps = 0;
    int target_frame_rate = -1;
    double physics_accumulator = 0.0;
    bool in_physics_step = false;
};

}  // namespace kvx
