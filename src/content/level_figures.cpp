/*
 * Turns figure files into engine components on a level's objects. The public dress calls settle on
 * a figure, a varied colour and a place, then meet in the private dress, which works out the
 * figure's measures, resolves each piece with them and hands it to put_piece to become a shape, a
 * light or an emitter. The measures start with four level sizes in a fixed order and grow by the
 * file's own, so a figure's formulas depend on that order. Figures are cached by name in the
 * LevelFigures instance, and standing, origin and first_shape read the same cache.
 */
#include "content/level_figures.h"

#include <algorithm>
#include <span>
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
    // Three a second with a life of one second keeps about three sparkles in view at a time.
    p.rate = 3.0f;
    p.loop = true;
    p.lifetime = 1.0f;
    p.speed = 0.3f;
    p.size = 0.08f;
    p.colour = colour;
    // The same colour at zero alpha, so a sparkle fades out without changing its hue.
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
    // A failed read is logged and the figure that came with it is cached all the same, so the next
    // call finds the entry and neither reads nor logs again. References handed out stay good while
    // more figures are added, because a std::map does not move its entries.
    FigureRead read = load_figure(e_.assets(), name);
    if (!read.error.empty()) e_.log().error(read.error);
    return figures_.emplace(std::string(name), std::move(read.figure)).first->second;
}

std::vector<float> LevelFigures::units(const FigureFile& f, uint32_t pick) const {
    std::vector<float> u{measures_.cell, measures_.wall, measures_.maze_width,
                         measures_.maze_depth};
    // Each measure is given the list as it stands so far: the level's sizes and the measures above
    // it in the file, not those below. Two measures in the file make six values, 0 to 3 from the
    // level and 4 and 5 from the file.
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
    // The pick wraps round the variants: with 3 of them, pick 7 gives 7 % 3 = 1. An empty list
    // must not reach the modulus, which is undefined for zero; the null pointer then leaves varied
    // pieces in their own colour.
    const kvx::Vec4* pick =
        f.variants.empty() ? nullptr : &f.variants[place.pick % f.variants.size()];
    dress(o, f, pick, place);
}

// Only shapes use `colour` and `cemetery`. The other kinds carry their own colours and return
// before that part.
void put_piece(kvx::Object& o, const FigurePiece& p, const kvx::Vec4& colour, bool cemetery) {
    switch (p.kind) {
        case FigurePiece::Kind::Sparkle:
            sparkle(o, p.colour);
            return;
        case FigurePiece::Kind::Light: {
            kvx::Light& light = o.add<kvx::Light>();
            light.type = kvx::Light::Type::Point;
            light.colour = p.light.colour;
            light.intensity = p.light.intensity;
            light.range = p.light.range;
            return;
        }
        case FigurePiece::Kind::Particles: {
            const FigureParticles& f = p.particles;
            kvx::ParticleEmitter& e = o.add<kvx::ParticleEmitter>();
            e.look = f.look;
            // A setting the file leaves out keeps the emitter's default, because value_or falls
            // back to the very field being assigned.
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
    // The cemetery glow wins over the ordinary one; with neither, the emission stays as
    // level_parts::shape left it.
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

namespace {

// The piece with its lengths at the units `u`; a light's own object (at=) stays the dresser's.
FigurePiece resolved(const FigurePiece& p, std::span<const float> u) {
    // Works on a copy, since the cached piece must keep its formulas: another pick may give other
    // lengths.
    FigurePiece r = p;
    const FigurePieceLengths& l = p.lengths;
    if (l.size) r.size = figure_value(*l.size, u);
    if (l.at) r.at = figure_value(*l.at, u);
    if (l.turn) r.turn = figure_turn(figure_value(*l.turn, u));
    // Has to follow the size, at and turn lines: `at` becomes an offset in the piece's turned
    // frame, added to `from`. With from (1, 0, 0), at (0, 2, 0) and no turn the result is (1, 2,
    // 0).
    if (l.from) r.at = figure_value(*l.from, u) + r.turn * r.at;
    if (l.tiling) r.tiling = kvx::Vec2(figure_value(*l.tiling, u));
    // A length in measures may come out below nothing; a light reaches no less.
    if (l.range) r.light.range = std::max(0.0f, l.range->value(u));
    // The formulas are dropped once used, so resolving the result again cannot add `from` twice.
    r.lengths = {};
    r.lengths.light_at = l.light_at;
    return r;
}

}  // namespace

FigurePiece LevelFigures::in_metres(const FigureFile& f, const FigurePiece& piece,
                                    uint32_t pick) const {
    return resolved(piece, units(f, pick));
}

kvx::Vec3 LevelFigures::origin(std::string_view name) {
    const FigureFile& f = figure(name);
    return f.origin ? figure_value(*f.origin, units(f, 0)) : kvx::Vec3(0.0f);
}

FigurePiece LevelFigures::first_shape(std::string_view name) {
    const FigureFile& f = figure(name);
    for (const FigurePiece& p : f.pieces)
        if (p.kind == FigurePiece::Kind::Shape) return in_metres(f, p);
    // A figure with no shape gives a default piece, not an error.
    return {};
}

void LevelFigures::dress(kvx::Object& o, const FigureFile& f, const kvx::Vec4* varied,
                         const FigurePlace& place) {
    const bool dark = cemetery();
    const std::vector<float> u = units(f, place.pick);
    // Holds the last light that got an object of its own. An on_light emitter must therefore come
    // after its light in the file; otherwise it goes on `o`.
    kvx::Object* light_object = nullptr;
    for (const FigurePiece& p : f.pieces) {
        FigurePiece r = resolved(p, u);
        kvx::Object* holder = &o;
        if (p.kind == FigurePiece::Kind::Light && r.lengths.light_at) {
            holder = &e_.create_object(o.name() + "_light", &o);
            holder->set_local_position(figure_value(*r.lengths.light_at, u));
            light_object = holder;
        }
        if (p.kind == FigurePiece::Kind::Particles && p.on_light && light_object)
            holder = light_object;
        if (p.kind == FigurePiece::Kind::Shape && place.turn) {
            // The place's turn swings the piece about the object's origin, and the piece's own
            // direction follows only when it is marked `turns`. A turn of 90 degrees about y takes
            // (1, 0, 0) to (0, 0, -1).
            r.at = *place.turn * r.at;
            if (p.turns) r.turn = *place.turn * r.turn;
        }
        // The cemetery colour comes first, then the varied one, then the piece's own.
        const kvx::Vec4 colour = dark && p.cemetery_colour ? *p.cemetery_colour
                                 : p.varied && varied      ? *varied
                                                           : p.colour;
        put_piece(*holder, r, colour, dark);
    }
}

}  // namespace content
