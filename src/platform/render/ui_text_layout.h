#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvx {

class FontAtlas;

// UTF-8 to code points. Every byte that does not start a well-formed sequence (stray
// continuation bytes, truncated or overlong sequences, surrogates, values past U+10FFFF) becomes
// one '?', and decoding goes on at the next byte.
std::u32string decode_utf8(std::string_view text);

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle };

// The box a text is laid out in, in pixels.
struct TextBox {
    float width = 0.0f;
    float height = 0.0f;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = true;
};

// One glyph placed in the box: pixels from the box's top-left corner, y down; atlas coordinates.
struct PlacedGlyph {
    float x0, y0, x1, y1;
    float s0, t0, s1, t1;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    int lines = 0;
};

// Lays the text out: "\n" breaks a line, wrapping at spaces to the box width (a word wider than
// the box is broken between letters), each line aligned, the block centred vertically (or at the
// top). Lines that do not fit the box's height are left out, but the first line always stays so
// a text in a tight box still reads. A code point the atlas lacks draws as '?'.
// Pen positions are whole pixels, so glyphs land on the atlas's texel grid. A box size that is
// negative or not finite counts as 0.
TextLayout layout_text(const FontAtlas& atlas, std::string_view utf8, const TextBox& box);

}  // namespace kvx
