// Theme files: one line per part of the look, each with named values, every line required once.
#include "content/theme_file.h"

#include <array>
#include <cstddef>

#include "content/data_file.h"

namespace content {

namespace {

using Type = DataType;

// Shared by the floor and path lines, so a value added here is asked of both. fill() reads the
// values without testing for them and relies on these tables to have required them.
constexpr std::array<DataParam, 2> kSurface{{
    {"texture", Type::Text, true},
    {"colour", Type::Colour, true},
}};
constexpr std::array<DataParam, 4> kWall{{
    {"texture", Type::Text, true},
    {"colour", Type::Colour, true},
    {"face", Type::Text, true},
    {"top", Type::Text, true},
}};
constexpr std::array<DataParam, 2> kSky{{
    {"top", Type::Colour, true},
    {"horizon", Type::Colour, true},
}};
constexpr std::array<DataParam, 1> kAmbient{{
    {"colour", Type::Colour, true},
}};
// These ranges check start and end one at a time; that the end lies beyond the start is checked in
// fill().
constexpr std::array<DataParam, 4> kFog{{
    {"on", Type::YesNo, true},
    {"colour", Type::Colour, true},
    {"start", Type::Number, true, {}, 0.0, 100000.0},
    {"end", Type::Number, true, {}, 0.0, 100000.0},
}};
constexpr std::array<DataParam, 3> kSun{{
    {"colour", Type::Colour, true},
    {"intensity", Type::Number, true, {}, 0.0, 100.0},
    {"direction", Type::Vec3, true},
}};
// Drives both the reading of a file and the final check for missing lines. A new kind also needs
// its own branch in fill(), where the last else would otherwise read it as the sun.
constexpr std::array<DataKind, 7> kKinds{{
    {"floor", 0, 0, kSurface, "words", DataCount::ExactlyOne},
    {"path", 0, 0, kSurface, "words", DataCount::ExactlyOne},
    {"wall", 0, 0, kWall, "words", DataCount::ExactlyOne},
    {"sky", 0, 0, kSky, "words", DataCount::ExactlyOne},
    {"ambient", 0, 0, kAmbient, "words", DataCount::ExactlyOne},
    {"fog", 0, 0, kFog, "words", DataCount::ExactlyOne},
    {"sun", 0, 0, kSun, "words", DataCount::ExactlyOne},
}};

// Keeps the red, green and blue of a colour and drops its alpha. The floor, path and wall colours
// do not go through here.
kvx::Vec3 rgb_of(const DataLine& line, std::string_view key) {
    return kvx::Vec3(line.colour(key));
}

// Fills the look from a checked file; the problem, if a line is wrong or missing.
std::string fill(const DataFile& file, ThemeLook& look) {
    // Ends at the first line that breaks a rule, which can leave `look` half filled; from() then
    // throws it away.
    for (const DataLine& line : file.lines) {
        if (line.kind == "floor") {
            look.floor_texture = line.text("texture");
            look.floor_colour = line.colour("colour");
        } else if (line.kind == "path") {
            look.path_texture = line.text("texture");
            look.path_colour = line.colour("colour");
        } else if (line.kind == "wall") {
            look.wall_texture = line.text("texture");
            look.wall_colour = line.colour("colour");
            look.wall_face_texture = line.text("face");
            look.wall_top_texture = line.text("top");
        } else if (line.kind == "sky") {
            look.sky_top = rgb_of(line, "top");
            look.sky_horizon = rgb_of(line, "horizon");
        } else if (line.kind == "ambient") {
            look.ambient = rgb_of(line, "colour");
        } else if (line.kind == "fog") {
            look.fog = line.yes_no("on");
            look.fog_colour = rgb_of(line, "colour");
            look.fog_start = static_cast<float>(line.number("start"));
            look.fog_end = static_cast<float>(line.number("end"));
            // Equal values are refused too, so the fog has a depth above zero: 20 to 60 passes, 20
            // to 20 does not. The comparison uses the stored floats, so two numbers that round to
            // the same float count as equal.
            if (look.fog_end <= look.fog_start)
                return file.error_at(line, "fog end must be beyond its start");
        } else {
            // Sun is the one kind in the table without a branch above, so what arrives here is a
            // sun line.
            look.sun_colour = rgb_of(line, "colour");
            look.sun_intensity = static_cast<float>(line.number("intensity"));
            look.sun_direction = line.vec3("direction");
            // A level direction is refused along with an upward one: (1, 0, 0) fails, (1, -0.5, 0)
            // passes. The length is kept as written.
            if (look.sun_direction.y >= 0.0f)
                return file.error_at(line, "sun direction must point down (y below 0)");
        }
    }
    // An empty string means no problem. Missing lines are reported last, after the lines that are
    // present have passed their own checks.
    return missing_kind_problem(file, kKinds);
}

// Both loaders end here. The result carries a look only when there is no error, so a caller gets a
// complete theme or a message, not a partly filled look.
ThemeLookRead from(DataFileResult read) {
    ThemeLookRead out;
    if (!read) {
        out.error = std::move(read.error);
        return out;
    }
    ThemeLook look;
    out.error = fill(*read.file, look);
    if (out.error.empty()) out.look = std::move(look);
    return out;
}

}  // namespace

// The file name is the theme's name plus ".theme", so a new theme needs a file named exactly as
// theme_name() spells it.
std::string theme_file_path(const kvx::AssetRoot& assets, LevelTheme theme) {
    return assets.dir("themes") + "/" + std::string(theme_name(theme)) + ".theme";
}

ThemeLookRead load_theme_look(const kvx::AssetRoot& assets, LevelTheme theme) {
    return from(read_data_file(theme_file_path(assets, theme), kKinds));
}

// Applies the same table and checks to text already in memory; no file is looked up, and the name
// is just passed on to the parser.
ThemeLookRead parse_theme_look(std::string_view text, std::string_view file_name) {
    return from(parse_data_file(text, file_name, kKinds));
}

}  // namespace content
