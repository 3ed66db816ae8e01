#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "content/figure_file.h"
#include "content/level_file.h"
#include "platform/core/math.h"

namespace kvx {
class Engine;
class Object;
class ParticleEmitter;
}  // namespace kvx

// The figures of assets/figures/ put on a level's (or the menu's) objects. Each file is read once a
// level (a level places many coins) and a file that fails logs its one line once.
namespace content {

class LevelFigures {
public:
    LevelFigures(kvx::Engine& engine, LevelTheme theme) : e_(engine), theme_(theme) {}

    // The figure's shapes and sparkles on `o`, in its file's order; `cell_pick` chooses a
    // varied shape's colour among the variants.
    void dress(kvx::Object& o, std::string_view name, uint32_t cell_pick = 0);
    // The same with the varied shapes in `varied`.
    void dress(kvx::Object& o, std::string_view name, const kvx::Vec4& varied);

private:
    const FigureFile& figure(std::string_view name);
    void dress(kvx::Object& o, const FigureFile& f, const kvx::Vec4* varied);

    kvx::Engine& e_;
    LevelTheme theme_;
    std::map<std::string, FigureFile, std::less<>> figures_;
};

// Sparkles rising round a pick-up all the time.
kvx::ParticleEmitter& sparkle(kvx::Object& o, const kvx::Vec4& colour);

}  // namespace content
