/*
 * Gives the interface tests an engine driven by hand. Touches are queued first and take effect
 * when a frame is stepped, so a test calls a touch helper and then `frame()`.
 */
#pragma once

#include <gtest/gtest.h>

#include "platform/core/engine.h"

// A bare engine on a 1280 x 720 screen that feeds touches and steps frames.
class UiTest : public testing::Test {
protected:
    UiTest() {
        engine.screen_width = 1280;
        engine.screen_height = 720;
    }

    void frame(int n = 1) {
        // Fixed steps turn durations into counts: 60 frames are one second.
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60.0);
    }
    void touch(int id, kvx::TouchPhase phase, float x, float y) {
        ASSERT_TRUE(engine.input().queue_touch(id, phase, x, y));
    }
    void begin(int id, float x, float y) { touch(id, kvx::TouchPhase::Began, x, y); }
    void move(int id, float x, float y) { touch(id, kvx::TouchPhase::Moved, x, y); }
    void end(int id, float x, float y) { touch(id, kvx::TouchPhase::Ended, x, y); }

    kvx::Engine engine;
};
