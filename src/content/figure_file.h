#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/core/asset_root.h"
#include "platform/core/math.h"
#include "platform/render/particles.h"
#include "platform/render/shape.h"

// A small still figure as its file in assets/figures/ gives it (assets/figures/README.md has the
// format): the solids it is made of, all on one object, and the sparkles around it. Its place
// says where it stands and the colour of its varied shapes.
namespace content {

// What a figure's lengths are counted in, axis by axis: metres, or the level's measures (so a
// figure fits any maze).
enum class FigureUnit {
    Metre,
    Cell,  // the cell's side
    Wall,  // the wall's height
    Maze,  // the whole maze: its width along x, the wall's height along y, its depth along z
};
using FigureUnits = std::array<FigureUnit, 3>;
inline constexpr FigureUnits kMetres{FigureUnit::Metre, FigureUnit::Metre, FigureUnit::Metre};

// A point light at the figure's object.
struct FigureLight {
    kvx::Vec3 colour{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
};

// A particle effect on the figure's object; what the line leaves out keeps the effect's own.
struct FigureParticles {
    kvx::ParticleEmitter::Look look = kvx::ParticleEmitter::Look::Sparkle;
    std::optional<int> burst;
    std::optional<float> rate, duration, lifetime, speed, spread, gravity, size;
    std::optional<bool> loop;
    std::optional<kvx::Vec4> colour, end_colour;
};

// A point on the figure where the game lays one of its own things, turned, and the thing's place
// from that point.
struct FigureMount {
    kvx::Vec3 at{0.0f};
    kvx::Vec3 turn{0.0f};  // degrees about x, y, z, as an object's own turn
    kvx::Vec3 hold{0.0f};
};

// The figure's own motion: its turn at key times.
struct FigureClip {
    struct Key {
        float time = 0.0f;
        kvx::Vec3 turn{0.0f};  // degrees
    };
    float length = 1.0f;
    kvx::WrapMode wrap = kvx::WrapMode::Once;
    std::vector<Key> keys;
};

struct FigurePiece {
    enum class Kind { Shape, Sparkle, Light, Particles };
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
    FigureUnits units = kMetres;  // of size; a light's range counts in the first
    FigureUnits at_units = kMetres;
    bool additive = false;  // light added to what is behind, never a solid in the dark
    bool shadow = true;
    FigureLight light;
    FigureParticles particles;
};

struct FigureFile {
    std::vector<FigurePiece> pieces;  // in the order made
    std::vector<kvx::Vec4> variants;
    // Where the figure's own object stands from the one the game hangs it on (there, when none).
    std::optional<kvx::Vec3> origin;
    FigureUnits origin_units = kMetres;
    std::vector<FigureMount> mounts;
    std::optional<FigureClip> clip;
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
