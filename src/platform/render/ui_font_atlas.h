#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvx {

// A TrueType font file held in memory (the atlases read its outlines).
class FontFace {
public:
    // Null with the reason in `error` when the file is missing or not a font.
    static std::unique_ptr<FontFace> load(const std::string& path, std::string* error);
    static std::unique_ptr<FontFace> from_bytes(std::vector<uint8_t> bytes, std::string* error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The font draws this code point with a glyph of its own (not the missing-glyph box).
    bool has_glyph(char32_t cp) const;
    const void* info() const { return info_; }
    const uint8_t* data() const { return bytes_.data(); }

private:
    FontFace() = default;
    std::vector<uint8_t> bytes_;
    void* info_ = nullptr;  // stbtt_fontinfo, kept opaque so stb stays out of the header
};

// One glyph in an atlas: its box around the pen (pixels, y down from the baseline), its place in
// the atlas (0..1) and the pen advance.
struct AtlasGlyph {
    float x0, y0, x1, y1;
    float s0, t0, s1, t1;
    float advance;
};

// The interface's character set baked at one pixel size into a single-channel coverage bitmap.
// The set: Basic Latin, Latin-1 Supplement, Latin Extended-A and a few symbols and punctuation
// marks (• … ★ ✓ – — ‘ ’ “ ” €), each only where the font has it.
class FontAtlas {
public:
    static std::unique_ptr<FontAtlas> bake(const FontFace& face, int pixel_size,
                                           std::string* error);

    int pixel_size() const { return pixel_size_; }
    // Pixels, descent negative (below the baseline).
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float line_gap() const { return line_gap_; }
    float line_height() const { return ascent_ - descent_ + line_gap_; }

    bool has_glyph(char32_t cp) const { return glyphs_.count(cp) != 0; }
    // The glyph, '?' for a code point the atlas lacks (null only if even '?' is missing).
    const AtlasGlyph* glyph(char32_t cp) const;
    size_t glyph_count() const { return glyphs_.size(); }

    // A texel that reads full coverage (a strip below the glyphs): plain rectangles drawn
    // between texts sample it and stay in the same batch.
    float white_s() const { return 0.5f / static_cast<float>(width_); }
    float white_t() const {
        return (static_cast<float>(height_) - 0.5f) / static_cast<float>(height_);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // The code points every atlas tries to cover.
    static const std::vector<char32_t>& character_set();

private:
    FontAtlas() = default;
    int pixel_size_ = 0;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float line_gap_ = 0.0f;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    std::unordered_map<char32_t, AtlasGlyph> glyphs_;
};

}  // namespace kvx
