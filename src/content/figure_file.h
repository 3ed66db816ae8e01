#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset_root.h"
#include "platform/core/math.h"
#include "platform/render/shape.h"

// A small still figure as its file in assets/figures/ gives it (assets/figures/README.md has the
// format): the solids it is made of, all on one object, and the sparkles around it. Its place
// says where it stands and the colour of its varied shapes.
namespace content {

struct FigurePiece {
    enum class Kind { Shape, Sparkle };
    Kind kind = Kind::Shape;
    kvx::ShapeKind shape = kvx::ShapeKind::Box;
    kvx::Vec3 size{0.0f};
    kvx::Vec4 colour{1.0f};  // a varied shape's when its place gives none
    bool varied = false;     // its place gives its colour
    kvx::Vec3 at{0.0f};
    kvx::Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    std::optional<float> glow;
    std::optional<float> cemetery_glow;  // in the cemetery season, instead of glow
    bool lit = true;                     // no: light, not matter, drawn the same in the dark
    std::string texture;
    kvx::Vec2 tiling{1.0f, 1.0f};
};

struct FigureFile {
    std::vector<FigurePiece> pieces;  // in the order made
    std::vector<kvx::Vec4> variants;
};

struct FigureRead {
    FigureFile figure;  // a plain grey block when the file failed
    std::string error;  // one line, "FILE:LINE: problem"; empty when the file was read
};

// The one place a figure's file is found: <assets>/figures/<name>.figure ("coin", ...).
std::string figure_file_path(const kvx::AssetRoot& assets, std::string_view name);
FigureRead load_figure(const kvx::AssetRoot& assets, std::string_view name);
// Reads a figure from its text; file_name only labels the error line.
FigureRead parse_figure(std::string_view text, std::string_view file_name);

}  // namespace content
