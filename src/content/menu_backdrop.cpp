// Backdrop files: the seasons borrowed, the air and the sun once each; lights, hedges and flowers
// as many as wanted, made in the order written.
#include "content/menu_backdrop.h"

#include <array>
#include <utility>

#include "content/data_file.h"

namespace content {

namespace {

using Type = DataType;

// These words are compared with theme_name() in season(), so the spellings on both sides must
// agree. A word accepted here but matching no theme would be read as spring.
constexpr std::string_view kSeasons = "spring|summer|autumn|cemetery";

constexpr std::array<DataParam, 2> kSeasonsParams{{
    {"lawn", Type::Choice, true, kSeasons},
    {"sand", Type::Choice, true, kSeasons},
}};
// The two fog distances are not required, which is why fill() reads them through number() with a
// fallback.
constexpr std::array<DataParam, 4> kAir{{
    {"ambient", Type::Colour, true},
    {"fog", Type::YesNo, true},
    {"fog_start", Type::Number, false, {}, 0.0, 100000.0},
    {"fog_end", Type::Number, false, {}, 0.0, 100000.0},
}};
constexpr std::array<DataParam, 2> kSun{{
    {"direction", Type::Vec3, true},
    {"intensity", Type::Number, true, {}, 0.0, 100.0},
}};
constexpr std::array<DataParam, 4> kLight{{
    {"at", Type::Vec3, true},
    {"colour", Type::Colour, true},
    {"intensity", Type::Number, true, {}, 0.0, 100.0},
    {"range", Type::Number, true, {}, 0.0, 1000.0},
}};
constexpr std::array<DataParam, 1> kLawn{{
    {"size", Type::Number, true, {}, 0.0, 10000.0},
}};
// Shared by path and stage. The path takes only the first two entries, so colour must stay last;
// anything put before it would become part of the path as well.
constexpr std::array<DataParam, 3> kGround{{
    {"size", Type::Vec2, true},
    {"at", Type::Vec3, true},
    {"colour", Type::Colour},
}};
constexpr std::array<DataParam, 4> kHedge{{
    {"at", Type::Vec3, true},
    {"length", Type::Number, true, {}, 0.0, 1000.0},
    {"depth", Type::Number, true, {}, 0.0, 1000.0},
    {"along", Type::Choice, true, "x|z"},
}};
constexpr std::array<DataParam, 2> kFlower{{
    {"at", Type::Vec3, true},
    {"petals", Type::Colour, true},
}};
// Each kind here needs its own branch in fill(), because the last branch there treats whatever is
// left as a flower. The light takes one word, its name, which fill() reads as word(0).
constexpr std::array<DataKind, 9> kKinds{{
    {"seasons", 0, 0, kSeasonsParams, "words", DataCount::ExactlyOne},
    {"air", 0, 0, kAir, "words", DataCount::ExactlyOne},
    {"sun", 0, 0, kSun, "words", DataCount::ExactlyOne},
    {"light", 1, 1, kLight, "name"},
    {"lawn", 0, 0, kLawn, "words", DataCount::ExactlyOne},
    {"path", 0, 0, std::span<const DataParam>(kGround).first(2), "words", DataCount::AtMostOne},
    {"stage", 0, 0, kGround, "words", DataCount::AtMostOne},
    {"hedge", 0, 0, kHedge},
    {"flower", 0, 0, kFlower},
}};

// Turns the word given for key into a theme by comparing it with each theme's name.
LevelTheme season(const DataLine& line, std::string_view key) {
    const std::string name = line.choice(key);
    for (LevelTheme t : AllLevelThemes)
        if (theme_name(t) == name) return t;
    return LevelTheme::Spring;
}

// An absent key yields the fallback, so callers pass the value the field already holds to keep its
// default.
float number(const DataLine& line, std::string_view key, float fallback) {
    return line.has(key) ? static_cast<float>(line.number(key)) : fallback;
}

// Copies the lines into b and returns the problem, or an empty string on success. It stops at the
// first bad line, so b may be half filled when an error comes back; from() then drops it.
std::string fill(const DataFile& file, MenuBackdrop& b) {
    for (const DataLine& line : file.lines) {
        const std::string& k = line.kind;
        if (k == "seasons") {
            b.lawn = season(line, "lawn");
            b.sand = season(line, "sand");
        } else if (k == "air") {
            b.ambient = kvx::Vec3(line.colour("ambient"));
            b.fog = line.yes_no("fog");
            b.fog_start = number(line, "fog_start", b.fog_start);
            b.fog_end = number(line, "fog_end", b.fog_end);
            // Compared after both distances are settled, defaults included: fog_start 100 with no
            // fog_end is checked against 90 and refused. Equal distances are refused too, and with
            // fog off the pair is not checked.
            if (b.fog && b.fog_end <= b.fog_start)
                return file.error_at(line, "fog_end must be beyond fog_start");
        } else if (k == "sun") {
            b.sun_direction = line.vec3("direction");
            // A level sun (y of 0) is refused as well. This also rules out the zero vector, which
            // build_menu_look could not normalise.
            if (b.sun_direction.y >= 0.0f)
                return file.error_at(line, "sun direction must point down (y below 0)");
            b.sun_intensity = static_cast<float>(line.number("intensity"));
        } else if (k == "light") {
            b.lights.push_back({line.word(0), line.vec3("at"), kvx::Vec3(line.colour("colour")),
                                static_cast<float>(line.number("intensity")),
                                static_cast<float>(line.number("range"))});
        } else if (k == "lawn") {
            b.lawn_size = static_cast<float>(line.number("size"));
        } else if (k == "path") {
            b.path = true;
            b.path_size = line.vec2("size");
            b.path_at = line.vec3("at");
        } else if (k == "stage") {
            b.stage = true;
            b.stage_size = line.vec2("size");
            b.stage_at = line.vec3("at");
            b.stage_colour = line.colour("colour");
        } else if (k == "hedge") {
            b.hedges.push_back({line.vec3("at"), static_cast<float>(line.number("length")),
                                static_cast<float>(line.number("depth")),
                                line.choice("along") == "x"});
        } else {
            b.flowers.push_back({line.vec3("at"), line.colour("petals")});
        }
    }
    // The loop sees only lines that are present, so a required kind that never appears has to be
    // looked for here.
    return missing_kind_problem(file, kKinds);
}

// Common end of loading and parsing. The backdrop is filled in a local and moved out only when
// there is no error, so a failed read hands back the untouched defaults with the message, never a
// mixture of both.
MenuBackdropRead from(DataFileResult read) {
    MenuBackdropRead out;
    if (!read) {
        out.error = std::move(read.error);
        return out;
    }
    MenuBackdrop b;
    out.error = fill(*read.file, b);
    if (out.error.empty()) out.backdrop = std::move(b);
    return out;
}

}  // namespace

std::string menu_backdrop_path(const kvx::AssetRoot& assets) {
    return assets.dir("themes") + "/menu.backdrop";
}

MenuBackdropRead load_menu_backdrop(const kvx::AssetRoot& assets) {
    return from(read_data_file(menu_backdrop_path(assets), kKinds));
}

MenuBackdropRead parse_menu_backdrop(std::string_view text, std::string_view file_name) {
    return from(parse_data_file(text, file_name, kKinds));
}

}  // namespace content
