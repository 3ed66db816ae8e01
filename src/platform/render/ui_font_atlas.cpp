/*
 * Turns a TrueType file into a coverage bitmap with a table of glyph boxes, using stb_truetype.
 * FontFace owns the file's bytes and checks the table directory before stb parses them;
 * FontAtlas::bake() then packs the characters the face has, at one pixel size, and appends white
 * rows for plain rectangles. The finished atlas holds its own copies of metrics, pixels and
 * glyphs, so it does not need the face afterwards.
 */
#include "platform/render/ui_font_atlas.h"

#include <stb_truetype.h>

#include <cmath>

#include "platform/core/file_read.h"

namespace kvx {

namespace {

const stbtt_fontinfo* as_info(const void* p) {
    return static_cast<const stbtt_fontinfo*>(p);
}

// Font files store the high byte first: 0x01 0x02 reads as 258. The caller must have checked that
// the bytes exist, and at most four fit in the result.
uint32_t big_endian(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

// stb_truetype reads every table at the offset the file gives, unchecked: a cut file (a
// download or a copy that stopped short) must be refused before it reads past the end.
bool tables_inside(const std::vector<uint8_t>& b, size_t directory) {
    if (directory + 12 > b.size()) return false;
    // The directory is a 12-byte header, with the table count at byte 4, followed by 16-byte
    // records: 10 tables need 12 + 160 = 172 bytes.
    const size_t tables = big_endian(b, directory + 4, 2);
    if (directory + 12 + 16 * tables > b.size()) return false;
    for (size_t i = 0; i < tables; ++i) {
        const size_t record = directory + 12 + 16 * i;
        // Held in 64 bits so that the sum below cannot wrap: 0xFFFFFFF0 + 0x20 would come out as
        // 0x10 in 32 bits and pass the check.
        const uint64_t start = big_endian(b, record + 8, 4);
        const uint64_t length = big_endian(b, record + 12, 4);
        if (start + length > b.size()) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<FontFace> FontFace::load(const std::string& path, std::string* error) {
    const FileBytes file = read_file_bytes(path);
    if (!file.ok()) {
        if (error) *error = "the font " + path + " " + file.reason;
        return nullptr;
    }
    std::vector<uint8_t> bytes(file.bytes.begin(), file.bytes.end());
    auto face = from_bytes(std::move(bytes), error);
    if (!face && error) *error += ": " + path;
    return face;
}

std::unique_ptr<FontFace> FontFace::from_bytes(std::vector<uint8_t> bytes, std::string* error) {
    // stb_truetype trusts the tables it reads; a truncated file must at least hold a header.
    if (bytes.size() < 12) {
        if (error) *error = "not a TrueType font";
        return nullptr;
    }
    std::unique_ptr<FontFace> face(new FontFace());
    // The bytes reach their final owner before stb sees them, because stbtt_fontinfo keeps a
    // pointer into this buffer. bytes_ must not change while the face lives.
    face->bytes_ = std::move(bytes);
    auto* info = new stbtt_fontinfo();
    // Stored before the checks below, so the destructor frees it when one of them returns early.
    face->info_ = info;
    const int offset = stbtt_GetFontOffsetForIndex(face->bytes_.data(), 0);
    // The order matters: the offset must be known to be non-negative before the cast, and the
    // tables must be inside the buffer before stbtt_InitFont reads them.
    if (offset < 0 || !tables_inside(face->bytes_, static_cast<size_t>(offset)) ||
        !stbtt_InitFont(info, face->bytes_.data(), offset)) {
        if (error) *error = "not a TrueType font";
        return nullptr;
    }
    return face;
}

FontFace::~FontFace() {
    delete static_cast<stbtt_fontinfo*>(info_);
}

bool FontFace::has_glyph(char32_t cp) const {
    return stbtt_FindGlyphIndex(as_info(info_), static_cast<int>(cp)) != 0;
}

const std::vector<char32_t>& FontAtlas::character_set() {
    static const std::vector<char32_t> set = [] {
        std::vector<char32_t> s;
        for (char32_t c = 0x20; c <= 0x7E; ++c) s.push_back(c);
        for (char32_t c = 0xA0; c <= 0x17F; ++c) s.push_back(c);  // Latin-1, Latin Extended-A
        for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
                           0x2605, 0x2713})
            s.push_back(c);
        return s;
    }();
    return set;
}

const AtlasGlyph* FontAtlas::glyph(char32_t cp) const {
    auto it = glyphs_.find(cp);
    if (it == glyphs_.end()) it = glyphs_.find(U'?');
    return it == glyphs_.end() ? nullptr : &it->second;
}

std::unique_ptr<FontAtlas> FontAtlas::bake(const FontFace& face, int pixel_size,
                                           std::string* error) {
    if (pixel_size < 1 || pixel_size > 512) {
        if (error) *error = "font pixel size out of range";
        return nullptr;
    }
    std::vector<int> points;
    for (char32_t c : character_set())
        if (face.has_glyph(c)) points.push_back(static_cast<int>(c));
    if (points.empty()) {
        if (error) *error = "the font has none of the interface's characters";
        return nullptr;
    }

    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->pixel_size_ = pixel_size;
    const auto* info = as_info(face.info());
    // The same scale that stb applies to a positive font_size when packing, so the line metrics
    // and the glyph boxes agree.
    const float scale = stbtt_ScaleForPixelHeight(info, static_cast<float>(pixel_size));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
    atlas->ascent_ = std::round(static_cast<float>(ascent) * scale);
    atlas->descent_ = std::round(static_cast<float>(descent) * scale);
    atlas->line_gap_ = std::round(static_cast<float>(gap) * scale);

    std::vector<stbtt_packedchar> packed(points.size());
    stbtt_pack_range range{};
    range.font_size = static_cast<float>(pixel_size);
    range.array_of_unicode_codepoints = points.data();
    range.num_chars = static_cast<int>(points.size());
    range.chardata_for_range = packed.data();

    // Grow the bitmap until every glyph fits.
    int w = 128, h = 128;
    // The shorter side doubles, width first: 128 x 128, 256 x 128, 256 x 256 and so on up to 4096
    // x 4096. Each try starts from a zeroed bitmap, since a failed one may have drawn some glyphs
    // already.
    for (;;) {
        atlas->pixels_.assign(static_cast<size_t>(w) * h, 0);
        stbtt_pack_context pc;
        bool ok = stbtt_PackBegin(&pc, atlas->pixels_.data(), w, h, 0, 1, nullptr) != 0;
        if (ok) {
            ok = stbtt_PackFontRanges(&pc, face.data(), 0, &range, 1) != 0;
            stbtt_PackEnd(&pc);
        }
        if (ok) break;
        if (w >= 4096 && h >= 4096) {
            if (error) *error = "the glyphs do not fit in a 4096 x 4096 atlas";
            return nullptr;
        }
        if (w <= h)
            w *= 2;
        else
            h *= 2;
    }
    // Two full rows below the packed area: bilinear sampling of the last one stays white.
    atlas->pixels_.resize(static_cast<size_t>(w) * (h + 2), 255);
    atlas->width_ = w;
    atlas->height_ = h + 2;
    for (size_t i = 0; i < points.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        // The divisor is the final height, white rows included: with h = 128, a glyph at row 65
        // gets t = 65 / 130 = 0.5. packed[i] belongs to points[i].
        const float iw = 1.0f / static_cast<float>(w), ih = 1.0f / static_cast<float>(h + 2);
        atlas->glyphs_[static_cast<char32_t>(points[i])] = {
            p.xoff,    p.yoff,    p.xoff2,   p.yoff2,    p.x0 * iw,
            p.y0 * ih, p.x1 * iw, p.y1 * ih, p.xadvance,
        };
    }
    return atlas;
}

}  // namespace kvx
