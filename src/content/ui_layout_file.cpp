/*
 * Reads layout text into the UiElement rows that apply_ui_layout takes. The data-file parser
 * splits the text into lines, with Kinds as its table of line types; from() passes the parsed file
 * to a Reader, which turns the lines into rows and resolves colours through a palette that colour
 * lines extend on the way. The first bad line ends the read with an error and no layout.
 * load_scene_layout joins the shared file and a scene's own, logging one that fails and carrying
 * on.
 */
#include "content/ui_layout_file.h"

#include <array>
#include <map>

#include "content/data_file.h"
#include "platform/core/engine.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"

namespace content {

namespace {

// anchor_named walks this list in step with its own array of UiAnchor values, so the two must keep
// the same order and length.
constexpr std::string_view Anchors =
    "top_left|top|top_right|left|centre|right|bottom_left|bottom|bottom_right|fill";

// What an element line and a character_captions line take.
constexpr std::array<DataParam, 14> ElementParams{{
    {"anchor", DataType::Choice, false, Anchors},
    {"at", DataType::Vec2},
    {"size", DataType::Vec2},
    {"pivot", DataType::Vec2},
    {"sprite", DataType::Text},
    {"tint", DataType::Text},
    {"text", DataType::Text},
    {"font", DataType::Number, false, {}, 1, 400},
    {"text_colour", DataType::Text},
    {"align", DataType::Choice, false, "left|centre|right"},
    {"bold", DataType::YesNo},
    {"parent", DataType::Text},
    {"modal", DataType::YesNo},
    {"appears", DataType::YesNo},
}};
constexpr std::array<DataParam, 1> ColourParams{{{"value", DataType::Colour, true}}};
constexpr std::array<DataParam, 2> WindowParams{{
    {"size", DataType::Vec2, true},
    {"title", DataType::Text},
}};

// A kind needs a row here and a branch in Reader::take. take returns true for a kind it does not
// know, so a row without a branch would be accepted and add nothing.
constexpr std::array<DataKind, 5> Kinds{{
    {"colour", 1, 1, ColourParams, "name"},
    {"element", 1, 1, ElementParams, "name"},
    {"window", 1, 1, WindowParams, "name"},
    {"level_grid", 0, 0, {}, "words"},
    {"character_captions", 0, 0, ElementParams, "words"},
}};

// Compares whole names between the bars. For "top" the first piece is "top_left", which differs;
// the next starts at 9, ends before the bar at 12 and matches, giving Top.
UiAnchor anchor_named(std::string_view name) {
    constexpr std::array<UiAnchor, 10> order{
        UiAnchor::TopLeft,    UiAnchor::Top,    UiAnchor::TopRight,    UiAnchor::Left,
        UiAnchor::Centre,     UiAnchor::Right,  UiAnchor::BottomLeft,  UiAnchor::Bottom,
        UiAnchor::BottomRight, UiAnchor::Fill};
    size_t start = 0;
    for (UiAnchor a : order) {
        const size_t end = Anchors.find('|', start);
        // For the last name find gives npos and substr stops at the end of the string. The npos +
        // 1 that follows wraps to 0, which has no effect because the array ends there too.
        if (Anchors.substr(start, end - start) == name) return a;
        start = end + 1;
    }
    return UiAnchor::Centre;
}

// Four season pages of eight level buttons, each with its padlock and its row of three stars,
// and the arrows between the pages. Made here, not written out, because every button follows
// one rule: two rows of four, the stars along the foot.
void level_grid(UiLayout& l) {
    using A = UiAnchor;
    using namespace ui_colours;
    for (int s = 1; s <= progress::SeasonCount; ++s) {
        const std::string page = "LevelChoose_Season" + std::to_string(s);
        l.push_back(ui_fill(page).img("ui_bg_season" + std::to_string(s)).tint(White));
        l.push_back(ui_at(page + "_Title", A::Top, 0, -40, 600, 80)
                        .label("levels_season" + std::to_string(s), 52, White)
                        .under(page));
        for (int n = 1; n <= progress::LevelsPerSeason; ++n) {
            // The name comes from the level's id across the seasons, while the caption is n, its
            // number within the season.
            const std::string name = progress::level_button_name(progress::level_id_of(n, s));
            // Columns fall at -270, -90, 90 and 270: n = 6 gives (6 - 1) % 4 = 1, so x = -90, and
            // y = -140 for the second row.
            const float x = -270.0f + 180.0f * static_cast<float>((n - 1) % 4);
            const float y = n <= 4 ? 50.0f : -140.0f;
            // The colour is the unlock tint, owned by the level choice.
            l.push_back(ui_at(name, A::Centre, x, y, 150, 150)
                            .img("ui_level_button")
                            .label(std::to_string(n), 64, White));
            l.push_back(
                ui_at(name + "_Lock", A::TopRight, -6, -6, 52, 52).img("ui_padlock").under(name));
            for (int k = 0; k < 3; ++k)
                l.push_back(ui_at(name + "_Star" + std::to_string(k + 1), A::Bottom,
                                  -38.0f + 38.0f * static_cast<float>(k), k == 1 ? 12 : 8, 36, 36)
                                .img("ui_star_empty")
                                .under(name));
        }
        const std::string season = "Button_Season" + std::to_string(s);
        // The first season has no way back and the last no way on. The arrows name no parent, so
        // they style buttons the scene already has.
        if (s > 1)
            l.push_back(
                ui_at(season + "_Previous", A::Left, 24, -40, 100, 100).img("ui_icon_prev"));
        if (s < progress::SeasonCount)
            l.push_back(ui_at(season + "_Next", A::Right, -24, -40, 100, 100).img("ui_icon_next"));
    }
}

// One Reader serves one file, because run() moves the rows or the error out. It keeps a reference,
// so the DataFile must outlive it.
class Reader {
public:
    explicit Reader(const DataFile& file) : file_(file) {}

    UiLayoutResult run() {
        for (const DataLine& line : file_.lines)
            if (!take(line)) return {std::nullopt, std::move(error_)};
        return {std::move(layout_), {}};
    }

private:
    bool fail(const DataLine& line, const std::string& problem) {
        error_ = file_.error_at(line, problem);
        return false;
    }

    // The palette is tried before the literal forms, so a named colour wins. A failure records the
    // error here; the empty result is what tells element() to stop.
    std::optional<kvx::Vec4> colour(const DataLine& line, std::string_view key) {
        const std::string text = line.text(key);
        if (const auto it = palette_.find(text); it != palette_.end()) return it->second;
        if (std::optional<kvx::Vec4> c = parse_data_colour(text)) return c;
        fail(line, std::string(key) + " " + "'" + text +
                       "' is no colour: a colour line's name, #rrggbb or r,g,b,a");
        return std::nullopt;
    }

    bool element(const DataLine& line, std::string name, UiElement& e) {
        e.name = std::move(name);
        e.anchor = anchor_named(line.choice("anchor", "centre"));
        e.position = line.vec2("at");
        e.size = line.vec2("size", e.anchor == UiAnchor::Fill ? kvx::Vec2(0.0f)
                                                              : kvx::Vec2(100.0f));
        // The has() checks leave an absent key unset, so apply() does not touch that part. An
        // empty sprite that is present still asks for an Image.
        if (line.has("pivot")) e.pivot = line.vec2("pivot");
        if (line.has("sprite")) e.sprite = line.text("sprite");
        if (line.has("tint")) {
            e.colour = colour(line, "tint");
            if (!e.colour) return false;
        }
        e.text = line.text("text");
        e.font_size = static_cast<float>(line.number("font"));
        if (line.has("text_colour")) {
            e.text_colour = colour(line, "text_colour");
            if (!e.text_colour) return false;
        }
        if (line.has("align")) {
            const std::string a = line.choice("align");
            e.align = a == "left"    ? kvx::Text::Align::Left
                      : a == "right" ? kvx::Text::Align::Right
                                     : kvx::Text::Align::Center;
        }
        e.bold = line.yes_no("bold");
        e.parent = line.text("parent");
        e.blocks = line.yes_no("modal");
        e.appears = line.yes_no("appears");
        return true;
    }

    bool take(const DataLine& line) {
        if (line.kind == "colour") {
            // Colours resolve as element lines are read, so a colour line affects the lines after
            // it. It may also replace a built-in name such as ink.
            palette_[line.word(0)] = line.colour("value");
        } else if (line.kind == "element") {
            UiElement e;
            if (!element(line, line.word(0), e)) return false;
            layout_.push_back(std::move(e));
        } else if (line.kind == "window") {
            const kvx::Vec2 size = line.vec2("size");
            const std::string title = line.text("title");
            // A missing title must become null, which makes modal_window leave the title row out.
            // The local string keeps the characters alive during the call.
            modal_window(layout_, line.word(0), size.x, size.y,
                         line.has("title") ? title.c_str() : nullptr);
        } else if (line.kind == "level_grid") {
            level_grid(layout_);
        } else if (line.kind == "character_captions") {
            // One pair per character but the first, who is never locked.
            UiElement e;
            // The line has no name of its own: its settings are read once and copied under a new
            // name for each caption.
            if (!element(line, {}, e)) return false;
            for (size_t page = 1; page < keys::Roster.size(); ++page)
                for (const char* state : {"locked", "unlocked"}) {
                    e.name = state + std::string(keys::Roster[page].internal) + "TXT";
                    layout_.push_back(e);
                }
        }
        return true;
    }

    const DataFile& file_;
    UiLayout layout_;
    std::map<std::string, kvx::Vec4, std::less<>> palette_{
        {"white", ui_colours::White},
        {"ink", ui_colours::Ink},
        {"dim", ui_colours::Dim},
        {"gold", ui_colours::Gold},
    };
    std::string error_;
};

UiLayoutResult from(const DataFileResult& read) {
    if (!read) return {std::nullopt, read.error};
    return Reader(*read.file).run();
}

}  // namespace

std::string ui_layout_path(const kvx::AssetRoot& assets, std::string_view name) {
    return assets.dir("ui") + "/" + std::string(name) + ".layout";
}

UiLayoutResult parse_ui_layout(std::string_view text, std::string_view file_name) {
    return from(parse_data_file(text, file_name, Kinds));
}

UiLayoutResult read_ui_layout(const kvx::AssetRoot& assets, std::string_view name) {
    return from(read_data_file(ui_layout_path(assets, name), Kinds));
}

UiLayout load_scene_layout(kvx::Engine& engine, std::string_view name) {
    UiLayout out;
    for (std::string_view file : {std::string_view("shared"), name}) {
        UiLayoutResult read = read_ui_layout(engine.assets(), file);
        if (!read) {
            engine.log().error(read.error);
            continue;
        }
        // The scene's rows come after the shared ones, so when both name an object the scene's
        // position and size win.
        out.insert(out.end(), read.layout->begin(), read.layout->end());
    }
    return out;
}

}  // namespace content
