#include "content/level_figures.h"

#include <utility>

#include "content/level_parts.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/particles.h"
#include "platform/render/shape.h"

namespace content {

kvx::ParticleEmitter& sparkle(kvx::Object& o, const kvx::Vec4& colour) {
    kvx::ParticleEmitter& p = o.add<kvx::ParticleEmitter>();
    p.look = kvx::ParticleEmitter::Look::Sparkle;
    p.burst = 0;
    p.rate = 3.0f;
    p.loop = true;
    p.lifetime = 1.0f;
    p.speed = 0.3f;
    p.size = 0.08f;
    p.colour = colour;
    p.end_colour = {colour.x, colour.y, colour.z, 0.0f};
    return p;
}

const FigureFile& LevelFigures::figure(std::string_view name) {
    auto at = figures_.find(name);
    if (at != figures_.end()) return at->second;
    FigureRead read = load_figure(e_.assets(), name);
    if (!read.error.empty()) e_.log().error(read.error);
    return figures_.emplace(std::string(name), std::move(read.figure)).first->second;
}

void LevelFigures::dress(kvx::Object& o, std::string_view name, uint32_t cell_pick) {
    const FigureFile& f = figure(name);
    const kvx::Vec4* pick =
        f.variants.empty() ? nullptr : &f.variants[cell_pick % f.variants.size()];
    dress(o, f, pick);
}

void LevelFigures::dress(kvx::Object& o, std::string_view name, const kvx::Vec4& varied) {
    dress(o, figure(name), &varied);
}

void LevelFigures::dress(kvx::Object& o, const FigureFile& f, const kvx::Vec4* varied) {
    const bool dark = theme_ == LevelTheme::Cemetery;
    for (const FigurePiece& p : f.pieces) {
        if (p.kind == FigurePiece::Kind::Sparkle) {
            sparkle(o, p.colour);
            continue;
        }
        const kvx::Vec4 colour = p.varied && varied ? *varied : p.colour;
        kvx::Shape& s = level_parts::shape(o, p.shape, p.size, colour, p.at, p.turn);
        if (dark && p.cemetery_glow)
            s.emission = *p.cemetery_glow;
        else if (p.glow)
            s.emission = *p.glow;
        if (!p.lit) s.lit = false;
        if (!p.texture.empty()) {
            s.texture = p.texture;
            s.tiling = p.tiling;
        }
    }
}

}  // namespace content
