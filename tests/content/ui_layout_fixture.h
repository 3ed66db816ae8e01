#pragma once

// Looking at a built interface the way a finger does: which control a touch at a point reaches,
// the screen rectangles of the controls, and the texts and pictures the scene names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace ui_layout_test {

inline bool is_control(const kvx::Object& o) {
    if (const kvx::Button* b = o.get<kvx::Button>()) return b->usable();
    if (const kvx::Toggle* t = o.get<kvx::Toggle>()) return t->interactable;
    return false;
}

// Pre-order over every object under `root`; `active_only` skips hidden subtrees.
inline void walk(kvx::Object& root, bool active_only, const std::function<void(kvx::Object&)>& fn) {
    if (!root.alive() || (active_only && !root.active_in_hierarchy())) return;
    fn(root);
    for (size_t i = 0; i < root.children().size(); ++i) walk(*root.children()[i], active_only, fn);
}

inline std::vector<kvx::Object*> active_controls(kvx::Object& canvas) {
    std::vector<kvx::Object*> out;
    walk(canvas, true, [&](kvx::Object& o) {
        if (is_control(o)) out.push_back(&o);
    });
    return out;
}

// What a finger landing at `p` (screen pixels, origin bottom-left) presses: a stick that takes
// it, else the last control in drawing order whose rectangle holds it, as the canvas routes it.
inline kvx::Object* hit(kvx::Object& canvas, kvx::Vec2 p) {
    kvx::Object* found = nullptr;
    walk(canvas, true, [&](kvx::Object& o) {
        if (const kvx::Joystick* j = o.get<kvx::Joystick>(); j && j->zone_rect().contains(p))
            if (!found || !found->get<kvx::Joystick>()) found = &o;
    });
    if (found) return found;
    walk(canvas, true, [&](kvx::Object& o) {
        const auto* rt = o.get<kvx::RectTransform>();
        if (rt && is_control(o) && rt->contains_screen_point(p)) found = &o;
    });
    return found;
}

inline bool overlaps(const kvx::Rect& a, const kvx::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

inline bool is_under(const kvx::Object& o, const kvx::Object& root) {
    for (const kvx::Object* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// Every control of the front panel is reachable at its centre, lies on the screen, is at least
// 80 x 80 canvas units and overlaps no other control of that panel.
inline void expect_front_panel_usable(kvx::Engine& e, kvx::Object& canvas, kvx::Object& panel) {
    const float w = static_cast<float>(e.screen_width);
    const float h = static_cast<float>(e.screen_height);
    std::vector<kvx::Object*> front;
    for (kvx::Object* o : active_controls(canvas)) {
        const auto* rt = o->get<kvx::RectTransform>();
        ASSERT_NE(rt, nullptr) << o->name() << " has no RectTransform";
        const kvx::Rect r = rt->screen_rect();
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= w + 0.5f &&
                    r.y + r.height <= h + 0.5f)
            << o->name() << " leaves the " << w << " x " << h << " screen";
        if (!is_under(*o, panel) || o == &panel) continue;
        const kvx::Rect c = rt->canvas_rect();
        EXPECT_GE(c.width, 80.0f) << o->name();
        EXPECT_GE(c.height, 80.0f) << o->name();
        EXPECT_EQ(hit(canvas, r.center()), o)
            << o->name() << " is covered by "
            << (hit(canvas, r.center()) ? hit(canvas, r.center())->name() : std::string("nothing"));
        front.push_back(o);
    }
    EXPECT_FALSE(front.empty()) << panel.name() << " shows no control";
    for (size_t i = 0; i < front.size(); ++i)
        for (size_t j = i + 1; j < front.size(); ++j)
            EXPECT_FALSE(overlaps(front[i]->get<kvx::RectTransform>()->screen_rect(),
                                  front[j]->get<kvx::RectTransform>()->screen_rect()))
                << front[i]->name() << " overlaps " << front[j]->name();
}

inline std::string assets(const std::string& rel) {
    return std::string(KVX3_ASSETS_DIR) + "/" + rel;
}

// Every sprite an image names is a file in assets/sprites.
inline void expect_sprites_exist(kvx::Object& root) {
    walk(root, false, [&](kvx::Object& o) {
        if (const kvx::Image* img = o.get<kvx::Image>(); img && !img->sprite.empty()) {
            EXPECT_TRUE(std::filesystem::exists(assets("sprites/" + img->sprite + ".png")))
                << o.name() << " names the missing sprite " << img->sprite;
        }
    });
}

// The text ids known to the game (the pending files' first columns and Strings.xml's ids) and
// their English texts, which the string table has already put in place once a scene started.
struct KnownTexts {
    std::set<std::string> ids;
    std::set<std::string> english;
    bool knows(const std::string& s) const { return ids.count(s) || english.count(s); }
};

inline KnownTexts known_texts() {
    KnownTexts k;
    const std::filesystem::path dir = assets("strings");
    if (!std::filesystem::exists(dir)) return k;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        std::ifstream in(entry.path());
        std::string line;
        if (name.rfind("pending_", 0) == 0 && entry.path().extension() == ".tsv") {
            while (std::getline(in, line))
                if (auto tab = line.find('\t'); tab != std::string::npos && tab > 0) {
                    k.ids.insert(line.substr(0, tab));
                    k.english.insert(line.substr(tab + 1));
                }
        } else if (name == "Strings.xml") {
            const std::string all((std::istreambuf_iterator<char>(in)), {});
            const std::regex id(R"re(<string\s+id\s*=\s*"([^"]+)"\s*>([^<]*)<)re");
            const size_t en0 = all.find("<English>");
            const size_t en1 = all.find("</English>");
            for (std::sregex_iterator it(all.begin(), all.end(), id), end; it != end; ++it) {
                k.ids.insert((*it)[1]);
                const auto at = static_cast<size_t>(it->position());
                if (en0 != std::string::npos && at > en0 && at < en1) k.english.insert((*it)[2]);
            }
        }
    }
    return k;
}

// numbers, counters and the version ("0", "+12", "40%", "ver. 1.0.3") are
// shown as they are.
inline bool is_figure(const std::string& s) {
    static const std::regex figure(R"((ver\. )?[+\-]?[0-9][0-9.]*%?)");
    return std::regex_match(s, figure);
}

inline void expect_texts_are_ids(kvx::Object& root) {
    const KnownTexts known = known_texts();
    walk(root, false, [&](kvx::Object& o) {
        if (const kvx::Text* t = o.get<kvx::Text>(); t && !t->text.empty() && !is_figure(t->text)) {
            EXPECT_TRUE(known.knows(t->text))
                << o.name() << " shows \"" << t->text << "\", which is no text id";
        }
    });
}

}  // namespace ui_layout_test
