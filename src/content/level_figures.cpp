#include "content/level_figures.h"

#include <algorithm>
#include <utility>

#include "content/level_parts.h"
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

const FigureFile& LevelFigures::figure(std::string_view name) {
    auto at = figures_.find(name);
    if (at != figures_.end()) return at->second;
    FigureRead read = load_figure(e_.assets(), name);
    if (!read.error.empty()) e_.log().error(read.error);
    return figures_.emplace(std::string(name), std::move(read.figure)).first->second;
}

std::vector<float> LevelFigures::units(const FigureFile& f, uint32_t pick) const {
    std::vector<float> u{measures_.cell, measures_.wall};
    for (const FigureMeasure& m : f.measures) u.push_back(m.value_at(u, pick));
    return u;
}

FigureStanding LevelFigures::standing(std::string_view name, uint32_t pick) {
    const FigureFile& f = figure(name);
    if (!f.stand) return {};
    const std::vector<float> u = units(f, pick);
    FigureStanding out{f.stand->out.value(u), f.stand->up.value(u), std::nullopt};
    if (f.stand->turn) out.turn = figure_value(*f.stand->turn, u);
    return out;
}

void LevelFigures::dress(kvx::Object& o, std::string_view name, uint32_t cell_pick) {
    dress(o, name, FigurePlace{cell_pick, std::nullopt});
}

void LevelFigures::dress(kvx::Object& o, std::string_view name, const kvx::Vec4& varied) {
    dress(o, figure(name), &varied, {});
}

void LevelFigures::dress(kvx::Object& o, std::string_view name, const FigurePlace& place) {
    const FigureFile& f = figure(name);
    const kvx::Vec4* pick =
        f.variants.empty() ? nullptr : &f.variants[place.pick % f.variants.size()];
    dress(o, f, pick, place);
}

namespace {

void particles(kvx::Object& o, const FigureParticles& f) {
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
}

}  // namespace

void LevelFigures::dress(kvx::Object& o, const FigureFile& f, const kvx::Vec4* varied,
                         const FigurePlace& place) {
    const bool dark = theme_ == LevelTheme::Cemetery;
    const std::vector<float> u = units(f, place.pick);
    kvx::Object* light_object = nullptr;
    for (const FigurePiece& p : f.pieces) {
        const FigurePieceLengths& l = p.lengths;
        switch (p.kind) {
            case FigurePiece::Kind::Sparkle:
                sparkle(o, p.colour);
                continue;
            case FigurePiece::Kind::Light: {
                kvx::Object* holder = &o;
                if (l.light_at) {
                    holder = &e_.create_object(o.name() + "_light", &o);
                    holder->set_local_position(figure_value(*l.light_at, u));
                    light_object = holder;
                }
                kvx::Light& light = holder->add<kvx::Light>();
                light.type = kvx::Light::Type::Point;
                light.colour = p.light.colour;
                light.intensity = p.light.intensity;
                // A length in measures may come out below nothing; a light reaches no less.
                light.range = l.range ? std::max(0.0f, l.range->value(u)) : p.light.range;
                continue;
            }
            case FigurePiece::Kind::Particles:
                particles(p.on_light && light_object ? *light_object : o, p.particles);
                continue;
            case FigurePiece::Kind::Shape:
                break;
        }
        const kvx::Vec3 size = l.size ? figure_value(*l.size, u) : p.size;
        kvx::Vec3 at = l.at ? figure_value(*l.at, u) : p.at;
        kvx::Quat turn = l.turn ? figure_turn(figure_value(*l.turn, u)) : p.turn;
        if (l.from) at = figure_value(*l.from, u) + turn * at;
        if (place.turn) {
            at = *place.turn * at;
            if (p.turns) turn = *place.turn * turn;
        }
        const kvx::Vec4 colour = dark && p.cemetery_colour ? *p.cemetery_colour
                                 : p.varied && varied      ? *varied
                                                           : p.colour;
        kvx::Shape& s = level_parts::shape(o, p.shape, size, colour, at, turn);
        if (dark && p.cemetery_glow)
            s.emission = *p.cemetery_glow;
        else if (p.glow)
            s.emission = *p.glow;
        if (!p.lit) s.lit = false;
        if (!p.texture.empty()) {
            s.texture = p.texture;
            s.tiling = l.tiling ? kvx::Vec2(figure_value(*l.tiling, u)) : p.tiling;
        }
        if (p.additive) s.additive = true;
        if (!p.shadow) s.casts_shadow = false;
    }
}

}  // namespace content
