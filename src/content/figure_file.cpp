// Figure files: shape and sparkle lines made in file order, and the colours a varied shape may
// take.
#include "content/figure_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/data_file.h"

namespace content {

namespace {

using Type = DataType;

constexpr std::array<std::pair<std::string_view, kvx::ShapeKind>, 6> kShapeNames{{
    {"box", kvx::ShapeKind::Box},
    {"sphere", kvx::ShapeKind::Sphere},
    {"capsule", kvx::ShapeKind::Capsule},
    {"cylinder", kvx::ShapeKind::Cylinder},
    {"cone", kvx::ShapeKind::Cone},
    {"plane", kvx::ShapeKind::Plane},
}};

constexpr std::array<DataParam, 14> kShape{{
    {"size", Type::Vec3, true},
    {"colour", Type::Colour},
    {"varied", Type::YesNo},
    {"at", Type::Vec3},
    {"turn", Type::Vec3},
    {"glow", Type::Number, false, {}, 0.0, 1.0},
    {"cemetery_glow", Type::Number, false, {}, 0.0, 1.0},
    {"texture", Type::Text},
    {"tiling", Type::Vec2},
    {"lit", Type::YesNo},
    {"units", Type::Text},
    {"at_units", Type::Text},
    {"additive", Type::YesNo},
    {"shadow", Type::YesNo},
}};
constexpr std::array<DataParam, 1> kSparkle{{
    {"colour", Type::Colour, true},
}};
constexpr std::array<DataParam, 1> kVariant{{
    {"colour", Type::Colour, true},
}};
constexpr std::array<DataParam, 4> kLight{{
    {"colour", Type::Colour, true},
    {"range", Type::Number, true, {}, 0.0, 1000.0},
    {"intensity", Type::Number, false, {}, 0.0, 100.0},
    {"units", Type::Text},
}};
constexpr std::array<DataParam, 11> kParticles{{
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
}};
constexpr std::array<DataParam, 2> kOrigin{{
    {"at", Type::Vec3, true},
    {"units", Type::Text},
}};
constexpr std::array<DataParam, 3> kMount{{
    {"at", Type::Vec3, true},
    {"turn", Type::Vec3},
    {"hold", Type::Vec3},
}};
constexpr std::array<DataParam, 2> kClip{{
    {"length", Type::Number, true, {}, 0.001, 600.0},
    {"wrap", Type::Choice, false, "once|loop|pingpong|hold"},
}};
constexpr std::array<DataParam, 2> kKey{{
    {"time", Type::Number, true, {}, 0.0, 600.0},
    {"turn", Type::Vec3, true},
}};
constexpr std::array<DataKind, 9> kKinds{{
    {"shape", 1, 1, kShape, "shape"},
    {"sparkle", 0, 0, kSparkle},
    {"variant", 0, 0, kVariant},
    {"light", 0, 0, kLight},
    {"particles", 1, 1, kParticles, "look"},
    {"origin", 0, 0, kOrigin},
    {"mount", 0, 0, kMount},
    {"clip", 0, 0, kClip},
    {"key", 0, 0, kKey},
}};

constexpr std::array<std::pair<std::string_view, FigureUnit>, 4> kUnitNames{{
    {"m", FigureUnit::Metre},
    {"cell", FigureUnit::Cell},
    {"wall", FigureUnit::Wall},
    {"maze", FigureUnit::Maze},
}};

constexpr std::array<std::pair<std::string_view, kvx::ParticleEmitter::Look>, 5> kLookNames{{
    {"sparkle", kvx::ParticleEmitter::Look::Sparkle},
    {"smoke", kvx::ParticleEmitter::Look::Smoke},
    {"fire", kvx::ParticleEmitter::Look::Fire},
    {"dust", kvx::ParticleEmitter::Look::Dust},
    {"rays", kvx::ParticleEmitter::Look::Rays},
}};

constexpr std::array<std::pair<std::string_view, kvx::WrapMode>, 4> kWrapNames{{
    {"once", kvx::WrapMode::Once},
    {"loop", kvx::WrapMode::Loop},
    {"pingpong", kvx::WrapMode::PingPong},
    {"hold", kvx::WrapMode::ClampForever},
}};

template <typename T, size_t N>
const T* named(const std::array<std::pair<std::string_view, T>, N>& names, std::string_view name) {
    for (const auto& [n, value] : names)
        if (n == name) return &value;
    return nullptr;
}

// "cell" for every axis, or "m,wall,cell" one per axis.
std::optional<FigureUnits> units_of(std::string_view text) {
    std::vector<FigureUnit> read;
    size_t start = 0;
    while (true) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const FigureUnit* u = named(kUnitNames, text.substr(start, comma - start));
        if (!u || read.size() == 3) return std::nullopt;
        read.push_back(*u);
        if (comma == text.size()) break;
        start = comma + 1;
    }
    if (read.size() == 1) return FigureUnits{read[0], read[0], read[0]};
    if (read.size() != 3) return std::nullopt;
    return FigureUnits{read[0], read[1], read[2]};
}

// The line's units, or its error.
std::string read_units(const DataFile& file, const DataLine& line, FigureUnits& out,
                       std::string_view key = "units") {
    if (!line.has(key)) return {};
    const std::optional<FigureUnits> units = units_of(line.text(key));
    if (!units)
        return file.error_at(
            line, std::string(key) + " must be m, cell, wall or maze, or three of them x,y,z");
    out = *units;
    return {};
}

float number_of(const DataLine& line, std::string_view key) {
    return static_cast<float>(line.number(key));
}

// The lines besides shapes, sparkles and variants: lights and particles are pieces made in
// order; the origin, the mounts and the clip belong to the whole figure.
std::string fill_part(const DataFile& file, const DataLine& line, FigureFile& out) {
    if (line.kind == "light" || line.kind == "particles") {
        FigurePiece p;
        if (line.kind == "light") {
            p.kind = FigurePiece::Kind::Light;
            const kvx::Vec4 c = line.colour("colour");
            p.light.colour = {c.x, c.y, c.z};
            p.light.range = number_of(line, "range");
            if (line.has("intensity")) p.light.intensity = number_of(line, "intensity");
            if (std::string e = read_units(file, line, p.units); !e.empty()) return e;
        } else {
            p.kind = FigurePiece::Kind::Particles;
            FigureParticles& f = p.particles;
            const auto* look = named(kLookNames, line.word(0));
            if (!look)
                return file.error_at(line, "unknown particle look '" + line.word(0) +
                                               "' (sparkle, smoke, fire, dust, rays)");
            f.look = *look;
            if (line.has("burst")) f.burst = static_cast<int>(line.whole("burst"));
            const std::pair<std::string_view, std::optional<float>*> numbers[] = {
                {"rate", &f.rate},   {"duration", &f.duration}, {"lifetime", &f.lifetime},
                {"speed", &f.speed}, {"spread", &f.spread},     {"gravity", &f.gravity},
                {"size", &f.size}};
            for (const auto& [key, value] : numbers)
                if (line.has(key)) *value = number_of(line, key);
            if (line.has("loop")) f.loop = line.yes_no("loop");
            if (line.has("colour")) f.colour = line.colour("colour");
            if (line.has("end_colour")) f.end_colour = line.colour("end_colour");
        }
        out.pieces.push_back(std::move(p));
        return {};
    }
    if (line.kind == "origin") {
        if (out.origin) return file.error_at(line, "second origin line");
        out.origin = line.vec3("at");
        return read_units(file, line, out.origin_units);
    }
    if (line.kind == "mount") {
        out.mounts.push_back({line.vec3("at"), line.vec3("turn"), line.vec3("hold")});
        return {};
    }
    if (line.kind == "clip") {
        if (out.clip) return file.error_at(line, "second clip line");
        FigureClip clip;
        clip.length = number_of(line, "length");
        clip.wrap = *named(kWrapNames, line.choice("wrap", "once"));
        out.clip = std::move(clip);
        return {};
    }
    // A key of the clip above it.
    if (!out.clip) return file.error_at(line, "a key needs a clip line before it");
    const float time = number_of(line, "time");
    if (time > out.clip->length) return file.error_at(line, "key time beyond the clip's length");
    out.clip->keys.push_back({time, line.vec3("turn")});
    return {};
}

// Turns about x, then y, then z; one turn alone is exactly that turn.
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

FigureFile plain() {
    FigurePiece block;
    block.size = kvx::Vec3(0.3f);
    block.colour = {0.6f, 0.6f, 0.6f, 1.0f};
    FigureFile figure;
    figure.pieces.push_back(block);
    return figure;
}

std::string fill(const DataFile& file, FigureFile& out) {
    for (const DataLine& line : file.lines) {
        if (line.kind == "variant") {
            out.variants.push_back(line.colour("colour"));
            continue;
        }
        if (line.kind != "shape" && line.kind != "sparkle") {
            if (std::string error = fill_part(file, line, out); !error.empty()) return error;
            continue;
        }
        FigurePiece p;
        if (line.kind == "sparkle") {
            p.kind = FigurePiece::Kind::Sparkle;
            p.colour = line.colour("colour");
            out.pieces.push_back(std::move(p));
            continue;
        }
        const std::string name = line.word(0);
        const auto* s = std::find_if(kShapeNames.begin(), kShapeNames.end(),
                                     [&](const auto& n) { return n.first == name; });
        if (s == kShapeNames.end())
            return file.error_at(
                line, "unknown shape '" + name + "' (box, sphere, capsule, cylinder, cone, plane)");
        p.shape = s->second;
        p.size = line.vec3("size");
        p.varied = line.yes_no("varied");
        if (!p.varied && !line.has("colour"))
            return file.error_at(line, "a shape needs colour= or varied=yes");
        p.colour = line.colour("colour");
        p.at = line.vec3("at");
        p.turn = turn_of(line.vec3("turn"));
        if (line.has("glow")) p.glow = static_cast<float>(line.number("glow"));
        if (line.has("cemetery_glow"))
            p.cemetery_glow = static_cast<float>(line.number("cemetery_glow"));
        p.lit = line.yes_no("lit", true);
        p.texture = line.text("texture");
        p.tiling = line.vec2("tiling", p.tiling);
        if (std::string error = read_units(file, line, p.units); !error.empty()) return error;
        p.at_units = p.units;
        if (std::string error = read_units(file, line, p.at_units, "at_units"); !error.empty())
            return error;
        p.additive = line.yes_no("additive");
        p.shadow = line.yes_no("shadow", true);
        out.pieces.push_back(std::move(p));
    }
    return {};
}

FigureRead from(DataFileResult read) {
    if (!read) return {plain(), std::move(read.error)};
    FigureFile figure;
    std::string error = fill(*read.file, figure);
    if (!error.empty()) return {plain(), std::move(error)};
    return {std::move(figure), {}};
}

}  // namespace

std::string figure_file_path(const kvx::AssetRoot& assets, std::string_view name) {
    return assets.dir("figures") + "/" + std::string(name) + ".figure";
}

FigureRead load_figure(const kvx::AssetRoot& assets, std::string_view name) {
    return from(read_data_file(figure_file_path(assets, name), kKinds));
}

FigureRead parse_figure(std::string_view text, std::string_view file_name) {
    return from(parse_data_file(text, file_name, kKinds));
}

}  // namespace content
