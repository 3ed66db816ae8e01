/*
 * Draws the whole interface over a finished frame: first the canvases with their object trees,
 * then joysticks outside a canvas, then the immediate mode's calls, so later groups cover earlier
 * ones. draw() fills the per-frame part of State, takes a snapshot of the joysticks, and sends
 * each rectangle, sprite and glyph through one UiBatcher. Font atlases are baked on demand and
 * kept in a small cache, while textures of in-memory pictures live only as long as they are drawn
 * in each frame. Sizes and positions arrive in engine pixels and are converted by to_frame. init()
 * must succeed before anything is drawn.
 */
#include "platform/render/ui_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/file_read.h"
#include "platform/core/file_stamp.h"
#include "platform/render/textures.h"
#include "platform/render/ui_batcher.h"
#include "platform/render/ui_font_atlas.h"
#include "platform/render/ui_sprite_cache.h"
#include "platform/render/ui_text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/immediate_gui.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_motion.h"

namespace kvx {

namespace {

// Sizes above this are drawn from this atlas, scaled up (headline sizes stay sharp enough and
// the atlas stays small).
constexpr int kMaxBakedPixels = 128;
// When this many are cached, the one looked up longest ago makes room for a new weight and size.
constexpr size_t kMaxAtlases = 12;
// In the local units of an immediate call; the call's matrix and the frame scale turn it into
// pixels.
constexpr float kGuiFontSize = 14.0f;
// The same character as the UTF-8 bytes in check_mark(), so the two must change together. It must
// also be in FontAtlas::character_set(), or the atlas would show '?' instead.
constexpr char32_t kCheckMark = U'\u2713';

// What read_joysticks() found out about one stick, kept for drawing later in the frame. landed
// means something only when held is true.
struct JoystickState {
    Vec2 value{0.0f};
    bool pressed = false;
    bool held = false;
    Vec2 landed{0.0f};  // engine pixels
};

// Weighted brightness from 0 to 1 for colours in that range; the weights sum to 1, so white gives
// 1. Alpha is ignored.
float luminance(const Vec4& c) {
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

// The search starts at the parent, so an object's own Canvas does not count. A disabled Canvas
// further up does count.
bool has_canvas_ancestor(const Object& o) {
    for (const Object* p = o.parent(); p; p = p->parent())
        if (p->get<Canvas>()) return true;
    return false;
}

}  // namespace

struct UiRenderer::State {
    explicit State(std::string sprites_dir) : sprites(std::move(sprites_dir)) {}

    struct AtlasEntry {
        std::unique_ptr<FontAtlas> atlas;
        // Stays 0 until the atlas is first drawn, so an atlas used only for measuring needs no
        // upload.
        unsigned texture = 0;
        uint64_t used = 0;
    };

    UiBatcher batch;
    UiSpriteCache sprites;
    std::unique_ptr<FontFace> faces[2];  // regular, bold
    WatchedFile font_files[2];
    // The reason of the first font that failed to load in init(), quoted by the warning in draw().
    std::string font_error;
    bool font_warned = false;
    // Keyed by weight and clamped pixel size. Map entries do not move, so a pointer to one stays
    // good until that entry is evicted or drop_atlases() runs.
    std::map<std::pair<bool, int>, AtlasEntry> atlases;
    // Counts atlas lookups, not frames. The entry with the smallest stamp is therefore the least
    // recently used, even among those used in one frame.
    uint64_t tick = 0;
    int last_draw_calls = 0;

    // The frame being drawn.
    Engine* engine = nullptr;
    int width = 0;
    int height = 0;
    Vec2 to_frame{1.0f};  // engine pixels to frame pixels
    std::unordered_map<const Joystick*, JoystickState> sticks;
    // While a closing image is drawn: its subtree goes by the objects' own active flags, and
    // every rectangle under it shrinks by `scale` about `centre` (frame pixels).
    struct Closing {
        bool on = false;
        Vec2 centre{0.0f};
        float scale = 1.0f;
    } closing;
    // Textures of in-memory pictures, kept while they are drawn; the handle keeps the address.
    struct PictureEntry {
        std::shared_ptr<const GuiPicture> pixels;
        unsigned texture = 0;
        bool used = false;
    };
    std::unordered_map<const GuiPicture*, PictureEntry> pictures;

    // The members still exist while this body runs, so the batch can forget the atlas textures. A
    // current GL context is needed here.
    ~State() {
        drop_atlases();
        for (auto& [key, e] : pictures)
            if (e.texture) glDeleteTextures(1, &e.texture);
    }

    void drop_atlases() {
        for (auto& [key, e] : atlases) {
            if (!e.texture) continue;
            // forget_texture() comes before the delete: it draws any quads still waiting for the
            // texture and removes its white texel.
            batch.forget_texture(e.texture);
            glDeleteTextures(1, &e.texture);
        }
        atlases.clear();
    }

    // A font file read again when it changed: false with its line when it cannot be.
    bool reload_font(int i, bool& changed, std::vector<std::string>& problems) {
        const std::optional<FileStamp> now = font_files[i].changed();
        if (!now) return true;
        const FileBytes file = read_file_bytes(font_files[i].path);
        // Starts as the reason for a failed read; when the read succeeds but parsing fails,
        // from_bytes() replaces it.
        std::string why = file.reason;
        std::unique_ptr<FontFace> face =
            file.ok() ? FontFace::from_bytes({file.bytes.begin(), file.bytes.end()}, &why)
                      : nullptr;
        // On failure the old face and the stored stamp stay as they were, so texts go on being
        // drawn with the font already loaded.
        if (!face) {
            // A font that was missing and still is has nothing to keep or to say.
            if (faces[i] || now->exists) problems.push_back(font_files[i].path + ": " + why);
            return false;
        }
        faces[i] = std::move(face);
        font_files[i].stamp = *now;
        // Only ever set to true here, so one flag can be shared by the calls for both weights. The
        // caller must then drop the atlases, which still hold glyphs of the old font.
        changed = true;
        return true;
    }

    UiSpriteCache::Sprite picture(const std::shared_ptr<const GuiPicture>& p) {
        // Negative sizes become 0 before the cast, which would otherwise make them huge. A 64 x 64
        // picture needs 64 * 64 * 4 = 16,384 bytes; one with fewer is refused, as the upload would
        // read past its end.
        const size_t bytes = static_cast<size_t>(std::max(0, p->width)) *
                             static_cast<size_t>(std::max(0, p->height)) * 4;
        if (p->width <= 0 || p->height <= 0 || p->rgba.size() < bytes) return {};
        PictureEntry& e = pictures[p.get()];
        e.used = true;
        // Uploaded once per entry: pixels changed later in the same GuiPicture are not seen while
        // the entry lives. Holding the shared pointer stops a new picture from appearing at this
        // address and getting the old texture.
        if (!e.texture) {
            e.pixels = p;
            glGenTextures(1, &e.texture);
            glBindTexture(GL_TEXTURE_2D, e.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->width, p->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, p->rgba.data());
            set_linear_clamped_sampling();
        }
        return {e.texture, p->width, p->height};
    }
    // Pictures not drawn this frame give their textures back.
    void drop_unused_pictures() {
        // Must run after the frame's last flush, since waiting quads may name these textures. The
        // flag is cleared for the pictures that stay, so each has to be drawn again in the next
        // frame to survive it.
        for (auto it = pictures.begin(); it != pictures.end();) {
            if (it->second.used) {
                it->second.used = false;
                ++it;
                continue;
            }
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            it = pictures.erase(it);
        }
    }

    // Falls back to the other weight when the wanted one is missing; null only when neither is
    // loaded.
    const FontFace* face(bool bold) const {
        if (faces[bold ? 1 : 0]) return faces[bold ? 1 : 0].get();
        return faces[bold ? 0 : 1].get();
    }

    // Finds or bakes the atlas for a weight and size. Null means no font or a failed bake; a
    // failure is not cached, so the next lookup tries again. The pointer is borrowed: a later
    // lookup may evict the entry, so use it before asking for another.
    AtlasEntry* atlas_entry(bool bold, int px) {
        const FontFace* f = face(bold);
        if (!f) return nullptr;
        // Sizes over the limit share one atlas: 200 and 300 both become 128, and text() scales the
        // glyphs up.
        px = std::clamp(px, 1, kMaxBakedPixels);
        const auto key = std::make_pair(bold, px);
        auto it = atlases.find(key);
        if (it == atlases.end()) {
            if (atlases.size() >= kMaxAtlases) {
                auto oldest = std::min_element(
                    atlases.begin(), atlases.end(),
                    [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
                if (oldest->second.texture) {
                    // Eviction can happen in the middle of a frame, with quads from this atlas
                    // still waiting, so they are drawn before the texture goes.
                    batch.forget_texture(oldest->second.texture);
                    glDeleteTextures(1, &oldest->second.texture);
                }
                atlases.erase(oldest);
            }
            AtlasEntry e;
            std::string error;
            e.atlas = FontAtlas::bake(*f, px, &error);
            if (!e.atlas) {
                // engine is set only during draw(); a bake asked for through UiRenderer::atlas()
                // fails without a log line.
                if (engine) engine->log().warning("UiRenderer: " + error);
                return nullptr;
            }
            it = atlases.emplace(key, std::move(e)).first;
        }
        it->second.used = ++tick;
        return &it->second;
    }

    // Uploads the bitmap on first use. This may happen between quads of one batch: the binding it
    // changes does not matter, because flush() binds the batch's own texture again.
    unsigned atlas_texture(AtlasEntry& e) {
        if (e.texture) return e.texture;
        glGenTextures(1, &e.texture);
        glBindTexture(GL_TEXTURE_2D, e.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
        // WebGL 2 has no texture swizzles: white texels carrying the coverage as alpha.
        std::vector<uint8_t> rgba(e.atlas->pixels().size() * 4, 255);
        for (size_t i = 0; i < e.atlas->pixels().size(); ++i) rgba[i * 4 + 3] = e.atlas->pixels()[i];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.atlas->width(), e.atlas->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.data());
#else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, e.atlas->width(), e.atlas->height(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, e.atlas->pixels().data());
#endif
        set_linear_clamped_sampling();
        // Coverage in red; sampled as white with that alpha, so the one shader tints it.
#ifndef __EMSCRIPTEN__
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
#endif
        // From here on, plain quads drawn while this texture is current stay in its batch, so a
        // panel between two texts of the same atlas costs no extra draw call.
        batch.add_white_texel(e.texture, {e.atlas->white_s(), e.atlas->white_t()});
        return e.texture;
    }

    // Engine pixels (origin bottom-left) to frame pixels.
    Rect frame_rect(const Rect& r) const {
        // With a 1920-pixel frame over a 960-pixel engine screen, to_frame.x is 2 and x = 100
        // becomes 200.
        return {r.x * to_frame.x, r.y * to_frame.y, r.width * to_frame.x, r.height * to_frame.y};
    }

    // `map` takes a point in pixels from the box's top-left corner, y down, to frame pixels.
    template <class Map>
    void text(std::string_view utf8, bool bold, float px, Vec2 box_px, TextAlign align,
              TextVAlign valign, bool wrap, const Vec4& color, Map&& map) {
        // Written as a negated comparison so that NaN is refused as well; infinity is caught by
        // the last test.
        if (utf8.empty() || color.w <= 0.0f || !(px >= 0.5f) || !std::isfinite(px)) return;
        // Atlases exist at whole sizes only: 14.4 uses the one for 14. The cap keeps lround and
        // the cast in range; atlas_entry() clamps further.
        AtlasEntry* e = atlas_entry(bold, static_cast<int>(std::lround(std::min(px, 4096.0f))));
        if (!e) return;
        // The layout runs at atlas size and the result is scaled up: 256-pixel text uses the 128
        // atlas with up = 2, a box 600 wide is laid out as 300, and glyph positions are doubled
        // again below. Up to 128 the factor is 1.
        const float up = px > kMaxBakedPixels ? px / kMaxBakedPixels : 1.0f;
        TextBox box;
        box.width = box_px.x / up;
        box.height = box_px.y / up;
        box.align = align;
        box.valign = valign;
        box.wrap = wrap;
        const TextLayout layout = layout_text(*e->atlas, utf8, box);
        const unsigned tex = atlas_texture(*e);
        for (const PlacedGlyph& g : layout.glyphs) {
            // The layout's y points down, so y1 is the lower edge. The corners start at the
            // bottom-left as quad() expects, which is why t1 goes with the first corner and t0
            // with the third.
            const Vec2 corners[4] = {map(Vec2(g.x0, g.y1) * up), map(Vec2(g.x1, g.y1) * up),
                                     map(Vec2(g.x1, g.y0) * up), map(Vec2(g.x0, g.y0) * up)};
            batch.quad(corners, {g.s0, g.t1}, {g.s1, g.t0}, color, tex);
        }
    }

    // A text laid out in a frame-pixel rect (origin bottom-left), on whole pixels.
    void text_in_rect(std::string_view utf8, bool bold, float px, const Rect& r, TextAlign align,
                      TextVAlign valign, bool wrap, const Vec4& color) {
        // Rounding the origin keeps upright glyphs sharp: with y = 20.3 and a height of 30, the
        // top is 50.3 and becomes 50. Layout y is then subtracted from it, because frame y points
        // up.
        const float left = std::round(r.x), top = std::round(r.y + r.height);
        text(utf8, bold, px, r.size(), align, valign, wrap, color,
             [&](Vec2 p) { return Vec2(left + p.x, top - p.y); });
    }

    void sprite_or_plain(const Rect& r, std::string_view name, const Vec4& color,
                         bool preserve_aspect) {
        UiSpriteCache::Sprite s;
        if (!name.empty()) s = sprites.get(name, engine->log());
        // An empty name and a sprite that cannot be had both end here, as a plain rectangle in the
        // same colour.
        if (!s) {
            batch.rect(r.x, r.y, r.width, r.height, color);
            return;
        }
        Rect at = r;
        if (preserve_aspect && s.width > 0 && s.height > 0 && r.height > 0.0f) {
            // Fits the sprite inside the rectangle and centres it: a 200 x 100 sprite (a = 2) in a
            // 100 x 100 rectangle becomes 50 high and moves up by 25.
            const float a = static_cast<float>(s.width) / static_cast<float>(s.height);
            if (a > r.width / r.height) {
                at.height = r.width / a;
                at.y += (r.height - at.height) * 0.5f;
            } else {
                at.width = r.height * a;
                at.x += (r.width - at.width) * 0.5f;
            }
        }
        batch.rect(at.x, at.y, at.width, at.height, color, s.texture);
    }

    void check_mark(const Rect& r, const Vec4& color) {
        const float side = std::min(r.width, r.height);
        if (side <= 0.0f) return;
        const FontFace* f = face(true);
        // face(true) may return the regular font when the bold one is missing; the text call below
        // picks the same face, so the test holds for what is drawn.
        if (f && f->has_glyph(kCheckMark)) {
            const char mark[] = "\xE2\x9C\x93";
            text_in_rect(mark, true, side * 0.8f, r, TextAlign::Center, TextVAlign::Middle, false,
                         color);
            return;
        }
        // Two strokes: a short one down to the corner of the tick, a long one up from it.
        const Vec2 c = r.center();
        const float t = std::max(1.0f, side * 0.12f);
        auto stroke = [&](Vec2 a, Vec2 b) {
            const Vec2 d = b - a;
            const float len = glm::length(d);
            if (len <= 0.0f) return;
            // n is half the stroke's thickness at right angles to it, so the corners lie on both
            // sides of the line from a to b. A zero length is skipped above, as it would divide by
            // zero.
            const Vec2 n = Vec2(-d.y, d.x) / len * (t * 0.5f);
            const Vec2 corners[4] = {a - n, b - n, b + n, a + n};
            batch.quad(corners, {0, 0}, {1, 1}, color, 0);
        };
        // Offsets are fractions of the side, with y up. For a side of 100 the tick runs from (-32,
        // 2) to (-8, -25) and on to (34, 30), measured from the centre.
        const Vec2 knee = c + Vec2(-0.08f, -0.25f) * side;
        stroke(c + Vec2(-0.32f, 0.02f) * side, knee);
        stroke(knee, c + Vec2(0.34f, 0.3f) * side);
    }

    void joystick(const Joystick& j, float alpha) {
        auto it = sticks.find(&j);
        // No snapshot means the stick was not active and enabled, or did not survive, when
        // read_joysticks() ran.
        if (it == sticks.end()) return;
        const JoystickState& s = it->second;
        const Rect zone = frame_rect(j.zone_rect());
        if (zone.empty()) return;
        const float scale = std::min(to_frame.x, to_frame.y);
        // Without a handle range of its own, the stick fills its zone: 200 x 160 frame pixels give
        // a range of 80 and, below, a knob radius of 36.
        const float range = j.handle_range > 0.0f
                                ? j.handle_range * scale
                                : std::max(1.0f, 0.5f * std::min(zone.width, zone.height));
        // While a finger holds the stick, the ring sits where that finger landed, not in the
        // middle of the zone. landed is in engine pixels and has to be converted first.
        const Vec2 centre = s.held ? s.landed * to_frame : zone.center();
        const float knob = range * 0.45f;
        const Vec2 knob_at = centre + s.value * range;
        const Vec4 base_color(1.0f, 1.0f, 1.0f, 0.25f * alpha);
        const Vec4 knob_color(1.0f, 1.0f, 1.0f, (s.pressed ? 0.8f : 0.55f) * alpha);
        auto circle = [&](Vec2 at, float r, const Vec4& color, std::string_view sprite) {
            const UiSpriteCache::Sprite sp = sprites.probe(sprite);
            // The quad is square, so the ellipse comes out as a circle. A sprite brings its own
            // outline and is drawn plain.
            const UiBatcher::Shape shape{sp ? UiBatcher::Shape::Plain : UiBatcher::Shape::Ellipse,
                                         0.0f};
            // A sprite keeps its own colours and takes only the group's alpha, so the brighter
            // knob of a pressed stick shows only without a sprite.
            const Vec4 tint = sp ? Vec4(1.0f, 1.0f, 1.0f, alpha) : color;
            batch.rect(at.x - r, at.y - r, 2.0f * r, 2.0f * r, tint, sp.texture, {0, 1}, {1, 0},
                       shape);
        };
        circle(centre, range, base_color, "joystick_base");
        circle(knob_at, knob, knob_color, "joystick_knob");
    }

    Rect shrunk(Rect r) const {
        if (!closing.on || closing.scale == 1.0f) return r;
        // Scales the corner's distance from the centre: with the centre at (100, 100) and scale
        // 0.9, a 100 x 100 rectangle at (50, 50) becomes 90 x 90 at (55, 55).
        const Vec2 at = closing.centre + (r.position() - closing.centre) * closing.scale;
        return {at.x, at.y, r.width * closing.scale, r.height * closing.scale};
    }

    // Draws one object's own parts in a fixed order, each over the one before: image, text, check
    // mark, joystick. The children are left to walk().
    void element(Object& o, const RectTransform& rt, float alpha) {
        const Rect r = shrunk(frame_rect(rt.screen_rect()));
        const Button* button = o.get<Button>();
        const Toggle* toggle = o.get<Toggle>();
        const bool greyed = (button && !button->interactable) || (toggle && !toggle->interactable);
        bool tick_drawn = false;
        Vec4 under(0.0f, 0.0f, 0.0f, 1.0f);  // what the check mark sits on
        if (const Image* img = o.get<Image>()) {
            Vec4 c = img->color;
            // Pressing darkens the colour by a quarter and leaves the alpha alone.
            if (button && button->pressed) c = Vec4(Vec3(c) * 0.75f, c.w);
            if (greyed) c.w *= 0.5f;
            c.w *= alpha;
            std::string sprite = img->sprite;
            // A sprite with an "_on" variant shows the state itself, so the separate check mark is
            // left out. The variant is looked for with probe() so that the plain sprite can still
            // be used without it.
            if (toggle && toggle->is_on() && !sprite.empty() && sprites.probe(sprite + "_on")) {
                sprite += "_on";
                tick_drawn = true;
            }
            sprite_or_plain(r, sprite, c, img->preserve_aspect);
            // The image's own colour, before the pressed, greyed and alpha changes, so the check
            // mark does not switch between dark and light with them. The colours inside a sprite
            // are not considered.
            under = img->color;
        }
        if (const Text* t = o.get<Text>()) {
            const Canvas* canvas = rt.canvas();
            // Each factor scales the font size in turn: 20 units on a canvas scaled by 1.5, in a
            // frame with twice the engine's pixels, give 60. The closing factor matches what
            // shrunk() did to the rectangle; without it the text would outgrow its panel.
            const float px = t->font_size * (canvas ? canvas->scale() : 1.0f) *
                             std::min(to_frame.x, to_frame.y) * rt.total_scale().y *
                             (closing.on ? closing.scale : 1.0f);
            const TextAlign align = t->align == Text::Align::Left    ? TextAlign::Left
                                    : t->align == Text::Align::Right ? TextAlign::Right
                                                                     : TextAlign::Center;
            Vec4 c = t->color;
            c.w *= alpha;
            text_in_rect(t->text, t->bold, px, r, align, TextVAlign::Middle, t->wrap, c);
        }
        if (toggle && toggle->is_on() && !tick_drawn) {
            // A light, visible background gets a dark mark, anything else a white one. Without an
            // image, under is still opaque black, so the mark is white.
            Vec4 c = luminance(under) > 0.5f && under.w > 0.0f ? Vec4(0.1f, 0.1f, 0.1f, 1.0f)
                                                               : Vec4(1.0f);
            c.w *= alpha * (greyed ? 0.5f : 1.0f);
            check_mark(r, c);
        }
        if (const Joystick* j = o.get<Joystick>(); j && j->is_enabled()) joystick(*j, alpha);
    }

    // Draws a subtree depth first: an object before its children, and children in list order, so
    // later ones lie on top. alpha is the product of the groups above.
    void walk(Object& o, float alpha, bool root) {
        if (!o.alive()) return;
        // Beneath a closing panel nothing is active in the hierarchy any more, because the panel
        // itself is off, so each object's own flag decides. A hidden object met while one is
        // closing starts no second transition.
        if (!(closing.on ? o.active_self() : o.active_in_hierarchy())) {
            if (!closing.on) closing_image(o, alpha);
            return;
        }
        // A disabled nested canvas hides everything under it. canvases() has already made this
        // check for the root.
        if (!root)
            if (const Canvas* nested = o.get<Canvas>(); nested && !nested->is_enabled()) return;
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25. A value that is not finite counts as
        // 1, so it cannot spread to the objects below.
        if (const CanvasGroup* g = o.get<CanvasGroup>())
            alpha *= std::isfinite(g->alpha) ? clamp01(g->alpha) : 1.0f;
        if (alpha <= 0.0f) return;
        if (const RectTransform* rt = o.get<RectTransform>()) element(o, *rt, alpha);
        for (Object* child : o.children()) walk(*child, alpha, false);
    }

    // A panel hidden a moment ago that goes with a transition: drawn where it was, fading and
    // shrinking. A stretched one (a dimmed backdrop) keeps covering what it covered while what
    // it holds shrinks towards its middle.
    void closing_image(Object& o, float alpha) {
        const UiAppear* appear = o.get<UiAppear>();
        const RectTransform* rt = o.get<RectTransform>();
        if (!appear || !rt) return;
        const std::optional<UiAppear::Look> look = appear->leaving();
        // No look means that no transition is running. The negated comparison also refuses a NaN
        // alpha.
        if (!look || !(look->alpha > 0.0f)) return;
        alpha *= look->alpha;
        if (const CanvasGroup* g = o.get<CanvasGroup>())
            alpha *= std::isfinite(g->alpha) ? clamp01(g->alpha) : 1.0f;
        // Measured before closing is set, so this is the panel's full rectangle and its centre is
        // the point everything shrinks towards.
        const Rect r = frame_rect(rt->screen_rect());
        // Differing anchors mark a stretched panel, which is drawn itself at scale 1. The line
        // after element() then sets the real scale for the children.
        closing = {true, r.center(), rt->anchor_min != rt->anchor_max ? 1.0f : look->scale};
        element(o, *rt, alpha);
        closing.scale = look->scale;
        for (Object* child : o.children()) walk(*child, alpha, false);
        // Without this reset, the rest of the tree would be drawn as part of the closing panel: by
        // its own active flags and shrunk.
        closing = {};
    }

    // Joysticks are read before drawing: bringing one up to date may run its bindings, which
    // must not happen while the object lists are being walked.
    void read_joysticks() {
        sticks.clear();
        // The sticks are collected first and read in a second loop, through references that notice
        // when a stick is gone, since one stick's bindings may remove another.
        std::vector<Ref<Joystick>> all;
        for (const auto& o : engine->objects())
            if (o->alive() && o->active_in_hierarchy())
                for (Joystick* j : o->get_all<Joystick>())
                    if (j->is_active_and_enabled()) all.push_back(engine->ref(*j));
        for (const Ref<Joystick>& ref : all) {
            Joystick* j = ref.get();
            if (!j) continue;
            JoystickState s;
            s.value = j->value();
            s.pressed = j->pressed();
            if (auto id = j->touch_id())
                if (const Touch* t = engine->input().find_touch(*id)) {
                    // Set only when the touch is still known to the input; otherwise the ring
                    // stays in the middle of the zone.
                    s.held = true;
                    s.landed = t->start_position;
                }
            // Checked again because reading the value may have run bindings that destroyed this
            // very stick; its address must not become a key.
            if (ref) sticks[j] = s;
        }
    }

    void canvases() {
        std::vector<std::pair<Canvas*, size_t>> roots;
        const auto& objects = engine->objects();
        for (size_t i = 0; i < objects.size(); ++i) {
            Object& o = *objects[i];
            // Only topmost canvases become roots. A nested one is reached through its parent's
            // walk() and would otherwise be drawn twice.
            if (!o.alive() || !o.active_in_hierarchy() || has_canvas_ancestor(o)) continue;
            if (Canvas* c = o.get<Canvas>(); c && c->is_active_and_enabled())
                roots.emplace_back(c, i);
        }
        // Lower orders are drawn first and end up underneath. The stable sort keeps object order
        // among equals: 5, 0, 5 becomes 0, first 5, second 5.
        std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
            return a.first->sort_order < b.first->sort_order;
        });
        for (const auto& [c, i] : roots) walk(c->object(), 1.0f, true);

        // Sticks with no canvas above or on them are drawn last, over every canvas. The others
        // were drawn by walk() through element().
        for (const auto& o : objects) {
            if (!o->alive() || !o->active_in_hierarchy() || has_canvas_ancestor(*o) ||
                o->get<Canvas>())
                continue;
            if (const Joystick* j = o->get<Joystick>(); j && j->is_enabled()) joystick(*j, 1.0f);
        }
    }

    // Plays back the recorded calls in order, so a later call covers an earlier one. Each call
    // brings its own matrix, which can turn and scale it.
    void immediate(const ImmediateGui& gui) {
        for (const ImmediateGui::Call& call : gui.calls()) {
            const Mat4& m = call.matrix;
            // Interface pixels are the engine's screen pixels, origin top-left.
            auto to_frame_point = [&](Vec2 local) {
                const Vec2 g = transform_point(m, local);
                // Flips y to the frame's bottom-left origin: in a frame 1080 high with to_frame.y
                // = 2, y = 100 becomes 1080 - 200 = 880.
                return Vec2(g.x * to_frame.x, static_cast<float>(height) - g.y * to_frame.y);
            };
            const Rect& r = call.rect;
            // Empty and negative rectangles are skipped, and NaN sizes too, thanks to the
            // negation.
            if (!(r.width > 0.0f && r.height > 0.0f)) continue;
            // Pixels per local unit, for the text's pixel size.
            const float det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
            // The square root of the area scale, so turning does not affect it: a uniform matrix
            // scale of 2 with to_frame of 1.5 gives sqrt(4 * 2.25) = 3, and text of 14 units is
            // drawn at 42 pixels. The absolute value covers mirrored matrices.
            const float scale = std::sqrt(std::abs(det) * to_frame.x * to_frame.y);
            auto quad = [&](const Rect& q, Vec2 uv0, Vec2 uv1, const Vec4& color, unsigned tex,
                            UiBatcher::Shape shape) {
                // Bottom-left as drawn upright is (x, y + h) in y-down local units.
                const Vec2 corners[4] = {to_frame_point({q.x, q.y + q.height}),
                                         to_frame_point({q.x + q.width, q.y + q.height}),
                                         to_frame_point({q.x + q.width, q.y}),
                                         to_frame_point({q.x, q.y})};
                // The size stays in local units, so corner radii turn and scale along with the
                // quad.
                batch.quad(corners, uv0, uv1, color, tex, shape, q.size());
            };
            auto local_text = [&](TextAlign align, TextVAlign valign, bool wrap) {
                // A matrix that flattens the call gives scale 0, and the mapping below divides by
                // it.
                if (!(scale > 0.0f) || !std::isfinite(scale)) return;
                // The layout works in pixels and each point is divided back into local units
                // before the matrix applies: at scale 3, a 100 x 20 box is laid out as 300 x 60,
                // and a point 30 pixels in is 10 units in. That way the text follows the matrix.
                text(call.content, false, kGuiFontSize * scale, r.size() * scale, align, valign,
                     wrap, call.color,
                     [&](Vec2 p) { return to_frame_point(r.position() + p / scale); });
            };
            switch (call.kind) {
                case ImmediateGui::Kind::Texture: {
                    if (call.content.empty() && !call.pixels) {  // a plain rectangle of the tint
                        quad(r, {0, 1}, {1, 0}, call.color, 0, {});
                        break;
                    }
                    // In-memory pixels win over a name when a call has both.
                    const UiSpriteCache::Sprite s = call.pixels
                                                        ? picture(call.pixels)
                                                        : sprites.get(call.content, engine->log());
                    Rect q = r;
                    Vec2 uv0(0.0f, 1.0f), uv1(1.0f, 0.0f);
                    if (s && s.width > 0 && s.height > 0) {
                        const float a = static_cast<float>(s.width) / static_cast<float>(s.height);
                        const float ra = r.width / r.height;
                        // Fitting shrinks the quad, cropping narrows the uvs, and any other mode
                        // stretches the picture over the whole rectangle.
                        if (call.scale_mode == ImmediateGui::ScaleMode::ScaleToFit) {
                            if (a > ra) {
                                q.height = r.width / a;
                                q.y += (r.height - q.height) * 0.5f;
                            } else {
                                q.width = r.height * a;
                                q.x += (r.width - q.width) * 0.5f;
                            }
                        } else if (call.scale_mode == ImmediateGui::ScaleMode::ScaleAndCrop) {
                            if (a > ra) {
                                // For a 2:1 picture in a square, f = 0.5, so u runs from 0.25 to
                                // 0.75 and the middle half fills the rectangle.
                                const float f = ra / a;
                                uv0.x = (1.0f - f) * 0.5f;
                                uv1.x = 1.0f - uv0.x;
                            } else {
                                const float f = a / ra;
                                // uv1 is the top corner and v is 0 at the top, so uv1.y takes the
                                // small value: for a square picture in a 2:1 rectangle, v runs
                                // from 0.25 at the top to 0.75 at the bottom.
                                uv1.y = (1.0f - f) * 0.5f;
                                uv0.y = 1.0f - uv1.y;
                            }
                        }
                    }
                    quad(q, uv0, uv1, call.color, s.texture, {});
                    break;
                }
                case ImmediateGui::Kind::Box:
                case ImmediateGui::Kind::Button: {
                    const bool is_button = call.kind == ImmediateGui::Kind::Button;
                    const Vec4 panel = is_button ? Vec4(0.24f, 0.24f, 0.26f, 0.9f)
                                                 : Vec4(0.08f, 0.08f, 0.09f, 0.75f);
                    // The call's colour tints the panel component by component, alpha included,
                    // and is used as it is for the text.
                    quad(r, {0, 1}, {1, 0}, panel * call.color, 0,
                         {UiBatcher::Shape::Rounded, 4.0f});
                    local_text(TextAlign::Center, TextVAlign::Middle, true);
                    break;
                }
                case ImmediateGui::Kind::Label:
                    if (call.style == "centred")
                        local_text(TextAlign::Center, TextVAlign::Middle, true);
                    else
                        local_text(TextAlign::Left, TextVAlign::Top, true);
                    break;
            }
        }
    }
};

UiRenderer::UiRenderer(std::string sprites_dir, std::string fonts_dir)
    : sprites_dir_(std::move(sprites_dir)), fonts_dir_(std::move(fonts_dir)) {}
UiRenderer::~UiRenderer() = default;

// The new state is built on the side and stored only at the end, so a shader that fails to build
// leaves state_ as it was. A missing font is no failure: the interface still works without texts,
// and draw() gives the warning.
bool UiRenderer::init(std::string* error) {
    auto state = std::make_unique<State>(sprites_dir_);
    if (!state->batch.init(error)) return false;
    const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int i = 0; i < 2; ++i) {
        std::string why;
        state->font_files[i] = WatchedFile(fonts_dir_ + "/" + files[i]);
        state->faces[i] = FontFace::load(state->font_files[i].path, &why);
        if (!state->faces[i] && state->font_error.empty()) state->font_error = why;
    }
    state_ = std::move(state);
    return true;
}

// Works outside draw() too, for measuring text. The atlas is borrowed from the cache: a later
// lookup, a draw or a font reload may free it. Sizes are clamped, so check pixel_size() on the
// result.
const FontAtlas* UiRenderer::atlas(bool bold, int pixel_size) {
    if (!state_) return nullptr;
    State::AtlasEntry* e = state_->atlas_entry(bold, pixel_size);
    return e ? e->atlas.get() : nullptr;
}

std::vector<std::string> UiRenderer::reload_changed() {
    if (!state_) return {};
    State& s = *state_;
    std::vector<std::string> problems = s.sprites.reload_changed();
    bool changed = false;
    // The result is not needed here, as failures are already added to problems.
    for (int i = 0; i < 2; ++i) s.reload_font(i, changed, problems);
    // The atlases of both weights go, even if one file changed, because either face may have stood
    // in for the other. A later failure to find a font may be reported again.
    if (changed) {
        s.drop_atlases();
        s.font_warned = false;
    }
    return problems;
}

int UiRenderer::last_draw_calls() const {
    return state_ ? state_->last_draw_calls : 0;
}

void UiRenderer::draw(Engine& engine, const ImmediateGui& gui, int width, int height) {
    if (!state_ || width <= 0 || height <= 0) return;
    State& s = *state_;
    s.engine = &engine;
    s.width = width;
    s.height = height;
    // Dividing by at least 1 keeps the factors finite when the engine has no screen size yet.
    s.to_frame = {
        static_cast<float>(width) / static_cast<float>(std::max(1, engine.screen_width)),
        static_cast<float>(height) / static_cast<float>(std::max(1, engine.screen_height))};
    if (!s.faces[0] && !s.faces[1] && !s.font_warned) {
        s.font_warned = true;
        engine.log().warning("UiRenderer: no interface font (" + s.font_error +
                             "), texts are not drawn");
    }

    // These are the five switches begin() changes, read beforehand so they can be put back at the
    // end. The viewport and the blend function are not among them.
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    const GLboolean stencil = glIsEnabled(GL_STENCIL_TEST);

    // Comes before begin() and any walk, because bindings run here may change objects that the
    // rest of the frame relies on.
    s.read_joysticks();
    s.batch.begin(width, height);
    s.canvases();
    s.immediate(gui);
    // The last batch must be drawn before the pictures' textures are released and before the draw
    // calls are counted.
    s.batch.flush();
    s.drop_unused_pictures();
    s.last_draw_calls = s.batch.draw_calls();
    // The keys are plain pointers to sticks that may not outlive the frame, so they are not kept.
    // Clearing engine does the same for the log.
    s.sticks.clear();
    s.engine = nullptr;

    auto restore = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    restore(GL_DEPTH_TEST, depth);
    restore(GL_CULL_FACE, cull);
    restore(GL_BLEND, blend);
    restore(GL_SCISSOR_TEST, scissor);
    restore(GL_STENCIL_TEST, stencil);
    glUseProgram(0);
}

}  // namespace kvx
