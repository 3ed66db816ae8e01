#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/figure_length.h"
#include "platform/anim/clip.h"
#include "platform/core/asset_root.h"
#include "platform/core/math.h"
#include "platform/render/particles.h"
#include "platform/render/shape.h"

// A small still figure as its file in assets/figures/ gives it (assets/figures/README.md has the
// format): the solids it is made of, all on one object, the sparkles, light and particles with
// them, its lengths maybe in the level's measures. Its place says where it stands (with what its
// stand line asks), how it is turned to the maze, and the colour of its varied shapes; a
// scatter line says how often the cells it is scattered over get one.
namespace content {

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

// The lengths of a piece written in the level's measures, worked out where the figure is placed
// (the plain fields hold those written in plain numbers).
struct FigurePieceLengths {
    std::optional<FigureLengths3> size, at, turn, from;
    std::optional<FigureLengths3> tiling;  // x,y
    std::optional<FigureLength> range;
    std::optional<FigureLengths3> light_at;  // a light on its own child object there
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
    bool additive = false;  // light added to what is behind, never a solid in the dark
    bool shadow = true;
    FigureLight light;
    FigureParticles particles;
    std::optional<kvx::Vec4> cemetery_colour;  // in the cemetery season, instead of colour
    bool turns = true;      // no: keeps its own turn when its place turns the figure
    bool on_light = false;  // particles on the figure's light object
    FigurePieceLengths lengths;
};

// Where a figure stands from its place: `out` towards the wall its place picks, `up` above it,
// and its object's own turn in degrees.
struct FigureStand {
    FigureLength out, up;
    std::optional<FigureLengths3> turn;
};

// How often a scattered figure stands on a cell: where the cell's number, shifted right by
// `bits`, leaves `which` over when divided by `one_in`; at most `cap` a level.
struct FigureScatter {
    int one_in = 1;
    int which = 0;
    int bits = 0;
    uint32_t salt = 0;
    std::optional<int> cap;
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

struct FigureFile {
    std::vector<FigurePiece> pieces;  // in the order made
    std::vector<kvx::Vec4> variants;
    std::vector<FigureMeasure> measures;  // in the order written; each may use those before
    std::optional<FigureStand> stand;
    std::optional<FigureScatter> scatter;  // none: not scattered
    // Where the figure's own object stands from the one the game hangs it on (there, when none).
    std::optional<FigureLengths3> origin;
    std::vector<FigureMount> mounts;
    std::optional<FigureClip> clip;
};

struct FigureRead {
    FigureFile figure;  // a plain grey block when the file failed
    std::string error;  // one line, "FILE:LINE: problem"; empty when the file was read
};

// Turns about x, then y, then z; one turn alone is exactly that turn.
kvx::Quat figure_turn(const kvx::Vec3& degrees);
// Whether a scattered figure stands on the cell whose number is `cell_number`.
bool scatter_picks(const FigureScatter& scatter, uint32_t cell_number);

// The one place a figure's file is found: <assets>/figures/<name>.figure ("coin", ...).
std::string figure_file_path(const kvx::AssetRoot& assets, std::string_view name);
FigureRead load_figure(const kvx::AssetRoot& assets, std::string_view name);
// Reads a figure from its text; file_name only labels the error line.
FigureRead parse_figure(std::string_view text, std::string_view file_name);

}  // namespace content
