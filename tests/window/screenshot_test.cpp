// PNG pictures of the screen: the file's size and pixels, and the refusals.
#include "platform/render/screenshot.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>

#include "platform/render/offscreen_gl.h"

namespace {

namespace fs = std::filesystem;

// A file that does not decode leaves the sizes at 0 and pixels empty.
struct Decoded {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;  // RGB
};

Decoded load_png(const std::string& path) {
    Decoded d;
    // The final 3 makes stb_image hand back three bytes a pixel whatever the file holds, while
    // channels still gets the file's own count. That is how a test can tell a stored alpha channel
    // from none.
    unsigned char* p = stbi_load(path.c_str(), &d.width, &d.height, &d.channels, 3);
    if (p) {
        d.pixels.assign(p, p + static_cast<size_t>(d.width) * d.height * 3);
        stbi_image_free(p);
    }
    return d;
}

class ScreenshotFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder, which TearDown deletes whole.
        dir_ = fs::temp_directory_path() /
               ("kvx3-shot-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(ScreenshotFile, WritesRgbTopRowFirst) {
    // 3 x 2: a red top row, a blue bottom row, alpha ignored (a half-transparent pixel stays
    // solid in the picture).
    const std::vector<uint8_t> rgba = {255, 0, 0,   255, 255, 0, 0,   128, 255, 0, 0,   0,
                                       0,   0, 255, 255, 0,   0, 255, 255, 0,   0, 255, 255};
    std::string error;
    ASSERT_TRUE(kvx::write_png(path("a.png"), 3, 2, rgba, &error)) << error;
    Decoded d = load_png(path("a.png"));
    // A failed decode has width 0 and stops here, before the empty pixels are indexed.
    ASSERT_EQ(d.width, 3);
    ASSERT_EQ(d.height, 2);
    EXPECT_EQ(d.channels, 3);  // RGB, no alpha channel
    EXPECT_EQ(d.pixels[0], 255);
    EXPECT_EQ(d.pixels[2], 0);
    // The bottom row starts after 3 pixels of 3 bytes, at index 9, so 9 + 2 = 11 is its first blue
    // byte.
    EXPECT_EQ(d.pixels[3 * 3 + 2], 255);
    EXPECT_EQ(d.pixels[3 * 3 + 0], 0);
    EXPECT_FALSE(fs::exists(path("a.png.part")));
}

TEST_F(ScreenshotFile, RefusalsLeaveAnEarlierPictureIntact) {
    // Four bytes make exactly one RGBA pixel; the 2 x 1 and 1 x 2 pictures below would need eight.
    const std::vector<uint8_t> one(4, 200);
    ASSERT_TRUE(kvx::write_png(path("keep.png"), 1, 1, one));
    const auto before = fs::file_size(path("keep.png"));
    std::string error;
    EXPECT_FALSE(kvx::write_png(path("keep.png"), 2, 1, one, &error));  // too few pixels
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(kvx::write_png(path("keep.png"), 0, 0, {}, &error));
    EXPECT_EQ(fs::file_size(path("keep.png")), before);
    // Drops the message of the refusals above, so the text searched below can only come from this
    // call.
    error.clear();
    EXPECT_FALSE(kvx::write_png(path("no/such/folder/x.png"), 1, 1, one, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_TRUE(kvx::encode_png(1, 2, one).empty());
}

// What the GPU drew comes back top row first, whatever GL's bottom-up rows.
TEST(Screenshot, ReadsTheBoundFramebuffer) {
    std::string error;
    auto gl = kvx::OffscreenGl::create(4, 2, &error);
    if (!gl) GTEST_SKIP() << "no GL ES context: " << error;
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the scissor box, so the red clear covers this one row and the other stays
    // green.
    glScissor(0, 1, 4, 1);  // GL's row 1 is the top row
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    std::vector<uint8_t> px = kvx::read_framebuffer_rgba(4, 2);
    ASSERT_EQ(px.size(), 4u * 2 * 4);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    // The second row starts at 4 pixels x 4 bytes = 16. Rows left in GL's order would put green
    // first and red here.
    EXPECT_EQ(px[4 * 4 + 0], 0);
    EXPECT_EQ(px[4 * 4 + 1], 255);
}

}  // namespace
