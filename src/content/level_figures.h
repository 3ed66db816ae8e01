#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/figure_file.h"
#include "content/level_file.h"
#include "platform/core/math.h"

namespace kvx {
struct AnimationClip;
class Engine;
class Object;
class ParticleEmitter;
}  // namespace kvx

// The figures of assets/figures/ put on a level's (or the menu's) objects. Each file is read once a
// level (a level places many coins) and a file that fails logs its one line once.
namespace content {

// The level's measures a figure's units count in (metres where there is no maze).
struct FigureMeasures {
    float cell = 1.0f;
    float wall = 1.0f;
    float maze_width = 1.0f;  // along x
    float maze_depth = 1.0f;  // along z
};
FigureMeasures figure_measures(const LevelFile& level);

// How the game sets a figure at its place.
struct FigurePlace {
    uint32_t pick = 0;  // the cell's number: a varied shape's colour, the measures picked by cell
    // Turns the figure's shapes to fit the maze (the start line across the way through).
    std::optional<kvx::Quat> turn;
};

// Where a figure stands from its place, worked out for that place.
struct FigureStanding {
    float out = 0.0f;  // towards the wall the place picks
    float up = 0.0f;
    std::optional<kvx::Vec3> turn;  // its object's own, degrees
};

class LevelFigures {
public:
    LevelFigures(kvx::Engine& engine, LevelTheme theme, FigureMeasures measures = {})
        : e_(engine), theme_(theme), measures_(measures) {}

    const FigureFile& figure(std::string_view name);

    // The figure's pieces on `o`, in its file's order; `cell_pick` chooses a varied shape's
    // colour among the variants.
    void dress(kvx::Object& o, std::string_view name, uint32_t cell_pick = 0);
    // The same with the varied shapes in `varied`.
    void dress(kvx::Object& o, std::string_view name, const kvx::Vec4& varied);
    void dress(kvx::Object& o, std::string_view name, const FigurePlace& place);
    FigureStanding standing(std::string_view name, uint32_t pick = 0);

    // The piece with its lengths worked out in metres for `pick`'s place.
    FigurePiece in_metres(const FigureFile& f, const FigurePiece& piece, uint32_t pick = 0) const;
    // Where the figure's object stands from its holder, in metres.
    kvx::Vec3 origin(std::string_view name);
    // The first shape, in metres: what a collider fits.
    FigurePiece first_shape(std::string_view name);
    bool cemetery() const { return theme_ == LevelTheme::Cemetery; }

private:
    // cell, wall, then the file's measures for `pick`.
    std::vector<float> units(const FigureFile& f, uint32_t pick) const;
    void dress(kvx::Object& o, const FigureFile& f, const kvx::Vec4* varied,
               const FigurePlace& place);

    kvx::Engine& e_;
    LevelTheme theme_;
    FigureMeasures measures_;
    std::map<std::string, FigureFile, std::less<>> figures_;
};

// One piece on `o`, its lengths in metres; a shape in `colour`.
void put_piece(kvx::Object& o, const FigurePiece& piece, const kvx::Vec4& colour, bool cemetery);

// The figure's clip under `name` (no keys, so nothing moves, when the figure has none).
std::shared_ptr<kvx::AnimationClip> figure_clip(const FigureFile& figure, std::string name);

// Sparkles rising round a pick-up all the time.
kvx::ParticleEmitter& sparkle(kvx::Object& o, const kvx::Vec4& colour);

}  // namespace content
