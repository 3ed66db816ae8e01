#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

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

class LevelFigures {
public:
    LevelFigures(kvx::Engine& engine, LevelTheme theme, FigureMeasures measures = {})
        : e_(engine), theme_(theme), measures_(measures) {}

    const FigureFile& figure(std::string_view name);
    // Its lengths in metres.
    FigurePiece in_metres(const FigurePiece& piece) const;
    // Where the figure's object stands from its holder, in metres.
    kvx::Vec3 origin(std::string_view name);
    // The first shape, in metres: what a collider fits.
    FigurePiece first_shape(std::string_view name);
    bool cemetery() const { return theme_ == LevelTheme::Cemetery; }

    // The figure's shapes and sparkles on `o`, in its file's order; `cell_pick` chooses a
    // varied shape's colour among the variants.
    void dress(kvx::Object& o, std::string_view name, uint32_t cell_pick = 0);
    // The same with the varied shapes in `varied`.
    void dress(kvx::Object& o, std::string_view name, const kvx::Vec4& varied);

private:
    kvx::Vec3 in_metres(const kvx::Vec3& v, const FigureUnits& units) const;
    void dress(kvx::Object& o, const FigureFile& f, const kvx::Vec4* varied);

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
