#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/text.h"

namespace kvx {
class Engine;
class Object;
}  // namespace kvx

// Interface layout tables: where each named element of a screen sits, what picture it shows and
// which text id it carries. Builders make the objects and wire them; a table is applied afterwards
// and only adds the look (RectTransform, Image, Text), so every object keeps its name and role.
namespace content {

// The anchor point in the parent's rectangle; the element's pivot is the same point of itself,
// so `position` is the offset from that corner, edge or centre. Fill stretches with the parent
// and `size` is added to it (negative values inset).
enum class UiAnchor {
    TopLeft,
    Top,
    TopRight,
    Left,
    Centre,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
    Fill
};

struct UiElement {
    std::string name;
    UiAnchor anchor = UiAnchor::Centre;
    kvx::Vec2 position{0.0f};
    kvx::Vec2 size{100.0f};
    std::optional<kvx::Vec2> pivot;     // overrides the anchor's pivot
    std::optional<std::string> sprite;  // set: the element shows an Image ("" a plain rectangle)
    std::optional<kvx::Vec4> colour;    // the Image's colour; unset keeps what the builder chose
    std::string text;                   // a string id; empty leaves any text as it is
    float font_size = 0.0f;             // 0 keeps the text's size
    std::optional<kvx::Vec4> text_colour;
    std::optional<kvx::Text::Align> align;
    bool bold = false;
    std::string parent;    // set: a decoration, made under that object when it is not there yet
    bool blocks = false;   // a modal surface: swallows touches that miss its own buttons
    bool appears = false;  // fades and grows in each time it is shown

    UiElement& img(std::string s) {
        sprite = std::move(s);
        return *this;
    }
    UiElement& tint(kvx::Vec4 c) {
        colour = c;
        return *this;
    }
    UiElement& label(std::string id, float size, std::optional<kvx::Vec4> c = std::nullopt) {
        text = std::move(id);
        font_size = size;
        text_colour = c;
        return *this;
    }
    UiElement& font(float size, std::optional<kvx::Vec4> c = std::nullopt) {
        font_size = size;
        text_colour = c;
        return *this;
    }
    UiElement& aligned(kvx::Text::Align a) {
        align = a;
        return *this;
    }
    UiElement& under(std::string p) {
        parent = std::move(p);
        return *this;
    }
    UiElement& pivoted(kvx::Vec2 p) {
        pivot = p;
        return *this;
    }
    UiElement& modal() {
        blocks = true;
        return *this;
    }
    UiElement& appearing() {
        appears = true;
        return *this;
    }
};

using UiLayout = std::vector<UiElement>;

UiElement ui_at(std::string name, UiAnchor anchor, float x, float y, float w, float h);
// Stretched over its parent.
UiElement ui_fill(std::string name);

// The palette the screens share.
namespace ui_colours {
inline constexpr kvx::Vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr kvx::Vec4 Ink{0.18f, 0.16f, 0.30f, 1.0f};   // text on light windows
inline constexpr kvx::Vec4 Dim{0.04f, 0.03f, 0.10f, 0.62f};  // behind a modal window
inline constexpr kvx::Vec4 Gold{1.0f, 0.84f, 0.25f, 1.0f};
}  // namespace ui_colours

// A dimmed full-screen panel with a window in the middle (its "<panel>_Window" backdrop) and,
// unless `title` is null, a title at the window's top.
void modal_window(UiLayout& l, const std::string& panel, float w, float h, const char* title);
// Applies a table in order. Elements whose object does not exist (a button this scene leaves
// out, say) are skipped; decorations are made under their parent when it exists.
void apply_ui_layout(kvx::Engine& engine, const UiLayout& layout);

// A canvas for an interface root that has none, scaled to keep the 720-unit height on every
// screen shape (wider screens get more room at the sides).
void setup_interface_canvas(kvx::Object& root);

// Backdrop objects of a panel ("<panel>_Window" and the like), made as the panel's first
// children so they are drawn behind everything the builder puts in it later.
void add_panel_backdrops(kvx::Engine& engine, kvx::Object& panel,
                         std::initializer_list<std::string_view> suffixes = {"_Window"});

}  // namespace content
