#include "content/level_figures.h"

#include <utility>

#include "content/level_parts.h"
#include "platform/anim/clip.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/light.h"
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

FigureMeasures figure_measures(const LevelFile& level) {
    return {level.cell_size, level.wall_height, static_cast<float>(level.columns) * level.cell_size,
            static_cast<float>(level.rows) * level.cell_size};
}

void put_piece(kvx::Object& o, const FigurePiece& p, const kvx::Vec4& colour, bool cemetery) {
    switch (p.kind) {
        case FigurePiece::Kind::Sparkle:
            sparkle(o, p.colour);
            return;
        case FigurePiece::Kind::Light: {
            kvx::Light& light = o.add<kvx::Light>();
            light.type = kvx::Light::Type::Point;
            light.colour = p.light.colour;
            light.range = p.light.range;
            light.intensity = p.light.intensity;
            return;
        }
        case FigurePiece::Kind::Particles: {
            const FigureParticles& f = p.particles;
            kvx::ParticleEmitter& e = o.add<kvx::ParticleEmitter>();
            e.look = f.look;
            e.burst = f.burst.value_or(e.burst);
            e.rate = f.rate.value_or(e.rate);
            e.duration = f.duration.value_or(e.duration);
            e.loop = f.loop.value_or(e.loop);
            e.lifetime = f.lifetime.value_or(e.lifetime);
            e.speed = f.speed.value_or(e.speed);
            e.spread = f.spread.value_or(e.spread);
            e.gravity = f.gravity.value_or(e.gravity);
            e.size = f.size.value_or(e.size);
            e.colour = f.colour.value_or(e.colour);
            e.end_colour = f.end_colour.value_or(e.end_colour);
            return;
        }
        case FigurePiece::Kind::Shape:
            break;
    }
    kvx::Shape& s = level_parts::shape(o, p.shape, p.size, colour, p.at, p.turn);
    if (cemetery && p.cemetery_glow)
        s.emission = *p.cemetery_glow;
    else if (p.glow)
        s.emission = *p.glow;
    if (!p.lit) s.lit = false;
    if (!p.texture.empty()) {
        s.texture = p.texture;
        s.tiling = p.tiling;
    }
    if (p.additive) s.additive = true;
    if (!p.shadow) s.casts_shadow = false;
}

std::shared_ptr<kvx::AnimationClip> figure_clip(const FigureFile& figure, std::string name) {
    auto clip = std::make_shared<kvx::AnimationClip>();
    clip->name = std::move(name);
    if (!figure.clip) return clip;
    clip->length = figure.clip->length;
    clip->wrap = figure.clip->wrap;
    kvx::PartTrack& track = clip->track("");
    for (const FigureClip::Key& k : figure.clip->keys) track.key_euler(k.time, k.turn);
    return clip;
}

kvx::Vec3 LevelFigures::in_metres(const kvx::Vec3& v, const FigureUnits& units) const {
    const kvx::Vec3 maze(measures_.maze_width, measures_.wall, measures_.maze_depth);
    kvx::Vec3 out = v;
    for (int i = 0; i < 3; ++i) {
        switch (units[static_cast<size_t>(i)]) {
            case FigureUnit::Metre:
                break;
            case FigureUnit::Cell:
                out[i] *= measures_.cell;
                break;
            case FigureUnit::Wall:
                out[i] *= measures_.wall;
                break;
            case FigureUnit::Maze:
                out[i] *= maze[i];
                break;
        }
    }
    return out;
}

FigurePiece LevelFigures::in_metres(const FigurePiece& piece) const {
    FigurePiece p = piece;
    p.size = in_metres(p.size, p.units);
    p.at = in_metres(p.at, p.at_units);
    p.light.range = in_metres(kvx::Vec3(p.light.range), p.units).x;
    p.units = p.at_units = kMetres;
    return p;
}

kvx::Vec3 LevelFigures::origin(std::string_view name) {
    const FigureFile& f = figure(name);
    return f.origin ? in_metres(*f.origin, f.origin_units) : kvx::Vec3(0.0f);
}

FigurePiece LevelFigures::first_shape(std::string_view name) {
    for (const FigurePiece& p : figure(name).pieces)
        if (p.kind == FigurePiece::Kind::Shape) return in_metres(p);
    return {};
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
    for (const FigurePiece& p : f.pieces)
        put_piece(o, in_metres(p), p.varied && varied ? *varied : p.colour, cemetery());
}

}  // namespace content
