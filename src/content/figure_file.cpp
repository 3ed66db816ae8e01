// Figure files: shape and sparkle lines made in file order, and the colours a varied shape may
// take.
#include "content/figure_file.h"

#include <algorithm>
#include <array>
#include <utility>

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

constexpr std::array<DataParam, 10> kShape{{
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
}};
constexpr std::array<DataParam, 1> kSparkle{{
    {"colour", Type::Colour, true},
}};
constexpr std::array<DataParam, 1> kVariant{{
    {"colour", Type::Colour, true},
}};
constexpr std::array<DataKind, 3> kKinds{{
    {"shape", 1, 1, kShape, "shape"},
    {"sparkle", 0, 0, kSparkle},
    {"variant", 0, 0, kVariant},
}};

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
    return {{block}, {}};
}

std::string fill(const DataFile& file, FigureFile& out) {
    for (const DataLine& line : file.lines) {
        if (line.kind == "variant") {
            out.variants.push_back(line.colour("colour"));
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
