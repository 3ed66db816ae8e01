/*
 * Clears an 8 x 4 frame with plain GL calls and checks the bytes read back, then checks that a
 * zero width gives no context but an error text.
 */
#include "platform/render/offscreen_gl.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

namespace {

TEST(OffscreenGl, ClearsAndReadsBackTopRowFirst) {
    std::string error;
    auto gl = kvx::OffscreenGl::create(8, 4, &error);
    ASSERT_TRUE(gl) << error;
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The top row only turns blue.
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom, so y = 3 is the top one of the four.
    glScissor(0, 3, 8, 1);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    std::vector<uint8_t> px = gl->read_rgba();
    ASSERT_EQ(px.size(), 8u * 4 * 4);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2], 255);
    // Three rows of 8 pixels at 4 bytes each: byte 96 starts the bottom row, still red.
    const size_t last_row = 3 * 8 * 4;
    EXPECT_EQ(px[last_row], 255);
    EXPECT_EQ(px[last_row + 2], 0);
}

TEST(OffscreenGl, RefusesAnEmptyFrame) {
    std::string error;
    EXPECT_FALSE(kvx::OffscreenGl::create(0, 4, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
