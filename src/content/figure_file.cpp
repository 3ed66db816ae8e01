// Figure files: shape, sparkle, light and particle lines made in file order, the colours a
// varied shape may take, the file's measures, where and how often the figure stands, and the
// whole figure's origin, mounts and clip.
#include "content/figure_file.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/data_file.h"

namespace content {

namespace {

using Type = DataType;

// fill_shape looks a shape's word up here. Its error message lists the same names by hand, so a
// new shape goes in both places.
constexpr std::array<std::pair<std::string_view, kvx::ShapeKind>, 6> kShapeNames{{
    {"box", kvx::ShapeKind::Box},
    {"sphere", kvx::ShapeKind::Sphere},
    {"capsule", kvx::ShapeKind::Capsule},
    {"cylinder", kvx::ShapeKind::Cylinder},
    {"cone", kvx::ShapeKind::Cone},
    {"plane", kvx::ShapeKind::Plane},
}};

// The sizes, places and turns are Text because they may be written in units such as 0.5cell; the
// reader passes any text and Lengths checks it later. The empty braces fill the choices slot so
// that the bounds after it can be given.
constexpr std::array<DataParam, 15> kShape{{
    {"size", Type::Text, true},
    {"colour", Type::Colour},
    {"varied", Type::YesNo},
    {"at", Type::Text},
    {"turn", Type::Text},
    {"glow", Type::Number, false, {}, 0.0, 1.0},
    {"cemetery_glow", Type::Number, false, {}, 0.0, 1.0},
    {"texture", Type::Text},
    {"tiling", Type::Text},
    {"lit", Type::YesNo},
    {"additive", Type::YesNo},
    {"shadow", Type::YesNo},
    {"cemetery_colour", Type::Colour},
    {"turns", Type::YesNo},
    {"from", Type::Text},
}};
constexpr std::array<DataParam, 1> kSparkle{{
    {"colour", Type::Colour, true},
}};
constexpr std::array<DataParam, 1> kVariant{{
    {"colour", Type::Colour, true},
}};
// A light's range and place may be written in units too, so they are Text and are checked by
// Lengths.
constexpr std::array<DataParam, 4> kLight{{
    {"colour", Type::Colour, true},
    {"range", Type::Text, true},
    {"intensity", Type::Number, false, {}, 0.0, 100.0},
    {"at", Type::Text},
}};
// Both burst and rate are bounded by the emitter's own particle limit, so a file that asks for
// more is refused by the reader.
constexpr std::array<DataParam, 12> kParticles{{
    {"burst", Type::Whole, false, {}, 0.0, kvx::ParticleEmitter::kMaxParticles},
    {"rate", Type::Number, false, {}, 0.0, kvx::ParticleEmitter::kMaxParticles},
    {"duration", Type::Number, false, {}, 0.0, 600.0},
    {"loop", Type::YesNo},
    {"lifetime", Type::Number, false, {}, 0.0, 600.0},
    {"speed", Type::Number, false, {}, 0.0, 1000.0},
    {"spread", Type::Number, false, {}, 0.0, 180.0},
    {"gravity", Type::Number, false, {}, -1000.0, 1000.0},
    {"size", Type::Number, false, {}, 0.0, 100.0},
    {"colour", Type::Colour},
    {"end_colour", Type::Colour},
    {"on", Type::Choice, false, "figure|light"},
}};
// The lower bound of per keeps it above zero, and bits stops at 31, the widest shift a 32-bit
// number takes.
constexpr std::array<DataParam, 8> kMeasure{{
    {"value", Type::Text},
    {"steps", Type::Whole, false, {}, 1, 100000},
    {"step", Type::Text},
    {"per", Type::Number, false, {}, 0.001, 100000},
    {"bits", Type::Whole, false, {}, 0, 31},
    {"scale", Type::Text},
    {"min", Type::Text},
    {"max", Type::Text},
}};
constexpr std::array<DataParam, 3> kStand{{
    {"out", Type::Text},
    {"up", Type::Text},
    {"turn", Type::Text},
}};
// one_in starts at 1 because scatter_picks takes a remainder by it. The salt's upper bound is the
// largest 32-bit unsigned number, so the cast in fill_part loses nothing.
constexpr std::array<DataParam, 5> kScatter{{
    {"one_in", Type::Whole, true, {}, 1, 1000000},
    {"which", Type::Whole, false, {}, 0, 999999},
    {"bits", Type::Whole, false, {}, 0, 31},
    {"salt", Type::Whole, false, {}, 0, 4294967295.0},
    {"cap", Type::Whole, false, {}, 0, 1000000},
}};
constexpr std::array<DataParam, 1> kOrigin{{
    {"at", Type::Text, true},
}};
// A mount takes plain numbers only: Vec3 values are checked by the reader and never reach Lengths,
// so units are refused here.
constexpr std::array<DataParam, 3> kMount{{
    {"at", Type::Vec3, true},
    {"turn", Type::Vec3},
    {"hold", Type::Vec3},
}};
constexpr std::array<DataParam, 2> kClip{{
    {"length", Type::Number, true, {}, 0.001, 600.0},
    {"wrap", Type::Choice, false, "once|loop|pingpong|hold"},
}};
// The bound on time is only the widest a clip may be; fill_part holds each key to the length of
// its own clip.
constexpr std::array<DataParam, 2> kKey{{
    {"time", Type::Number, true, {}, 0.0, 600.0},
    {"turn", Type::Vec3, true},
}};
// The kinds limited to one line are those kept in a single field of FigureFile, where a second
// line would overwrite the first. A new kind needs its own branch in fill or fill_part: fill_part
// treats whatever it does not recognise as a scatter line.
constexpr std::array<DataKind, 12> kKinds{{
    {"shape", 1, 1, kShape, "shape"},
    {"sparkle", 0, 0, kSparkle},
    {"variant", 0, 0, kVariant},
    {"light", 0, 0, kLight},
    {"particles", 1, 1, kParticles, "look"},
    {"measure", 1, 1, kMeasure, "name"},
    {"stand", 0, 0, kStand, "words", DataCount::AtMostOne},
    {"scatter", 0, 0, kScatter, "words", DataCount::AtMostOne},
    {"origin", 0, 0, kOrigin, "words", DataCount::AtMostOne},
    {"mount", 0, 0, kMount},
    {"clip", 0, 0, kClip, "words", DataCount::AtMostOne},
    {"key", 0, 0, kKey},
}};

constexpr std::array<std::pair<std::string_view, kvx::ParticleEmitter::Look>, 5> kLookNames{{
    {"sparkle", kvx::ParticleEmitter::Look::Sparkle},
    {"smoke", kvx::ParticleEmitter::Look::Smoke},
    {"fire", kvx::ParticleEmitter::Look::Fire},
    {"dust", kvx::ParticleEmitter::Look::Dust},
    {"rays", kvx::ParticleEmitter::Look::Rays},
}};

// The names here must match the wrap choices in kClip. A choice missing from this table would
// leave the clip's wrap at its default without an error.
constexpr std::array<std::pair<std::string_view, kvx::WrapMode>, 4> kWrapNames{{
    {"once", kvx::WrapMode::Once},
    {"loop", kvx::WrapMode::Loop},
    {"pingpong", kvx::WrapMode::PingPong},
    {"hold", kvx::WrapMode::ClampForever},
}};

float number_of(const DataLine& line, std::string_view key) {
    return static_cast<float>(line.number(key));
}

// Reads the lengths of a line: the units a file knows grow with its measure lines.
class Lengths {
public:
    // Keeps a reference to the file for its error lines, so the file must outlive this object. The
    // names begin with the built-in units, and add_measure appends to them.
    explicit Lengths(const DataFile& file)
        : file_(file), names_(kFigureUnits.begin(), kFigureUnits.end()) {}

    // `key` as n lengths (1 to 3) into `out`; an error line when it is not.
    std::string read(const DataLine& line, std::string_view key, int n, FigureLengths3& out) const {
        // Parsed against the names known so far, so a length can use a measure only from a line
        // above it. On failure out is left as it was.
        const std::optional<FigureLengths3> read = parse_figure_lengths(line.text(key), n, names_);
        if (read) {
            out = *read;
            return {};
        }
        const char* what = n == 3 ? "three lengths x,y,z" : n == 2 ? "two lengths x,y" : "a length";
        return file_.error_at(line,
                              std::string(key) + " must be " + what +
                                  " (numbers, or like 0.5cell-0.15 in cell, wall, maze_width, "
                                  "maze_depth or a measure above)");
    }
    std::string read(const DataLine& line, std::string_view key, FigureLength& out) const {
        FigureLengths3 v;
        std::string error = read(line, key, 1, v);
        if (error.empty()) out = std::move(v[0]);
        return error;
    }
    // An absent parameter is no error and leaves out empty, which lets the caller tell "not given"
    // from a length of 0.
    std::string read(const DataLine& line, std::string_view key,
                     std::optional<FigureLength>& out) const {
        if (!line.has(key)) return {};
        out.emplace();
        return read(line, key, *out);
    }

    // Reads one measure line and makes its name usable by the lines after it. The name is added
    // only once the line's own lengths have been read, so a measure cannot be defined by itself.
    std::string add_measure(const DataLine& line, FigureFile& out) {
        FigureMeasure m;
        m.name = line.word(0);
        // Underscores pass as well as letters. Digits and signs do not, since they belong to the
        // numbers in a length such as 0.5cell-0.15.
        const bool word = !m.name.empty() && std::all_of(m.name.begin(), m.name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        });
        if (!word) return file_.error_at(line, "a measure's name is letters only");
        // The built-in units are in the same list, so a measure cannot take a name such as cell
        // either.
        if (std::find(names_.begin(), names_.end(), m.name) != names_.end())
            return file_.error_at(line, "a measure '" + m.name + "' is already named");
        std::optional<FigureLength> value, step;
        // All five are read, in this order, before the loop looks at the first result; the error
        // returned is the first in the list, not the first on the line.
        for (std::string e :
             {read(line, "value", value), read(line, "step", step), read(line, "scale", m.scale),
              read(line, "min", m.min), read(line, "max", m.max)})
            if (!e.empty()) return e;
        if (value) m.value = std::move(*value);
        if (step) m.step = std::move(*step);
        m.steps = static_cast<int>(line.whole("steps", 0));
        m.per = static_cast<float>(line.number("per", 1.0));
        m.bits = static_cast<int>(line.whole("bits", 0));
        // The two lists grow together, so the measures stand in names_ in the same order as in
        // out.measures, after the built-in units.
        names_.push_back(m.name);
        out.measures.push_back(std::move(m));
        return {};
    }

private:
    const DataFile& file_;
    std::vector<std::string> names_;
};

bool all_plain(const FigureLengths3& v, int n) {
    for (int i = 0; i < n; ++i)
        if (!v[static_cast<size_t>(i)].plain()) return false;
    return true;
}

// Passes no measures to work with, so call it only once all_plain has said yes.
kvx::Vec3 plain_value(const FigureLengths3& v) {
    return figure_value(v, {});
}

// A vector parameter: into `plain` when written in numbers, else kept as lengths.
std::string vector_param(const Lengths& lengths, const DataLine& line, std::string_view key, int n,
                         kvx::Vec3& plain, std::optional<FigureLengths3>& measured) {
    // An absent parameter touches neither output, so whatever the caller put in plain beforehand
    // serves as the default.
    if (!line.has(key)) return {};
    FigureLengths3 v;
    if (std::string e = lengths.read(line, key, n, v); !e.empty()) return e;
    // One length with a unit is enough to keep the whole vector as lengths: 1,2,0.5cell goes to
    // measured and plain keeps its default.
    if (all_plain(v, n))
        plain = plain_value(v);
    else
        measured = std::move(v);
    return {};
}

// The lines besides shapes, sparkles and variants.
std::string fill_part(const DataFile& file, const DataLine& line, Lengths& lengths,
                      FigureFile& out) {
    if (line.kind == "light") {
        FigurePiece p;
        p.kind = FigurePiece::Kind::Light;
        const kvx::Vec4 c = line.colour("colour");
        p.light.colour = {c.x, c.y, c.z};
        if (line.has("intensity")) p.light.intensity = number_of(line, "intensity");
        FigureLength range;
        if (std::string e = lengths.read(line, "range", range); !e.empty()) return e;
        if (range.plain())
            p.light.range = range.value({});
        else
            p.lengths.range = std::move(range);
        // The place is kept as lengths even when written in plain numbers, because its presence is
        // what a later particles line with on=light looks for.
        if (line.has("at")) {
            p.lengths.light_at.emplace();
            if (std::string e = lengths.read(line, "at", 3, *p.lengths.light_at); !e.empty())
                return e;
        }
        out.pieces.push_back(std::move(p));
        return {};
    }
    if (line.kind == "particles") {
        FigurePiece p;
        p.kind = FigurePiece::Kind::Particles;
        FigureParticles& f = p.particles;
        const auto* look = std::find_if(kLookNames.begin(), kLookNames.end(),
                                        [&](const auto& n) { return n.first == line.word(0); });
        if (look == kLookNames.end())
            return file.error_at(line, "unknown particle look '" + line.word(0) +
                                           "' (sparkle, smoke, fire, dust, rays)");
        f.look = look->second;
        if (line.has("burst")) f.burst = static_cast<int>(line.whole("burst"));
        // Each field is optional and is set only when its key is written, so rate=0 is kept as a
        // real 0 while a line without rate leaves the field empty.
        const std::pair<std::string_view, std::optional<float>*> numbers[] = {
            {"rate", &f.rate},   {"duration", &f.duration}, {"lifetime", &f.lifetime},
            {"speed", &f.speed}, {"spread", &f.spread},     {"gravity", &f.gravity},
            {"size", &f.size}};
        for (const auto& [key, value] : numbers)
            if (line.has(key)) *value = number_of(line, key);
        if (line.has("loop")) f.loop = line.yes_no("loop");
        if (line.has("colour")) f.colour = line.colour("colour");
        if (line.has("end_colour")) f.end_colour = line.colour("end_colour");
        // An absent on gives an empty text, which counts as the figure. For on=light the search
        // covers only the pieces made so far, so the light line must come first, and a light
        // without at= does not count.
        p.on_light = line.choice("on") == "light";
        if (p.on_light && std::none_of(out.pieces.begin(), out.pieces.end(), [](const auto& q) {
                return q.kind == FigurePiece::Kind::Light && q.lengths.light_at;
            }))
            return file.error_at(line, "particles on=light need a light line with at= above");
        out.pieces.push_back(std::move(p));
        return {};
    }
    if (line.kind == "measure") return lengths.add_measure(line, out);
    if (line.kind == "stand") {
        FigureStand st;
        // Both distances start as a single term of 0, so a stand line may leave out either one.
        st.out.terms = {{0.0f, -1}};
        st.up.terms = {{0.0f, -1}};
        if (line.has("out"))
            if (std::string e = lengths.read(line, "out", st.out); !e.empty()) return e;
        if (line.has("up"))
            if (std::string e = lengths.read(line, "up", st.up); !e.empty()) return e;
        if (line.has("turn")) {
            st.turn.emplace();
            if (std::string e = lengths.read(line, "turn", 3, *st.turn); !e.empty()) return e;
        }
        out.stand = std::move(st);
        return {};
    }
    if (line.kind == "origin") {
        out.origin.emplace();
        return lengths.read(line, "at", 3, *out.origin);
    }
    if (line.kind == "mount") {
        out.mounts.push_back({line.vec3("at"), line.vec3("turn"), line.vec3("hold")});
        return {};
    }
    if (line.kind == "clip") {
        FigureClip clip;
        clip.length = number_of(line, "length");
        const std::string wrap = line.choice("wrap", "once");
        for (const auto& [name, mode] : kWrapNames)
            if (name == wrap) clip.wrap = mode;
        out.clip = std::move(clip);
        return {};
    }
    if (line.kind == "key") {
        // Keys are added to the clip already read, so the clip line has to come before them. They
        // are kept in file order.
        if (!out.clip) return file.error_at(line, "a key needs a clip line before it");
        const float time = number_of(line, "time");
        // A key exactly at the end is allowed: a clip of length 2 takes a key at 2 and refuses one
        // at 2.5.
        if (time > out.clip->length)
            return file.error_at(line, "key time beyond the clip's length");
        out.clip->keys.push_back({time, line.vec3("turn")});
        return {};
    }
    // scatter
    FigureScatter sc;
    sc.one_in = static_cast<int>(line.whole("one_in"));
    sc.which = static_cast<int>(line.whole("which", 0));
    sc.bits = static_cast<int>(line.whole("bits", 0));
    sc.salt = static_cast<uint32_t>(line.whole("salt", 0));
    if (line.has("cap")) sc.cap = static_cast<int>(line.whole("cap"));
    // A remainder by one_in runs from 0 to one_in - 1, so with one_in=5 a which of 5 would match
    // no cell. Left out, which is 0 and passes for every one_in.
    if (sc.which >= sc.one_in) return file.error_at(line, "which must be below one_in");
    out.scatter = sc;
    return {};
}

// Turns about x first, then y, then z, all about fixed axes, since each later turn is multiplied
// on the left. Axes at 0 degrees are skipped, and the first turn is taken as it is instead of
// being multiplied into the identity, so 0,90,0 gives exactly the quarter turn about y. All zeros
// give the identity.
kvx::Quat turn_of(const kvx::Vec3& degrees) {
    kvx::Quat q(1.0f, 0.0f, 0.0f, 0.0f);
    const std::array<kvx::Vec3, 3> axes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    bool first = true;
    for (int i = 0; i < 3; ++i) {
        if (degrees[i] == 0.0f) continue;
        const kvx::Quat t = glm::angleAxis(glm::radians(degrees[i]), axes[static_cast<size_t>(i)]);
        q = first ? t : t * q;
        first = false;
    }
    return q;
}

// A single grey piece, 0.3 each way, handed back with the error when a figure cannot be read, so
// the caller still has something to show.
FigureFile plain() {
    FigurePiece block;
    block.size = kvx::Vec3(0.3f);
    block.colour = {0.6f, 0.6f, 0.6f, 1.0f};
    FigureFile figure;
    figure.pieces.push_back(block);
    return figure;
}

std::string fill_shape(const DataFile& file, const DataLine& line, const Lengths& lengths,
                       FigurePiece& p) {
    const std::string name = line.word(0);
    const auto* s = std::find_if(kShapeNames.begin(), kShapeNames.end(),
                                 [&](const auto& n) { return n.first == name; });
    if (s == kShapeNames.end())
        return file.error_at(
            line, "unknown shape '" + name + "' (box, sphere, capsule, cylinder, cone, plane)");
    p.shape = s->second;
    p.varied = line.yes_no("varied");
    // The reader cannot check this, as it knows only parameters that are required or not, and here
    // one depends on another. A varied shape without a colour gets white, the fallback of
    // colour().
    if (!p.varied && !line.has("colour"))
        return file.error_at(line, "a shape needs colour= or varied=yes");
    p.colour = line.colour("colour");
    FigurePieceLengths& l = p.lengths;
    kvx::Vec3 turn(0.0f);
    // Starts from the piece's own tiling, so a shape without tiling= keeps it; size and at keep
    // their defaults the same way.
    kvx::Vec3 tiling(p.tiling.x, p.tiling.y, 0.0f);
    for (std::string e : {vector_param(lengths, line, "size", 3, p.size, l.size),
                          vector_param(lengths, line, "at", 3, p.at, l.at),
                          vector_param(lengths, line, "turn", 3, turn, l.turn),
                          vector_param(lengths, line, "tiling", 2, tiling, l.tiling)})
        if (!e.empty()) return e;
    // A turn written with units went to l.turn and left this vector at zero, so p.turn is then the
    // identity.
    p.turn = turn_of(turn);
    p.tiling = {tiling.x, tiling.y};
    if (line.has("from")) {
        l.from.emplace();
        if (std::string e = lengths.read(line, "from", 3, *l.from); !e.empty()) return e;
    }
    if (line.has("glow")) p.glow = number_of(line, "glow");
    if (line.has("cemetery_glow")) p.cemetery_glow = number_of(line, "cemetery_glow");
    if (line.has("cemetery_colour")) p.cemetery_colour = line.colour("cemetery_colour");
    // Unless the line says otherwise, a shape is lit, casts a shadow and has turns set, while
    // additive and varied are off.
    p.lit = line.yes_no("lit", true);
    p.texture = line.text("texture");
    p.additive = line.yes_no("additive");
    p.shadow = line.yes_no("shadow", true);
    p.turns = line.yes_no("turns", true);
    return {};
}

// Goes through the lines once, in file order, with one Lengths for the whole file so that measures
// named above are known below. It stops at the first error and may leave out half filled; from()
// then drops it.
std::string fill(const DataFile& file, FigureFile& out) {
    Lengths lengths(file);
    for (const DataLine& line : file.lines) {
        if (line.kind == "variant") {
            out.variants.push_back(line.colour("colour"));
            continue;
        }
        if (line.kind != "shape" && line.kind != "sparkle") {
            if (std::string error = fill_part(file, line, lengths, out); !error.empty())
                return error;
            continue;
        }
        FigurePiece p;
        if (line.kind == "sparkle") {
            p.kind = FigurePiece::Kind::Sparkle;
            p.colour = line.colour("colour");
        } else if (std::string error = fill_shape(file, line, lengths, p); !error.empty()) {
            return error;
        }
        out.pieces.push_back(std::move(p));
    }
    return {};
}

// Both ways of loading end here. A reader's error and an error from fill are treated alike: the
// grey block comes back with the message, and nothing of the half-made figure gets out.
FigureRead from(DataFileResult read) {
    if (!read) return {plain(), std::move(read.error)};
    FigureFile figure;
    std::string error = fill(*read.file, figure);
    if (!error.empty()) return {plain(), std::move(error)};
    return {std::move(figure), {}};
}

}  // namespace

kvx::Quat figure_turn(const kvx::Vec3& degrees) {
    return turn_of(degrees);
}

// Shifting by bits gives runs of neighbouring cell numbers one answer. With bits=2, one_in=4 and
// which=1, cells 20 to 23 all become 5, and 5 % 4 is 1, so all four are picked. The checks come
// first because a scatter not read from a file may hold a zero divisor or a shift that is too
// wide. The salt and cap play no part here.
bool scatter_picks(const FigureScatter& scatter, uint32_t cell_number) {
    if (scatter.one_in < 1 || scatter.bits < 0 || scatter.bits > 31) return false;
    const uint32_t n = cell_number >> scatter.bits;
    return n % static_cast<uint32_t>(scatter.one_in) == static_cast<uint32_t>(scatter.which);
}

std::string figure_file_path(const kvx::AssetRoot& assets, std::string_view name) {
    return assets.dir("figures") + "/" + std::string(name) + ".figure";
}

// A file that fails to read still yields a figure, the grey block, so callers should look at the
// error to tell the two apart.
FigureRead load_figure(const kvx::AssetRoot& assets, std::string_view name) {
    return from(read_data_file(figure_file_path(assets, name), kKinds));
}

FigureRead parse_figure(std::string_view text, std::string_view file_name) {
    return from(parse_data_file(text, file_name, kKinds));
}

}  // namespace content
