// Text: UTF-8 decoding, the atlas's character set, line layout, and texts drawn on a canvas.
#include <algorithm>
#include <string>

#include "platform/render/ui_font_atlas.h"
#include "platform/render/ui_text_layout.h"
#include "render/ui_fixture.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Checks text from bytes to pixels: UTF-8 decoding, the glyphs a baked atlas holds, the placing of
// lines in a box, and the finished text on a canvas. The decoder and layout tests compare returned
// values and need no GL context. The drawing tests use the frame fixture, or build their own scene
// where the fonts must be absent. A bad byte or an unknown letter ends up as a question mark at
// each of these stages instead of stopping the text.
TEST(Utf8, DecodesAndReplacesEachBadByte) {
    struct Case {
        const char* name;
        std::string in;
        std::u32string out;
    };
    // Each byte that is not part of a valid sequence becomes one question mark, and decoding goes
    // on at the next byte. In "cut short by a letter", E2 announces three bytes but only 9C
    // follows, so both are replaced and the a survives. That literal is split because a hex escape
    // would take the a as another digit.
    const Case cases[] = {
        {"ascii", "Ab 1", U"Ab 1"},
        {"two bytes", "\xC3\xB1\xC5\x82", U"ñł"},
        {"three bytes", "\xE2\x9C\x93\xE2\x80\xA6", U"✓…"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray continuation", "a\x80z", U"a?z"},
        {"truncated at the end", "ok\xC3", U"ok?"},
        {"cut short by a letter",
         "\xE2\x9C"
         "a",
         U"??a"},
        {"overlong slash", "\xC0\xAF", U"??"},
        {"surrogate", "\xED\xA0\x80", U"???"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"????"},
        {"never valid", "\xFF\xFE", U"??"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_utf8(c.in), c.out) << c.name;
}

class FontAtlasTest : public ::testing::Test {
protected:
    // Returns null after a non-fatal failure, since a fatal check cannot be used in a function
    // that returns a value. Callers therefore assert on the pointer before they use it.
    static std::unique_ptr<FontFace> face(const char* file) {
        std::string error;
        auto f = FontFace::load(std::string(KVX3_ASSETS_DIR) + "/fonts/" + file, &error);
        EXPECT_TRUE(f) << error;
        return f;
    }
};

TEST_F(FontAtlasTest, CoversTheLettersOfEveryShippedLanguage) {
    const std::u32string needed =
        U"ąćęłńóśźżĄĆĘŁŃÓŚŹŻñÑ¿¡áéíóúüÁÉÍÓÚÜãõâêôçàÃÕÂÊÔÇÀ•…×★✓"
        U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?!.,:;'\"()%+-/";
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        SCOPED_TRACE(file);
        auto f = face(file);
        ASSERT_TRUE(f);
        std::string error;
        auto atlas = FontAtlas::bake(*f, 24, &error);
        ASSERT_TRUE(atlas) << error;
        for (char32_t c : needed)
            EXPECT_TRUE(atlas->has_glyph(c)) << std::hex << static_cast<uint32_t>(c);
        // And the whole of Latin-1 and Latin Extended-A.
        for (char32_t c = 0xA1; c <= 0x17F; ++c) {
            if (c == 0xAD) continue;  // the soft hyphen has no glyph of its own
            EXPECT_TRUE(atlas->has_glyph(c)) << std::hex << static_cast<uint32_t>(c);
        }
        EXPECT_FALSE(atlas->has_glyph(U'中'));
        // An unknown letter gets the question mark's glyph, so a lookup still yields something to
        // draw.
        EXPECT_EQ(atlas->glyph(U'中'), atlas->glyph(U'?'));
    }
}

TEST_F(FontAtlasTest, RefusesWhatIsNotAFont) {
    std::string error;
    EXPECT_FALSE(FontFace::load("/nonexistent/font.ttf", &error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    // Cleared so that the last check can only see text written by the second load.
    error.clear();
    EXPECT_FALSE(FontFace::from_bytes(
        {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!', '!'}, &error));
    EXPECT_FALSE(error.empty());
}

class Layout : public FontAtlasTest {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the atlas
    // without checking it.
    void SetUp() override {
        regular = face("DejaVuSans.ttf");
        ASSERT_TRUE(regular);
        std::string error;
        atlas = FontAtlas::bake(*regular, 20, &error);
        ASSERT_TRUE(atlas) << error;
    }
    // Starts inside out, so the first glyph sets all four sides. With no glyphs, x1 stays at -1e9
    // and passes an upper limit, which is why the wrapping tests check the number of lines as
    // well.
    struct Ink {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    };
    // Joins the glyph boxes, padding included, so the result can be about a pixel larger than the
    // visible letters.
    static Ink ink_of(const TextLayout& l) {
        Ink k;
        for (const PlacedGlyph& g : l.glyphs) {
            k.x0 = std::min(k.x0, g.x0);
            k.y0 = std::min(k.y0, g.y0);
            k.x1 = std::max(k.x1, g.x1);
            k.y1 = std::max(k.y1, g.y1);
        }
        return k;
    }
    // Declared before the atlas that is baked from it, so it is destroyed after it.
    std::unique_ptr<FontFace> regular;
    std::unique_ptr<FontAtlas> atlas;
};

TEST_F(Layout, WrapsAtSpacesAndBreaksOnNewlines) {
    TextBox box{120.0f, 400.0f, TextAlign::Left, TextVAlign::Top, true};
    const TextLayout one = layout_text(*atlas, "Play", box);
    EXPECT_EQ(one.lines, 1);
    const TextLayout wrapped =
        layout_text(*atlas, "The quick brown fox jumps over the lazy dog", box);
    EXPECT_GE(wrapped.lines, 3);
    const Ink k = ink_of(wrapped);
    EXPECT_GE(k.x0, -1.0f);  // glyph boxes carry a pixel of padding
    EXPECT_LE(k.x1, box.width + 1.0f);
    // The lines are a, b, an empty one and c: a carriage return with its newline is one break, and
    // an empty line counts.
    EXPECT_EQ(layout_text(*atlas, "a\nb\r\n\nc", box).lines, 4);

    // Without wrapping, the same sentence runs past the 120 units of the box on a single line.
    box.wrap = false;
    EXPECT_EQ(layout_text(*atlas, "The quick brown fox jumps over the lazy dog", box).lines, 1);
}

TEST_F(Layout, BreaksAWordWiderThanTheBoxBetweenLetters) {
    const TextBox box{50.0f, 400.0f, TextAlign::Left, TextVAlign::Top, true};
    // With no space to break at, the word has to be split to stay within 50 units.
    const TextLayout l = layout_text(*atlas, "Konstantynopolitańczykowianeczka", box);
    EXPECT_GT(l.lines, 3);
    EXPECT_LE(ink_of(l).x1, box.width + 1.0f);
}

TEST_F(Layout, AlignsEachLineAndCentresTheBlock) {
    TextBox box{200.0f, 100.0f, TextAlign::Left, TextVAlign::Middle, false};
    const Ink left = ink_of(layout_text(*atlas, "Menu", box));
    box.align = TextAlign::Center;
    const Ink centre = ink_of(layout_text(*atlas, "Menu", box));
    box.align = TextAlign::Right;
    const Ink right = ink_of(layout_text(*atlas, "Menu", box));
    EXPECT_NEAR(left.x0, 0.0f, 3.0f);
    EXPECT_NEAR((centre.x0 + centre.x1) * 0.5f, 100.0f, 2.0f);
    EXPECT_NEAR(right.x1, 200.0f, 3.0f);
    // "Menu" has no descender: its ink sits a little above the middle, never far from it.
    EXPECT_NEAR((centre.y0 + centre.y1) * 0.5f, 50.0f, 5.0f);
    // Horizontal alignment must not move the text up or down.
    EXPECT_EQ(left.y0, right.y0);
}

TEST_F(Layout, DropsLinesThatDoNotFitButKeepsTheFirst) {
    const float line = atlas->line_height();
    // Room for 2.2 lines takes two whole ones; the third would need 3.
    TextBox box{400.0f, line * 2.2f, TextAlign::Left, TextVAlign::Top, true};
    EXPECT_EQ(layout_text(*atlas, "1\n2\n3\n4", box).lines, 2);
    // Less than one line high, yet the first line stays, so a box that is too small still shows
    // some text.
    box.height = 3.0f;
    const TextLayout tight = layout_text(*atlas, "1\n2", box);
    EXPECT_EQ(tight.lines, 1);
    EXPECT_FALSE(tight.glyphs.empty());
}

using UiText = UiFrame;

TEST_F(UiText, InkStaysInsideItsRectAndCentredTextIsCentred) {
    RectTransform& rt = element("Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {-150, 100}, {600, 200});
    Text& t = rt.object().add<Text>();
    t.text = "Labirynt";
    t.font_size = 160;  // 16 px at this scale
    render();
    const Rect r = rt.screen_rect();  // bottom-left origin
    // The rect is 60 x 20 pixels around (49, 46) from the bottom left. That gives columns 19 to 78
    // and, counted from the top, rows 16 to 35, inclusive as ink() wants them.
    const int x0 = static_cast<int>(r.x), x1 = static_cast<int>(r.x + r.width) - 1;
    const int top = kH - static_cast<int>(r.y + r.height), bottom = kH - 1 - static_cast<int>(r.y);
    const int inside = ink(x0, top, x1, bottom);
    // Without this, a blank frame would pass the next check with 0 on both sides.
    EXPECT_GT(inside, 40);
    EXPECT_EQ(ink(0, 0, kW - 1, kH - 1), inside) << "no ink outside the text's rect";
    double sy = 0, n = 0;
    int ix0 = kW, ix1 = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (!black(x, y)) {
                sy += y;
                ++n;
                ix0 = std::min(ix0, x);
                ix1 = std::max(ix1, x);
            }
    // Pixel ix1 ends at ix1 + 1, so this is the middle between the two outer edges of the ink. The
    // vertical check uses the mean row instead, with 0.5 added to reach the pixel's centre.
    EXPECT_NEAR((ix0 + ix1 + 1) * 0.5, r.x + r.width * 0.5, 1.5);
    EXPECT_NEAR(sy / n + 0.5, kH - (r.y + r.height * 0.5), 3.0);
}

TEST_F(UiText, InvalidUtf8AndUnknownLettersDrawAsQuestionMarks) {
    RectTransform& a = element("A", {0.25f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 300});
    // FF is never valid and C3 lacks its second byte, so this decodes to two question marks, the
    // same text as B.
    a.object().add<Text>().text = "\xFF\xC3";
    a.object().get<Text>()->font_size = 200;
    RectTransform& b = element("B", {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 300});
    b.object().add<Text>().text = "??";
    b.object().get<Text>()->font_size = 200;
    render();
    const int left = ink(0, 0, kW / 2 - 1, kH - 1);
    const int right = ink(kW / 2, 0, kW - 1, kH - 1);
    EXPECT_GT(left, 10);
    // The two rects are exactly 64 pixels apart, so equal text falls on the pixels in the same way
    // and the counts can be compared exactly. The check before it rules out two blank halves.
    EXPECT_EQ(left, right);
}

TEST_F(UiText, HugeAndTinySizesDoNotFail) {
    RectTransform& rt = element("Big", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    Text& t = rt.object().add<Text>();
    t.text = "W";
    t.font_size = 5000;  // 500 px, past the largest baked atlas
    render();
    EXPECT_GT(ink(0, 0, kW - 1, kH - 1), 200);
    // Size zero draws nothing and must still get through the draw.
    t.font_size = 0.0f;
    render();
    EXPECT_EQ(ink(0, 0, kW - 1, kH - 1), 0);
}

TEST(UiTextNoFont, WarnsOnceAndStillDrawsPictures) {
    std::string error;
    // Declared before the renderer, so the context is still there when the renderer is destroyed.
    auto gl = OffscreenGl::create(32, 32, &error);
    ASSERT_TRUE(gl) << error;
    Engine engine;
    engine.screen_width = 32;
    engine.screen_height = 32;
    ImmediateGui gui(engine);
    UiRenderer renderer("/nonexistent/sprites", "/nonexistent/fonts");
    // Missing folders do not make init() fail; the lack of a font shows up only as a warning in
    // the log.
    ASSERT_TRUE(renderer.init(&error)) << error;
    Object& root = engine.create_object("Canvas");
    root.add<Canvas>();
    Object& o = engine.create_object("Label", &root);
    // Larger than the 1280 x 720 canvas units, so the picture covers the middle of the frame.
    o.add<RectTransform>().size = {2000, 2000};
    o.add<Image>().color = Vec4(0, 1, 0, 1);
    o.add<Text>().text = "menu_play";
    engine.activate_pending();
    renderer.draw(engine, gui, 32, 32);
    renderer.draw(engine, gui, 32, 32);
    int warnings = 0;
    for (const auto& line : engine.log().lines())
        if (line.text.find("no interface font") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    const auto px = gl->read_rgba();
    // The green byte of the pixel at column 16, row 16, with four bytes to a pixel and 32 pixels
    // to a row.
    EXPECT_EQ(px[16 * 32 * 4 + 16 * 4 + 1], 255);
    // Without a font there is no atlas, so callers have to expect null.
    EXPECT_EQ(renderer.atlas(false, 20), nullptr);
    engine.shutdown();
}

}  // namespace
