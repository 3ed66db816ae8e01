// Any bytes as an interface text: decoding gives only real code points and re-encodes to the same
// sequence; laying it out in any box never crashes and keeps every glyph finite, inside the box's
// line budget and, where the box is wide enough to wrap, inside its width.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/ui_font_atlas.h"
#include "platform/render/ui_text_layout.h"

namespace {

std::string encode(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

const kvx::FontAtlas& atlas() {
    static const std::unique_ptr<kvx::FontAtlas> baked = [] {
        std::string error;
        auto face =
            kvx::FontFace::load(std::string(KVX3_ASSETS_DIR) + "/fonts/DejaVuSans.ttf", &error);
        if (!face) std::abort();
        auto a = kvx::FontAtlas::bake(*face, 18, &error);
        if (!a) std::abort();
        return a;
    }();
    return *baked;
}

// A box size from two bytes, now and then one of the sizes that break careless arithmetic.
float box_size(uint8_t kind, uint8_t amount) {
    switch (kind % 16) {
        case 0:
            return 0.0f;
        case 1:
            return -static_cast<float>(amount);
        case 2:
            return 1e30f;
        case 3:
            return std::numeric_limits<float>::infinity();
        case 4:
            return std::numeric_limits<float>::quiet_NaN();
        default:
            return static_cast<float>(amount) * static_cast<float>(kind % 8 + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    kvx::TextBox box;
    box.width = box_size(data[0], data[1]);
    box.height = box_size(data[2], data[3]);
    box.align = static_cast<kvx::TextAlign>(data[4] % 3);
    box.valign = (data[4] & 4) ? kvx::TextVAlign::Top : kvx::TextVAlign::Middle;
    box.wrap = (data[4] & 8) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 5, size - 5);

    const std::u32string decoded = kvx::decode_utf8(text);
    if (decoded.size() > text.size()) std::abort();
    for (char32_t c : decoded)
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) std::abort();
    // What decodes re-encodes to itself: a bad byte became '?', never a shifted sequence.
    if (kvx::decode_utf8(encode(decoded)) != decoded) std::abort();

    const kvx::FontAtlas& font = atlas();
    const kvx::TextLayout layout = kvx::layout_text(font, text, box);
    if (layout.lines < 1) std::abort();
    if (layout.glyphs.size() > decoded.size()) std::abort();

    const float glyph_h = font.ascent() - font.descent();
    const bool sane_width = std::isfinite(box.width) && box.width >= 0.0f && box.width < 1e6f;
    const bool sane_height = std::isfinite(box.height) && box.height >= 0.0f && box.height < 1e6f;
    if (sane_height) {
        const auto budget = static_cast<int>(
            1.0f + std::floor(std::max(box.height - glyph_h, 0.0f) / font.line_height() + 0.001f));
        if (layout.lines > std::max(budget, 1)) std::abort();
    }
    // A glyph may overhang its pen advance by a little, never by a whole letter.
    const float slack = static_cast<float>(font.pixel_size());
    for (const kvx::PlacedGlyph& g : layout.glyphs) {
        for (float v : {g.x0, g.y0, g.x1, g.y1, g.s0, g.t0, g.s1, g.t1})
            if (!std::isfinite(v)) std::abort();
        if (g.x1 < g.x0 || g.y1 < g.y0) std::abort();
        if (box.wrap && sane_width && box.width >= 4.0f * slack &&
            box.align == kvx::TextAlign::Left && (g.x0 < -slack || g.x1 > box.width + slack))
            std::abort();
    }
    return 0;
}
