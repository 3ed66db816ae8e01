// Every panel's texts in all four languages on 16:9, 19.5:9 and 4:3 screens: each text fits its
// box (no line left out, no word broken) and its letters are covered by no element it does not
// belong to (a frame's edge, an icon, a toggle's knob, a panel drawn over it).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game_app.h"
#include "platform/render/ui_font_atlas.h"
#include "platform/render/ui_text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/swipe_input.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "support/memory_app.h"
#include "ui_layout_fixture.h"

using namespace ui_layout_test;

namespace {

struct Screen {
    const char* name;
    int width;
    int height;
};
struct Language {
    const char* name;
    keys::Flag flag;
};
struct Case {
    Screen screen;
    Language language;
};

// Atlases baked on demand, one per face and pixel size.
class Fonts {
public:
    const kvx::FontAtlas* atlas(bool bold, float size) {
        const int px = std::max(1, static_cast<int>(size + 0.5f));
        auto& slot = atlases_[{bold, px}];
        if (!slot) {
            std::string error;
            if (!faces_[bold])
                faces_[bold] = kvx::FontFace::load(
                    assets(bold ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf"), &error);
            if (!faces_[bold]) return nullptr;
            slot = kvx::FontAtlas::bake(*faces_[bold], px, &error);
        }
        return slot.get();
    }

private:
    std::unique_ptr<kvx::FontFace> faces_[2];
    std::map<std::pair<bool, int>, std::unique_ptr<kvx::FontAtlas>> atlases_;
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

kvx::TextAlign align_of(const kvx::Text& t) {
    return t.align == kvx::Text::Align::Left    ? kvx::TextAlign::Left
           : t.align == kvx::Text::Align::Right ? kvx::TextAlign::Right
                                                : kvx::TextAlign::Center;
}

// One thing drawn on the interface, in canvas units (y up), in drawing order.
struct Drawn {
    kvx::Object* object;
    kvx::Rect box;
    int order;
    std::string what;
};

bool contains(const kvx::Rect& outer, const kvx::Rect& inner) {
    constexpr float e = 0.5f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e &&
           inner.x + inner.width <= outer.x + outer.width + e &&
           inner.y + inner.height <= outer.y + outer.height + e;
}

bool is_ancestor(const kvx::Object& a, const kvx::Object& o) {
    for (const kvx::Object* p = o.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

// What the canvas draws: pictures and plain rectangles that show, texts that say something, and
// each toggle's knob (at the end its state puts it).
std::vector<Drawn> drawn_elements(kvx::Object& canvas) {
    std::vector<Drawn> out;
    int order = 0;
    walk(canvas, true, [&](kvx::Object& o) {
        const auto* rt = o.get<kvx::RectTransform>();
        if (!rt || &o == &canvas) return;
        const kvx::Rect r = rt->canvas_rect();
        if (const kvx::Image* img = o.get<kvx::Image>(); img && img->color.w > 0.02f)
            out.push_back({&o, r, order++, "picture"});
        if (const kvx::Toggle* t = o.get<kvx::Toggle>(); t && o.get<kvx::Image>()) {
            const float side = std::min(r.width, r.height);
            const float x = t->is_on() ? r.x + r.width - side : r.x;
            out.push_back({&o, {x, r.y, side, side}, order++, "knob"});
        }
    });
    return out;
}

struct Laid {
    bool fits = true;
    std::string why;
    kvx::Rect ink{};
    bool any = false;
};

// The text laid out as the renderer lays it out, in canvas units.
Laid lay_out(const kvx::Text& t, const kvx::Rect& box) {
    Laid out;
    const kvx::FontAtlas* atlas = fonts().atlas(t.bold, t.font_size);
    if (!atlas) {
        out.fits = false;
        out.why = "no font";
        return out;
    }
    kvx::TextBox tb{box.width, box.height, align_of(t), kvx::TextVAlign::Middle, t.wrap};
    const kvx::TextLayout shown = kvx::layout_text(*atlas, t.text, tb);
    kvx::TextBox tall = tb;
    tall.height = 100000.0f;
    const kvx::TextLayout whole = kvx::layout_text(*atlas, t.text, tall);
    if (shown.glyphs.size() < whole.glyphs.size()) {
        out.fits = false;
        out.why = "lines left out";
    }
    // Each word (or the whole line, unwrapped) within the width.
    std::istringstream words(t.text);
    std::string word;
    auto width_of = [&](const std::string& s) {
        float w = 0.0f;
        for (char32_t cp : kvx::decode_utf8(s))
            if (const kvx::AtlasGlyph* g = atlas->glyph(cp)) w += g->advance;
        return w;
    };
    if (!t.wrap) {
        if (width_of(t.text) > box.width + 0.5f) {
            out.fits = false;
            out.why = "wider than its box";
        }
    } else {
        while (words >> word)
            if (width_of(word) > box.width + 0.5f) {
                out.fits = false;
                out.why = "\"" + word + "\" is wider than its box";
            }
    }
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const kvx::PlacedGlyph& g : shown.glyphs) {
        if (g.x1 <= g.x0 || g.y1 <= g.y0) continue;  // spaces
        x0 = std::min(x0, g.x0);
        y0 = std::min(y0, g.y0);
        x1 = std::max(x1, g.x1);
        y1 = std::max(y1, g.y1);
        out.any = true;
    }
    if (out.any)  // from the box's top-left, y down, to canvas units, y up
        out.ink = {box.x + x0, box.y + box.height - y1, x1 - x0, y1 - y0};
    return out;
}

bool overlaps_strictly(const kvx::Rect& a, const kvx::Rect& b) {
    constexpr float e = 1.0f;  // a touch at the edge is no overlap
    return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height &&
           b.y + e < a.y + a.height;
}

// Texts under `front` (the whole canvas when it is the canvas): each fits, and no element that
// is not its own (itself, an ancestor, or a backdrop behind it that holds all of it) covers its
// letters. Elements behind a modal front panel are hidden by it and left out.
void expect_texts_clear(kvx::Object& canvas, kvx::Object& front) {
    const std::vector<Drawn> all = drawn_elements(canvas);
    int front_order = 0;
    for (const Drawn& d : all)
        if (d.object == &front || is_ancestor(front, *d.object)) {
            front_order = d.order;
            break;
        }
    const bool modal = &front != &canvas && front.get<kvx::Button>();
    int texts = 0;
    walk(front, true, [&](kvx::Object& o) {
        const kvx::Text* t = o.get<kvx::Text>();
        const auto* rt = o.get<kvx::RectTransform>();
        if (!t || !rt || t->text.empty() || t->font_size <= 0.0f) return;
        ++texts;
        const kvx::Rect box = rt->canvas_rect();
        const Laid laid = lay_out(*t, box);
        EXPECT_TRUE(laid.fits) << o.name() << " \"" << t->text << "\": " << laid.why;
        if (!laid.any) return;
        int own_order = -1;
        for (const Drawn& d : all)
            if (d.object == &o) own_order = d.order;
        for (const Drawn& d : all) {
            if ((d.object == &o && d.what != "knob") || is_ancestor(*d.object, o)) continue;
            if (modal && d.order < front_order) continue;
            if (!overlaps_strictly(d.box, laid.ink)) continue;
            const bool behind = d.order < own_order || own_order < 0;
            if (behind && d.what == "picture" && contains(d.box, laid.ink)) continue;
            ADD_FAILURE() << "the " << d.what << " of " << d.object->name() << " covers "
                          << o.name() << " \"" << t->text << "\"";
        }
        // Another text's letters over these.
        walk(canvas, true, [&](kvx::Object& other) {
            const kvx::Text* u = other.get<kvx::Text>();
            const auto* urt = other.get<kvx::RectTransform>();
            if (&other == &o || !u || !urt || u->text.empty() || u->font_size <= 0.0f) return;
            if (is_ancestor(other, o) || is_ancestor(o, other)) return;
            if (modal && !is_ancestor(front, other) && &other != &front) return;
            const Laid them = lay_out(*u, urt->canvas_rect());
            if (them.any && overlaps_strictly(them.ink, laid.ink) &&
                std::less<const kvx::Object*>{}(&other, &o))
                ADD_FAILURE() << other.name() << " \"" << u->text << "\" runs into " << o.name()
                              << " \"" << t->text << "\"";
        });
    });
    EXPECT_GT(texts, 0) << front.name() << " shows no text";
}

// A modal panel that draws no backdrop of its own lets what is behind it show: no picture from
// there may sit under one of its buttons (a mascot under a back button), short of one that holds
// the whole button (the screen's background).
void expect_buttons_clear(kvx::Object& canvas, kvx::Object& front) {
    if (&front == &canvas || !front.get<kvx::Button>() || front.get<kvx::Image>()) return;
    const std::vector<Drawn> all = drawn_elements(canvas);
    walk(front, true, [&](kvx::Object& o) {
        const auto* rt = o.get<kvx::RectTransform>();
        if (&o == &front || !rt || !o.get<kvx::Button>() || !o.get<kvx::Image>()) return;
        const kvx::Rect box = rt->canvas_rect();
        for (const Drawn& d : all) {
            if (d.object == &front || is_ancestor(front, *d.object) ||
                is_ancestor(*d.object, front))
                continue;
            if (d.what == "picture" && overlaps_strictly(d.box, box) && !contains(d.box, box))
                ADD_FAILURE() << "the picture of " << d.object->name() << " shows under "
                              << o.name();
        }
    });
}

bool has_sprite(const kvx::Object& o, std::string_view sprite) {
    const kvx::Image* img = o.get<kvx::Image>();
    return img && img->sprite == sprite;
}

// The inside of a window picture: the frame takes 14 of the picture's 320 columns and 16 of
// its 240 rows on each side (tools/make_sprites.py).
kvx::Rect inner(const kvx::Rect& r) {
    const float dx = r.width * 14.0f / 320.0f;
    const float dy = r.height * 16.0f / 240.0f;
    return {r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy};
}

// Everything a window holds stays off its frame (the close button alone sits on its corner).
void expect_inside_windows(kvx::Object& front) {
    walk(front, true, [&](kvx::Object& w) {
        if (!has_sprite(w, "ui_panel")) return;
        const bool backdrop = w.name().size() > 7 && w.name().ends_with("_Window") && w.parent();
        kvx::Object& holder = backdrop ? *w.parent() : w;
        const kvx::Rect frame = w.get<kvx::RectTransform>()->canvas_rect();
        const kvx::Rect room = inner(frame);
        walk(holder, true, [&](kvx::Object& o) {
            const auto* rt = o.get<kvx::RectTransform>();
            if (&o == &w || &o == &holder || !rt || has_sprite(o, "ui_icon_close")) return;
            kvx::Rect box;
            if (const kvx::Text* t = o.get<kvx::Text>();
                t && !t->text.empty() && !o.get<kvx::Image>()) {
                const Laid laid = lay_out(*t, rt->canvas_rect());
                if (!laid.any) return;
                box = laid.ink;
            } else if (o.get<kvx::Image>()) {
                box = rt->canvas_rect();
            } else {
                return;
            }
            if (overlaps_strictly(box, frame) && !contains(room, box))
                ADD_FAILURE() << o.name() << " runs onto the frame of " << w.name();
        });
    });
}

// How to bring each panel up: a button to click, "!Operation" on the hub, "+object" to show,
// "-object" to hide, "~N" to settle the carousel on page N, "=S" to play on S seconds.
struct Panel {
    int scene;  // 0 the menu, else the level
    const char* front;
    std::vector<std::string> steps;
    bool first_play = false;  // the tutorial not done yet
};

const std::vector<Panel> kPanels{
    {0, "Canvas", {}},
    {0, "LevelChoose_Season1", {"Button_Menu_Play"}},
    {0, "GUI_Menu_Characters", {"Button_Menu_Characters"}},
    {0, "GUI_Menu_Characters", {"Button_Menu_Characters", "~1"}},  // a video's page
    {0, "GUI_Menu_Characters", {"Button_Menu_Characters", "~2"}},  // a price's page
    {0, "GUI_Menu_EarnCoins", {"Button_Menu_Characters", "Button_EarnCoins"}},
    {0, "GUI_Menu_LackCoins", {"Button_Menu_Characters", "!Open_LackCoins_GUI"}},
    {0, "GUI_Menu_Settings", {"Button_Menu_Settings"}},
    {0, "GUI_Menu_Settings_Credits", {"Button_Menu_Settings", "Button_Settings_Credits"}},
    {0, "GUI_Menu_Settings_PP", {"Button_Menu_Settings", "Button_Settings_PP"}},
    {0, "GUI_Menu_Settings_Languages", {"Button_Menu_Settings", "Button_Settings_Languages"}},
    {0, "GUI_GDPR_ppPanel", {"Button_Menu_Settings", "Button_Settings_Privacy"}},
    {0, "GUI_Menu_SignOut", {"Button_Menu_Settings", "!Open_SignOutGP_GUI"}},
    {0, "GUI_Menu_QuitGame", {"!Open_QuitGame_GUI"}},
    {0, "GUI_Menu_NoInternet", {"!Open_NoInternet_GUI"}},
    {0, "GUI_Congratulations", {"!Open_Congratulations"}},
    {0, "GUI_GDPR_Panel", {"!Open_GDPR_Panel"}},
    {0, "PopupMenu_DailyReward", {"+PopupMenu_DailyReward"}},
    {2, "Canvas", {}},
    {2, "exit_gui", {"+exit_gui"}},
    {2, "gui_zeropoints", {"+gui_zeropoints"}},
    {2, "Popup_EndLab", {"-onscreenGui", "+Popup_EndLab"}},
    {2, "popup_1000gold", {"-onscreenGui", "+popup_1000gold"}},
    {2, "GUI_Menu_NoInternet", {"+GUI_Menu_NoInternet"}},
    // The tutorial's first hint as the helicopter lands, under the place name being typed.
    {1, "Canvas", {"=16"}, true},
};

class TextLayout : public ::testing::TestWithParam<Case> {};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.screen.name << " " << c.language.name;
}

}  // namespace

TEST_P(TextLayout, EveryPanelsTextsFitAndNothingCoversThem) {
    const Case& c = GetParam();
    for (const Panel& p : kPanels) {
        SCOPED_TRACE(std::string(p.scene ? "level: " : "menu: ") + p.front);
        kvx3::GameApp app(test_support::memory_options(c.screen.width, c.screen.height));
        progress::set_flag(app.store(), keys::GDPR_Accept);
        if (!p.first_play) progress::set_flag(app.store(), keys::Tutorial_Done);
        progress::set_one_of(app.store(), keys::LanguageGroup, c.language.flag);
        app.start();
        app.seconds(4.5);
        kvx::Engine& en = app.engine();
        if (p.scene) {
            ASSERT_TRUE(en.load_now(p.scene));
            app.seconds(1.0);
        }
        for (const std::string& s : p.steps) {
            if (s[0] == '=') {
                app.seconds(std::stod(s.substr(1)));
                continue;
            }
            if (s[0] == '~') {
                kvx::Behaviour* carousel = en.find_behaviour("ImageDisplayXYVertical");
                ASSERT_NE(carousel, nullptr);
                kvx::SwipeInput* swipe = kvx::find_swipe_input(carousel->object());
                ASSERT_TRUE(swipe && swipe->set_page(std::stoi(s.substr(1))));
                app.seconds(1.1);
                continue;
            }
            const std::string name = s[0] == '!' || s[0] == '+' || s[0] == '-' ? s.substr(1) : s;
            kvx::Object* o = en.find_object(name);
            if (s[0] == '!') {
                ASSERT_TRUE(en.send_message(*en.find_object("GUI_Controller"), name)) << s;
            } else {
                ASSERT_NE(o, nullptr) << s;
                if (s[0] == '+' || s[0] == '-')
                    o->set_active(s[0] == '+');
                else
                    ASSERT_TRUE(o->get<kvx::Button>() && o->get<kvx::Button>()->click()) << s;
            }
            app.seconds(1.1);  // past the fade-in (the end panel's waits for the exit's camera)
        }
        kvx::Object* front = en.find_object(p.front);
        ASSERT_NE(front, nullptr);
        ASSERT_TRUE(front->active_in_hierarchy());
        expect_texts_clear(*en.find_object("Canvas"), *front);
        expect_buttons_clear(*en.find_object("Canvas"), *front);
        expect_inside_windows(*front);
        en.shutdown();
    }
}

namespace {

std::vector<Case> cases() {
    const Screen screens[] = {{"16x9", 1280, 720}, {"19_5x9", 1560, 720}, {"4x3", 960, 720}};
    const Language languages[] = {{"English", keys::Language_English},
                                  {"Polish", keys::Language_Polish},
                                  {"Spanish", keys::Language_Spanish},
                                  {"Portuguese", keys::Language_Portuguese}};
    std::vector<Case> out;
    for (const Screen& s : screens)
        for (const Language& l : languages) out.push_back({s, l});
    return out;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Screens, TextLayout, ::testing::ValuesIn(cases()), [](const auto& info) {
    return std::string(info.param.screen.name) + "_" + info.param.language.name;
});
