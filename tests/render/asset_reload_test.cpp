// F5's second half: the pictures and fonts the renderers read once are read again when their
// files change, into the textures already in use; a file that fails keeps what was there.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/offscreen_gl.h"
#include "platform/render/textures.h"
#include "platform/render/ui_font_atlas.h"
#include "platform/render/ui_sprite_cache.h"
#include "ui_fixture.h"

namespace {

namespace fs = std::filesystem;
using kvx::test::Rgba;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

// One colour fills the whole picture, so a single texel tells which version a texture holds.
void picture(const fs::path& path, int size, Rgba colour) {
    kvx::test::write_png(path, size, size, [&](int, int) { return colour; });
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the caller goes on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Other bytes of the same size under the same time: a cache that looked only at its stamp
// cannot tell.
void swap_bytes_keeping_the_stamp(const fs::path& path) {
    // Taken before the write, which would change it. The size is likewise read before write_bytes
    // opens the file and empties it.
    const auto time = fs::last_write_time(path);
    write_bytes(path, std::string(static_cast<size_t>(fs::file_size(path)), 'x'));
    fs::last_write_time(path, time);
}

// A texture's corner texel, through a framebuffer (GL ES reads no texture directly).
Rgba texel(unsigned texture) {
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Stays all zero if the framebuffer is incomplete, and that matches none of the test colours,
    // so a texture that cannot be read fails the comparison.
    uint8_t px[4] = {0, 0, 0, 0};
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // Leaves framebuffer 0 bound, not the one bound on entry; code that draws offscreen after this
    // has to bind its own target again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb);
    return {px[0], px[1], px[2], px[3]};
}

bool same(Rgba a, Rgba b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The two picture caches behind one face: a name's texture (0: none) and F5.
struct PictureCache {
    std::function<unsigned(const std::string&)> get;
    std::function<std::vector<std::string>()> reload_changed;
};

// One test parameter: the label names the test instance, and make builds a fresh cache over the
// given folder.
struct CacheKind {
    const char* label;
    std::function<PictureCache(const std::string& folder, kvx::Log& log)> make;
};

const CacheKind kCaches[] = {
    {"textures",
     [](const std::string& folder, kvx::Log& log) {
         // Both functions share this one cache, so a reload acts on the very textures that get
         // handed out. The cache lives as long as either function does.
         auto cache = std::make_shared<kvx::TextureCache>(folder);
         // The log is held by reference and has to outlive the returned functions.
         return PictureCache{[cache, &log](const std::string& name) {
                                 const unsigned id = cache->get(name, log);
                                 // The white texture stands for a picture that could not be
                                 // loaded; turning it into 0 lets the tests treat a miss alike in
                                 // both caches.
                                 return id == cache->white() ? 0u : id;
                             },
                             [cache] { return cache->reload_changed(); }};
     }},
    {"sprites",
     [](const std::string& folder, kvx::Log&) {
         // This cache is given no log, so a missing sprite leaves no line in the fixture's log.
         auto cache = std::make_shared<kvx::UiSpriteCache>(folder);
         return PictureCache{
             [cache](const std::string& name) { return cache->probe(name).texture; },
             [cache] { return cache->reload_changed(); }};
     }},
};

// GoogleTest finds this by its name and argument type, and prints the label instead of the bytes
// of the struct.
void PrintTo(const CacheKind& kind, std::ostream* out) {
    *out << kind.label;
}

class PictureReload : public ::testing::TestWithParam<CacheKind> {
protected:
    void SetUp() override {
        std::string error;
        // The context comes first because the caches create GL textures. If it cannot be made, the
        // assertion ends SetUp and the test body is skipped.
        gl_ = kvx::OffscreenGl::create(4, 4, &error);
        ASSERT_TRUE(gl_) << error;
        folder_ = kvx::test::make_temp_dir("picture_reload");
        cache_ = GetParam().make(folder_.string(), log_);
    }
    void TearDown() override {
        // Dropping the two functions destroys the cache they share while the GL context still
        // exists.
        cache_ = {};
        // With an error code, a folder that cannot be removed does not throw and so does not fail
        // the test.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    fs::path file(const char* name) const { return folder_ / (std::string(name) + ".png"); }

    std::unique_ptr<kvx::OffscreenGl> gl_;
    fs::path folder_;
    kvx::Log log_;
    PictureCache cache_;
};

TEST_P(PictureReload, AnEditedPictureIsReadIntoItsTextureAndAnUnchangedOneIsLeftAlone) {
    picture(file("wall"), 2, kRed);
    const unsigned wall = cache_.get("wall");
    ASSERT_NE(wall, 0u);
    EXPECT_TRUE(same(texel(wall), kRed));
    EXPECT_EQ(cache_.get("ghost"), 0u);

    // The size changes along with the colour, from 2 to 4 pixels a side, so the same texture has
    // to take an image of other dimensions.
    picture(file("wall"), 4, kBlue);
    picture(file("ghost"), 2, kGreen);  // missing at first, there now
    // The returned list holds problems, not reloaded names: empty means that nothing failed, even
    // though two files were read.
    EXPECT_EQ(cache_.reload_changed(), std::vector<std::string>{});
    EXPECT_EQ(cache_.get("wall"), wall) << "whoever holds the texture sees the new picture";
    EXPECT_TRUE(same(texel(wall), kBlue));
    ASSERT_NE(cache_.get("ghost"), 0u);
    EXPECT_TRUE(same(texel(cache_.get("ghost")), kGreen));

    // The new bytes are no picture, so reading them would add a problem line. An empty result
    // therefore proves that the file was skipped because its size and time are unchanged.
    swap_bytes_keeping_the_stamp(file("wall"));
    EXPECT_EQ(cache_.reload_changed(), std::vector<std::string>{}) << "the file was read again";
    EXPECT_TRUE(same(texel(wall), kBlue));
    // The bound is at most one because only the texture cache writes to this log.
    EXPECT_TRUE(log_.lines().size() <= 1) << "only the missing picture's first warning";
}

TEST_P(PictureReload, AReplacementThatFailsIsRefusedWithItsLineAndTheOldPictureStays) {
    picture(file("wall"), 2, kRed);
    const unsigned wall = cache_.get("wall");
    const std::string path = file("wall").string();
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string line_start;
    };
    const Case cases[] = {
        {"not a picture", [&] { write_bytes(file("wall"), "not a png at all"); },
         path + ": not a picture that can be read"},
        {"cut short",
         [&] {
             // The whole file is read, and the input stream closed, before write_bytes empties the
             // same path.
             const std::string whole = [&] {
                 std::ifstream in(file("wall"), std::ios::binary);
                 return std::string((std::istreambuf_iterator<char>(in)), {});
             }();
             // A PNG signature takes 8 bytes and its header chunk 25, so 40 bytes keep both whole
             // and break off 7 bytes into the next chunk. A check of the header alone would accept
             // this file.
             write_bytes(file("wall"), whole.substr(0, 40));
         },
         path + ": not a picture that can be read"},
        {"removed", [&] { fs::remove(file("wall")); }, path + ": not found"},
    };
    for (const Case& c : cases) {
        // Repairs the damage of the case before, so every case starts from a red picture that has
        // been read; the empty result also shows that a cache recovers after a failure.
        picture(file("wall"), 2, kRed);
        ASSERT_TRUE(cache_.reload_changed().empty()) << c.what;
        c.damage();
        for (int f5 = 0; f5 < 2; ++f5) {  // still broken at the next F5: said again
            const std::vector<std::string> problems = cache_.reload_changed();
            ASSERT_EQ(problems.size(), 1u) << c.what;
            // Only the start is compared, so the line may go on with further detail as long as it
            // stays a single line.
            EXPECT_TRUE(problems[0].starts_with(c.line_start)) << c.what << ": " << problems[0];
            EXPECT_EQ(problems[0].find('\n'), std::string::npos);
            EXPECT_EQ(cache_.get("wall"), wall) << c.what;
            EXPECT_TRUE(same(texel(wall), kRed)) << c.what;
        }
    }
    picture(file("wall"), 2, kGreen);  // fixed: read at the next F5
    EXPECT_TRUE(cache_.reload_changed().empty());
    EXPECT_TRUE(same(texel(wall), kGreen));
}

INSTANTIATE_TEST_SUITE_P(Caches, PictureReload, ::testing::ValuesIn(kCaches),
                         [](const auto& info) { return std::string(info.param.label); });

// Through the interface renderer: the image shows the edited sprite, and its texts the edited
// font, once F5 has read them; a font that does not read keeps the one before.
class UiAssetReload : public kvx::test::UiFrame {
protected:
    void SetUp() override {
        fonts_ = kvx::test::make_temp_dir("font_reload");
        // The test overwrites font files, so it works on copies and leaves the shared fonts folder
        // as it was.
        for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
            fs::copy_file(fs::path(fonts_dir()) / name, fonts_ / name);
        UiFrame::SetUp();
        // Assigned after the base SetUp, so the renderer the tests use is the one that reads the
        // copied fonts.
        renderer = std::make_unique<kvx::UiRenderer>(sprites.string(), fonts_.string());
        std::string error;
        ASSERT_TRUE(renderer->init(&error)) << error;
    }
    void TearDown() override {
        UiFrame::TearDown();
        std::error_code ec;
        fs::remove_all(fonts_, ec);
    }
    // The width of one letter tells which font file an atlas was baked from, without looking at
    // pixels. A missing atlas or glyph gives -1, which the test's first check on the width
    // rejects.
    float advance_of_w() {
        const kvx::FontAtlas* atlas = renderer->atlas(false, 24);
        return atlas && atlas->glyph(U'W') ? atlas->glyph(U'W')->advance : -1.0f;
    }
    fs::path fonts_;
};

TEST_F(UiAssetReload, TheRendererDrawsTheEditedSpriteAndTheEditedFont) {
    sprite("badge", 4, 4, kRed, kRed);
    image("Badge", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}, {1, 1, 1, 1}).sprite = "badge";
    render();
    EXPECT_TRUE(same(at(kW / 2, kH / 2), kRed));
    const float regular = advance_of_w();
    ASSERT_GT(regular, 0.0f);

    // The image object is not touched; it still names "badge", so the blue pixel can only come
    // from the reloaded sprite.
    sprite("badge", 8, 8, kBlue, kBlue);
    EXPECT_TRUE(renderer->reload_changed().empty());
    render();
    EXPECT_TRUE(same(at(kW / 2, kH / 2), kBlue));
    EXPECT_EQ(advance_of_w(), regular) << "an unchanged font keeps its atlas";

    // The bold font under the regular file's name is a valid font with a wider W, so a larger
    // advance shows that the atlas was baked again.
    fs::copy_file(fonts_ / "DejaVuSans-Bold.ttf", fonts_ / "DejaVuSans.ttf",
                  fs::copy_options::overwrite_existing);
    EXPECT_TRUE(renderer->reload_changed().empty());
    const float bold = advance_of_w();
    EXPECT_GT(bold, regular) << "the regular texts are baked from the new file";

    // The font to be kept is the one last read, now the bold one, not the one the test started
    // with.
    write_bytes(fonts_ / "DejaVuSans.ttf", "not a font");
    const std::vector<std::string> problems = renderer->reload_changed();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], (fonts_ / "DejaVuSans.ttf").string() + ": not a TrueType font");
    EXPECT_EQ(advance_of_w(), bold);
    // The failed font must not disturb the sprite: the frame still draws, and its centre is still
    // blue.
    render();
    EXPECT_TRUE(same(at(kW / 2, kH / 2), kBlue));
}

}  // namespace
