/*
 * Turns a UTF-8 string into glyph quads placed inside a box. layout_text() decodes the text,
 * splits it at newlines, and has wrap_paragraph() append each paragraph's lines to one shared
 * list. That list is cut to what the height allows, and then each line is measured, aligned and
 * walked glyph by glyph. Measuring and drawing look glyphs up in the same way, with tabs as
 * spaces, so the widths used for wrapping match what is drawn. Nothing is kept between calls.
 */
#include "platform/render/ui_text_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/ui_font_atlas.h"

namespace kvx {

namespace {

constexpr char32_t kReplacement = U'?';

bool is_space(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Advance of a code point as it will be drawn (tabs as spaces, missing glyphs as '?').
float advance_of(const FontAtlas& atlas, char32_t c) {
    // A null glyph counts as zero width here and is skipped without moving the pen in
    // layout_text(), so the two stay in step.
    const AtlasGlyph* g = atlas.glyph(c == U'\t' ? U' ' : c);
    return g ? g->advance : 0.0f;
}

float width_of(const FontAtlas& atlas, const std::u32string& s) {
    size_t end = s.size();
    while (end > 0 && is_space(s[end - 1])) --end;  // trailing spaces do not shift alignment
    float w = 0.0f;
    for (size_t i = 0; i < end; ++i) w += advance_of(atlas, s[i]);
    return w;
}

// Greedy wrapping: each round takes a run of spaces and the word after it, and puts them on the
// current line if they fit. Lines are appended to `lines`, which may already hold those of earlier
// paragraphs.
void wrap_paragraph(const FontAtlas& atlas, const std::u32string& p, float max_width, bool wrap,
                    std::vector<std::u32string>& lines) {
    // A little slack so a text sized exactly to its box does not wrap on rounding.
    const float limit = max_width + 0.01f;
    std::u32string line;
    float line_w = 0.0f;
    size_t i = 0;
    const size_t n = p.size();
    while (i < n) {
        const size_t s0 = i;
        while (i < n && is_space(p[i])) ++i;
        const size_t w0 = i;
        while (i < n && !is_space(p[i])) ++i;
        float spaces = 0.0f, word = 0.0f;
        for (size_t k = s0; k < w0; ++k) spaces += advance_of(atlas, p[k]);
        for (size_t k = w0; k < i; ++k) word += advance_of(atlas, p[k]);

        // With a limit of 100, a line at 60, a space of 5 and a word of 40 make 105, so the line
        // is closed and the word starts the next one at 0.
        if (wrap && !line.empty() && line_w + spaces + word > limit) {
            lines.push_back(std::move(line));
            line.clear();
            line_w = 0.0f;  // the spaces at a break are dropped
        } else {
            line.append(p, s0, w0 - s0);
            line_w += spaces;
        }
        if (wrap && line_w + word > limit) {
            // Wider than the box: break between letters.
            for (size_t k = w0; k < i; ++k) {
                const float a = advance_of(atlas, p[k]);
                // The empty check gives a letter wider than the box a line of its own instead of
                // pushing empty lines before it.
                if (!line.empty() && line_w + a > limit) {
                    lines.push_back(std::move(line));
                    // A moved-from string has unspecified contents, so it must be cleared before
                    // reuse.
                    line.clear();
                    line_w = 0.0f;
                }
                line.push_back(p[k]);
                line_w += a;
            }
        } else {
            line.append(p, w0, i - w0);
            line_w += word;
        }
    }
    // Runs for an empty paragraph too, so blank lines keep their height and the list is never
    // empty.
    lines.push_back(std::move(line));
}

}  // namespace

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // Smallest value that needs this sequence length; anything below it is an overlong form.
        char32_t min = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
            min = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The last byte of the sequence must lie inside the text: with 7 bytes, a three-byte
        // sequence starting at 5 would end at 7 and is refused.
        bool ok = i + static_cast<size_t>(extra) < n;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char c = s[i + static_cast<size_t>(k)];
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Steps over the lead byte only, so E2 41 gives '?' and then 'A' rather than losing
            // the letter.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

TextLayout layout_text(const FontAtlas& atlas, std::string_view utf8, const TextBox& given) {
    TextLayout out;
    // A box that is not a size (negative, endless, not a number) lays out as an empty one,
    // and a huge one as the largest we count lines in.
    auto usable = [](float v) { return std::isfinite(v) && v > 0.0f ? std::min(v, 1e7f) : 0.0f; };
    TextBox box = given;
    box.width = usable(given.width);
    box.height = usable(given.height);
    const std::u32string all = decode_utf8(utf8);
    std::vector<std::u32string> lines;
    std::u32string paragraph;
    for (char32_t c : all) {
        // Makes "\r\n" break the line once, like "\n".
        if (c == U'\r') continue;
        if (c == U'\n') {
            wrap_paragraph(atlas, paragraph, box.width, box.wrap, lines);
            paragraph.clear();
        } else {
            paragraph.push_back(c);
        }
    }
    // The text after the last newline, or the whole text when there is none.
    wrap_paragraph(atlas, paragraph, box.width, box.wrap, lines);

    const float glyph_h = atlas.ascent() - atlas.descent();
    const float lh = atlas.line_height();
    // The first line needs only the glyph height, each further one a full line height. Height 58,
    // glyphs 18 and line height 20 give 1 + 40/20 = 3 lines; the 0.001 keeps a quotient of 1.9999
    // from losing one.
    size_t fit = 1;
    if (box.height > glyph_h && lh > 0.0f)
        fit = 1 + static_cast<size_t>(std::floor((box.height - glyph_h) / lh + 0.001f));
    if (lines.size() > fit) lines.resize(fit);
    out.lines = static_cast<int>(lines.size());

    // The subtraction is unsigned and relies on there being at least one line, which
    // wrap_paragraph() and `fit` ensure.
    const float block = static_cast<float>(lines.size() - 1) * lh + glyph_h;
    // Goes negative when the one kept line is taller than the box, so it sticks out equally above
    // and below.
    const float top = box.valign == TextVAlign::Middle ? (box.height - block) * 0.5f : 0.0f;
    for (size_t li = 0; li < lines.size(); ++li) {
        const std::u32string& line = lines[li];
        const float w = width_of(atlas, line);
        float pen = 0.0f;
        if (box.align == TextAlign::Center)
            pen = (box.width - w) * 0.5f;
        else if (box.align == TextAlign::Right)
            pen = box.width - w;
        pen = std::round(pen);
        // Rounded from the exact sum for each line, so errors do not add up: ascent 15 and line
        // height 18.6 from top 0 give 15, 34 and 52.
        const float baseline = std::round(top + atlas.ascent() + static_cast<float>(li) * lh);
        for (char32_t c : line) {
            const AtlasGlyph* g = atlas.glyph(c == U'\t' ? U' ' : c);
            if (!g) continue;
            // A glyph without area, such as a space, makes no quad but still moves the pen.
            if (g->x1 > g->x0 && g->y1 > g->y0)
                out.glyphs.push_back({pen + g->x0, baseline + g->y0, pen + g->x1, baseline + g->y1,
                                      g->s0, g->t0, g->s1, g->t1});
            pen += g->advance;
        }
    }
    return out;
}

}  // namespace kvx
