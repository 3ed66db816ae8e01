#pragma once

#include "game_app.h"

namespace test_support {

// A launch that keeps nothing on disk, on a virtual screen of the given size.
inline kvx3::AppOptions memory_options(int width = 1280, int height = 720) {
    kvx3::AppOptions o;
    o.data_dir = ":memory:";
    o.screen_width = width;
    o.screen_height = height;
    return o;
}

}  // namespace test_support
