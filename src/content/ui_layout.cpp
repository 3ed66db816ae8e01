/*
 * Turns rows of UiElement data into components on scene objects. The builders (ui_at, ui_fill,
 * modal_window) make the rows; apply_ui_layout walks them in order, finds each object by name or
 * makes it under its parent, and hands it to apply, which sets the RectTransform and adds an
 * Image, Text, Button or UiAppear as the row asks. Lookups happen row by row, so a decoration's
 * parent must already be in the scene or come from an earlier row.
 */
#include "content/ui_layout.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_motion.h"

namespace content {

namespace {

kvx::Vec2 anchor_point(UiAnchor a) {
    switch (a) {
        case UiAnchor::TopLeft:
            return {0.0f, 1.0f};
        case UiAnchor::Top:
            return {0.5f, 1.0f};
        case UiAnchor::TopRight:
            return {1.0f, 1.0f};
        case UiAnchor::Left:
            return {0.0f, 0.5f};
        case UiAnchor::Right:
            return {1.0f, 0.5f};
        case UiAnchor::BottomLeft:
            return {0.0f, 0.0f};
        case UiAnchor::Bottom:
            return {0.5f, 0.0f};
        case UiAnchor::BottomRight:
            return {1.0f, 0.0f};
        case UiAnchor::Centre:
        case UiAnchor::Fill:
            break;
    }
    return {0.5f, 0.5f};
}

template <class T>
T& ensure(kvx::Object& o) {
    if (T* c = o.get<T>()) return *c;
    return o.add<T>();
}

// Place and size are overwritten on every call, while unset optional fields leave the components
// as they were.
void apply(kvx::Object& o, const UiElement& el) {
    kvx::RectTransform& rt = ensure<kvx::RectTransform>(o);
    if (el.anchor == UiAnchor::Fill) {
        rt.anchor_min = {0.0f, 0.0f};
        rt.anchor_max = {1.0f, 1.0f};
        rt.pivot = {0.5f, 0.5f};
    } else {
        const kvx::Vec2 p = anchor_point(el.anchor);
        rt.anchor_min = p;
        rt.anchor_max = p;
        rt.pivot = p;
    }
    if (el.pivot) rt.pivot = *el.pivot;
    rt.anchored_position = el.position;
    rt.size = el.size;

    if (el.sprite || el.colour) {
        kvx::Image& image = ensure<kvx::Image>(o);
        if (el.sprite) image.sprite = *el.sprite;
        if (el.colour) image.color = *el.colour;
    }
    // Bold alone does not open this block, and it is never cleared here: a row without it leaves
    // bold text bold.
    if (!el.text.empty() || el.font_size > 0.0f || el.text_colour || el.align) {
        kvx::Text& text = ensure<kvx::Text>(o);
        if (!el.text.empty()) text.text = el.text;
        if (el.font_size > 0.0f) text.font_size = el.font_size;
        if (el.text_colour) text.color = *el.text_colour;
        if (el.align) text.align = *el.align;
        if (el.bold) text.bold = true;
    }
    // An existing Button or Toggle is kept, so a control marked as modal does not get a second
    // one.
    if (el.blocks && !o.get<kvx::Button>() && !o.get<kvx::Toggle>()) o.add<kvx::Button>();
    if (el.appears && !o.get<kvx::UiAppear>()) o.add<kvx::UiAppear>();
}

}  // namespace

UiElement ui_at(std::string name, UiAnchor anchor, float x, float y, float w, float h) {
    UiElement e;
    e.name = std::move(name);
    e.anchor = anchor;
    e.position = {x, y};
    e.size = {w, h};
    return e;
}

void modal_window(UiLayout& l, const std::string& panel, float w, float h, const char* title) {
    using namespace ui_colours;
    l.push_back(ui_fill(panel).img("").tint(Dim).modal().appearing());
    l.push_back(ui_at(panel + "_Window", UiAnchor::Centre, 0, 0, w, h).img("ui_panel"));
    // The window's frame grows with it (16 of the picture's 240 rows): the title keeps below it.
    const float below_frame = std::max(55.0f, h * 16.0f / 240.0f + 42.0f);
    // At h = 600 the drop is 600 * 16 / 240 + 42 = 82, so the title's centre is at 300 - 82 = 218.
    // Below h = 195 the floor of 55 takes over.
    if (title)
        l.push_back(
            ui_at(panel + "_Title", UiAnchor::Centre, 0, h * 0.5f - below_frame, w - 200, 60)
                .label(title, 44, Ink)
                .under(panel));
}

UiElement ui_fill(std::string name) {
    UiElement e;
    e.name = std::move(name);
    e.anchor = UiAnchor::Fill;
    // Zero matters: Fill adds size to the parent's, so the default of 100 would overhang it by 50
    // on each side.
    e.size = {0.0f, 0.0f};
    return e;
}

void apply_ui_layout(kvx::Engine& engine, const UiLayout& layout) {
    for (const UiElement& el : layout) {
        kvx::Object* o = engine.find_object(el.name);
        // The parent is used just for making a missing object; one that already exists stays where
        // it is.
        if (!o && !el.parent.empty())
            if (kvx::Object* parent = engine.find_object(el.parent))
                o = &engine.create_object(el.name, parent);
        if (o) apply(*o, el);
    }
}

void setup_interface_canvas(kvx::Object& root) {
    kvx::Canvas* canvas = root.get<kvx::Canvas>();
    if (!canvas) canvas = &root.add<kvx::Canvas>();
    canvas->scale_mode = kvx::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas->reference_resolution = {1280.0f, 720.0f};
    // Height: 4:3 screens get 960 units of width, 21:9 ones 1680; corners keep their elements.
    canvas->match_width_or_height = 1.0f;
    ensure<kvx::RectTransform>(root);
}

void add_panel_backdrops(kvx::Engine& engine, kvx::Object& panel,
                         std::initializer_list<std::string_view> suffixes) {
    // The suffix "_Window" gives the name that modal_window styles. That row has no parent, so
    // without this object it is skipped.
    for (std::string_view s : suffixes) engine.create_object(panel.name() + std::string(s), &panel);
}

}  // namespace content
