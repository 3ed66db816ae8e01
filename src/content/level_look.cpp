// The look of a level: textured maze, sky, fog and sun by theme, and the figures of everything
// placed in it. Shapes share a handful of textures and the walls stay merged blocks, so the
// renderer draws a level in a few batches.
#include "content/level_look.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/level_builder.h"
#include "content/level_figures.h"
#include "content/level_marker.h"
#include "content/level_parts.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/light.h"
#include "platform/render/particles.h"
#include "platform/render/render_environment.h"
#include "platform/render/shape.h"

namespace content {

using kvx::Object;
using kvx::Quat;
using kvx::Shape;
using kvx::ShapeKind;
using kvx::Vec2;
using kvx::Vec3;
using kvx::Vec4;

namespace {

using Sizes = LevelBuildSizes;

Quat turn(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}
const Vec3 kYAxis{0.0f, 1.0f, 0.0f};

using level_parts::shape;

Shape& textured(Shape& s, const std::string& texture, const Vec2& tiling) {
    s.texture = texture;
    s.tiling = tiling;
    return s;
}

// Floors and walls repeat by the metre on every face, ends of wall blocks included. The repeat
// counts stay on the shape for the faces they were measured on.
Shape& textured_by_metre(Shape& s, const std::string& texture, const Vec2& tiling) {
    textured(s, texture, tiling);
    s.texture_metres = LookTextureMetres;
    return s;
}

Vec2 tiles(float u_metres, float v_metres) {
    return {std::max(u_metres / LookTextureMetres, 0.25f),
            std::max(v_metres / LookTextureMetres, 0.25f)};
}

// The deterministic scatter of scenery: the same cells get the same things on every load.
uint32_t cell_hash(int column, int row, uint32_t salt) {
    uint32_t h = static_cast<uint32_t>(column) * 73856093u ^
                 static_cast<uint32_t>(row) * 19349663u ^ salt * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

class LevelLook {
public:
    LevelLook(kvx::Engine& engine, const LevelFile& level)
        : e_(engine), level_(level), figures_(engine, level.theme, figure_measures(level)) {
        ThemeLookRead read = load_theme_look(engine.assets(), level.theme);
        if (!read.error.empty()) e_.log().error(read.error);
        theme_ = std::move(read.look);
    }

    void build() {
        build_environment();
        build_floor();
        build_walls();
        // The placed things, gathered first: looks add objects as they go.
        std::vector<Object*> placed;
        for (const auto& o : e_.objects())
            if (o->alive() && o->get<LevelMarker>()) placed.push_back(o.get());
        for (Object* o : placed)
            if (!already_dressed(*o)) dress(*o, o->get<LevelMarker>()->item);
        dress_pickup_effects();
        if (level_.theme == LevelTheme::Cemetery) build_cemetery();
        add_blob_shadows(placed);
    }

private:
    float cell() const { return level_.cell_size; }
    float wall_height() const { return level_.wall_height; }

    Object& child(Object& parent, std::string name, const Vec3& local = Vec3(0.0f)) {
        Object& o = e_.create_object(std::move(name), &parent);
        o.set_local_position(local);
        return o;
    }
    Object& look_child(Object& owner, const Vec3& local = Vec3(0.0f)) {
        return child(owner, look_name(owner), local);
    }

    // Whoever gives a placed thing its behaviour may give it a look that the behaviour changes
    // (ice freezing in stages, a door opening, rays going out): that one wins, and a second
    // figure on top would only stand still beside it. Clouds are made by their script at run
    // time, so a driven cloud marker counts as dressed.
    static bool already_dressed(const Object& o) {
        if (has_in_subtree<Shape>(o)) return true;
        if (o.get<LevelMarker>()->kind() == ItemKind::Clouds)
            for (const auto& c : o.components())
                if (dynamic_cast<const kvx::Behaviour*>(c.get()) && c->alive()) return true;
        return false;
    }
    template <class T>
    static bool has_in_subtree(const Object& o) {
        if (o.get<T>()) return true;
        for (const Object* c : o.children())
            if (has_in_subtree<T>(*c)) return true;
        return false;
    }

    // Where the renderer casts no real shadows, a soft disc on the floor under each character,
    // enemy and pick-up tells where it stands.
    void add_blob_shadows(const std::vector<Object*>& placed) {
        auto blob = [](Object& o, float radius) {
            if (o.get<kvx::BlobShadow>()) return;
            o.add<kvx::BlobShadow>().radius = radius;
        };
        for (const auto& o : e_.objects())
            if (o->alive() && o->tag() == "Player") blob(*o, 0.5f);
        for (Object* o : placed) {
            switch (o->get<LevelMarker>()->kind()) {
                case ItemKind::Enemy:
                case ItemKind::ShootEnemy:
                    blob(*o, 0.55f);
                    break;
                case ItemKind::Coin:
                case ItemKind::Flower:
                case ItemKind::Mushroom:
                case ItemKind::Dynamite:
                    blob(*o, 0.3f);
                    break;
                default:
                    break;
            }
        }
    }

    // True when the way through the cell runs east-west (a junction counts as east-west).
    bool runs_along_x(int c, int r) const {
        const bool x = level_.is_floor(c - 1, r) || level_.is_floor(c + 1, r);
        const bool z = level_.is_floor(c, r - 1) || level_.is_floor(c, r + 1);
        return x || !z;
    }

    // The world direction from the cell to one of its wall neighbours, or zero when it has none.
    Vec3 wall_side(int c, int r, uint32_t pick) const {
        const std::array<std::pair<Vec3, bool>, 4> sides{{
            {{1.0f, 0.0f, 0.0f}, !level_.is_floor(c + 1, r)},
            {{-1.0f, 0.0f, 0.0f}, !level_.is_floor(c - 1, r)},
            {{0.0f, 0.0f, 1.0f}, !level_.is_floor(c, r - 1)},  // row - 1 is north, +Z
            {{0.0f, 0.0f, -1.0f}, !level_.is_floor(c, r + 1)},
        }};
        for (size_t i = 0; i < sides.size(); ++i) {
            const auto& side = sides[(pick + i) % sides.size()];
            if (side.second) return side.first;
        }
        return Vec3(0.0f);
    }

    void build_environment() {
        Object& root = e_.create_object("LevelEnvironment");
        kvx::RenderEnvironment& env = root.add<kvx::RenderEnvironment>();
        env.sky_top = theme_.sky_top;
        env.sky_horizon = theme_.sky_horizon;
        env.ambient = theme_.ambient;
        env.fog = theme_.fog;
        env.fog_colour = theme_.fog_colour;
        env.fog_start = theme_.fog_start;
        env.fog_end = theme_.fog_end;

        Object& sun = e_.create_object("Sun", &root);
        sun.set_rotation(kvx::look_rotation(glm::normalize(theme_.sun_direction)));
        kvx::Light& light = sun.add<kvx::Light>();
        light.type = kvx::Light::Type::Directional;
        light.colour = theme_.sun_colour;
        light.intensity = theme_.sun_intensity;
    }

    void build_floor() {
        Object* floor = e_.find_object("Floor");
        if (!floor) return;
        const float w = static_cast<float>(level_.columns) * cell();
        const float d = static_cast<float>(level_.rows) * cell();
        // The floor object is the slab under the maze; its top face is at height 0.
        Shape& s = shape(*floor, ShapeKind::Plane, {w, 1.0f, d}, theme_.path_colour,
                         {0.0f, 0.5f * Sizes::FloorThickness, 0.0f});
        textured_by_metre(s, theme_.path_texture, tiles(w, d));
        s.casts_shadow = false;  // everything stands on it
    }

    // One textured box per merged block, its long side along the shape's own X, so the texture
    // runs the same way on every wall.
    void build_walls() {
        Object* walls = e_.find_object("Walls");
        if (!walls) return;
        const std::vector<WallBlock> blocks = merge_wall_cells(level_);
        const std::vector<Object*>& made = walls->children();
        const size_t n = std::min(blocks.size(), made.size());
        for (size_t i = 0; i < n; ++i) {
            const WallBlock& b = blocks[i];
            const float x = static_cast<float>(b.column1 - b.column0 + 1) * cell();
            const float z = static_cast<float>(b.row1 - b.row0 + 1) * cell();
            const bool along_x = x >= z;
            const float length = along_x ? x : z;
            const float width = along_x ? z : x;
            Shape& s =
                shape(*made[i], ShapeKind::Box, {length, wall_height(), width}, theme_.wall_colour,
                      Vec3(0.0f), along_x ? Quat(1, 0, 0, 0) : turn(90.0f, kYAxis));
            textured_by_metre(s, theme_.wall_face_texture, tiles(length, wall_height()));
            s.top_texture = theme_.wall_top_texture;
        }
    }

    void dress(Object& o, const PlacedItem& item) {
        switch (item.kind) {
            case ItemKind::StartLine:
                return start_line(o, item);
            case ItemKind::Exit:
                return exit(o, item);
            case ItemKind::Coin:
                return coin(o);
            case ItemKind::Flower:
                return flower(o, item);
            case ItemKind::Mushroom:
                return mushroom(o);
            case ItemKind::Dynamite:
                return dynamite(o);
            case ItemKind::Mine:
                return mine(o);
            case ItemKind::Ice:
                return ice(o);
            case ItemKind::Trapdoor:
                return trapdoor(o);
            case ItemKind::Enemy:
                return enemy(o, "enemy");
            case ItemKind::ShootEnemy:
                return enemy(o, "shoot_enemy");
            case ItemKind::Prop:
                return prop(o);
            case ItemKind::AlarmLight:
                return alarm_light(o, item);
            case ItemKind::VaultDoor:
                return vault_door(o, item);
            case ItemKind::GodRay:
                return god_ray(o);
            case ItemKind::Clouds:
                return clouds(o);
            default:
                // Trigger zones (tutorial, cutscene, sound, spawner, fly-past, particles) are
                // not seen.
                return;
        }
    }

    // A chequered strip across the corridor on the timer's start picture, which the timer
    // hides once the line is crossed, and two posts at its ends that stay.
    // The way the player crosses the start line: along x when the last step of the way from the
    // player's start to it runs east or west. At a junction the cell's own neighbours cannot
    // tell, and the line (and its posts) would stand along the corridor, a post in the player's
    // way.
    bool crossed_along_x(const PlacedItem& item) const {
        const auto route =
            floor_route(level_, level_.player_column, level_.player_row, item.column, item.row);
        if (!route || route->size() < 2) return runs_along_x(item.column, item.row);
        const auto& [c0, r0] = (*route)[route->size() - 2];
        const auto& [c1, r1] = route->back();
        (void)r0;
        (void)r1;
        return c1 != c0;
    }

    void start_line(Object& o, const PlacedItem& item) {
        const Quat across = crossed_along_x(item) ? turn(90.0f, kYAxis) : Quat(1, 0, 0, 0);
        Object* picture = o.find_child("StartTexture");
        figures_.dress(picture ? *picture : o, "start_line", FigurePlace{0, across});
        figures_.dress(look_child(o), "start_posts", FigurePlace{0, across});
    }

    // A glowing arch to walk through, a glowing pad on the finish picture (hidden by the exit
    // when the level ends), its light and rising rays.
    void exit(Object& o, const PlacedItem& item) {
        const bool along_x = runs_along_x(item.column, item.row);
        const Quat across = along_x ? turn(90.0f, kYAxis) : Quat(1, 0, 0, 0);
        Object& look = look_child(o);
        figures_.dress(look, "exit", FigurePlace{0, across});
        Object* picture = o.find_child("finishTexture");
        figures_.dress(picture ? *picture : look, "exit_pad");
    }

    // Pick-ups float at their volume's height; the currency behaviour turns the whole object.
    Object& pickup_look(Object& o) { return look_child(o, {0.0f, Sizes::PickupHeight, 0.0f}); }

    void coin(Object& o) { figures_.dress(pickup_look(o), "coin"); }

    void flower(Object& o, const PlacedItem& item) {
        figures_.dress(pickup_look(o), "flower", cell_hash(item.column, item.row, 1));
    }

    void mushroom(Object& o) { figures_.dress(pickup_look(o), "mushroom"); }

    // Nothing turns the dynamite object itself, so its look turns on its own.
    void dynamite(Object& o) {
        Object& look = pickup_look(o);
        figures_.dress(look, "dynamite");
        Object& spark = child(look, look.name() + "_spark", figures_.origin("dynamite_fuse"));
        figures_.dress(spark, "dynamite_fuse");
        look.add<LookSpinner>().bob_height = 0.08f;
    }

    // The effects the pick-ups restart when taken: a burst of sparkles at the pick-up's height.
    void dress_pickup_effects() {
        Object* effects = e_.find_object("Effects");
        if (!effects) return;
        const std::vector<Object*> list = effects->children();
        for (Object* effect : list) {
            if (has_in_subtree<kvx::ParticleEmitter>(*effect)) continue;
            const std::string& n = effect->name();
            const char* burst = n.find("Mushroom") != std::string::npos ? "mushroom_burst"
                                : n.find("Flower") != std::string::npos ? "flower_burst"
                                                                        : "coin_burst";
            figures_.dress(look_child(*effect, {0.0f, Sizes::PickupHeight, 0.0f}), burst);
        }
    }

    void mine(Object& o) { figures_.dress(look_child(o), "mine"); }

    void ice(Object& o) { figures_.dress(look_child(o), "ice"); }

    void trapdoor(Object& o) { figures_.dress(look_child(o), "trapdoor"); }

    // A hunched figure with glowing eyes, facing the way the marker faces.
    void enemy(Object& o, const char* figure) { figures_.dress(look_child(o), figure); }

    // The scenery gives the props of its styles their own figures; any other is a lantern.
    void prop(Object& o) { figures_.dress(look_child(o), "lantern"); }

    // Against the nearest wall, high up, so it reads as a warning lamp.
    void alarm_light(Object& o, const PlacedItem& item) {
        const FigureStanding st = figures_.standing("alarm_light_marker");
        const Vec3 side = wall_side(item.column, item.row, 0);
        const Vec3 at = side * st.out + Vec3(0.0f, st.up, 0.0f);
        Object& look = look_child(o);
        look.set_position(o.position() + at);
        figures_.dress(look, "alarm_light_marker");
    }

    // A round steel door standing across the corridor in its frame.
    void vault_door(Object& o, const PlacedItem& item) {
        const bool along_x = runs_along_x(item.column, item.row);
        const Quat across = along_x ? turn(90.0f, kYAxis) : Quat(1, 0, 0, 0);
        figures_.dress(look_child(o), "vault_door_marker", FigurePlace{0, across});
    }

    void god_ray(Object& o) { figures_.dress(look_child(o), "god_ray_marker"); }

    void clouds(Object& o) {
        const FigureStanding st = figures_.standing("clouds_marker");
        figures_.dress(look_child(o, {0.0f, st.up, 0.0f}), "clouds_marker");
    }

    // --- Cemetery -----------------------------------------------------------------------------

    bool busy(int c, int r) const {
        if (c == level_.player_column && r == level_.player_row) return true;
        return std::any_of(level_.items.begin(), level_.items.end(),
                           [&](const PlacedItem& i) { return i.column == c && i.row == r; });
    }

    // One kind of scattered figure: its file's scatter line, and how many stand so far.
    struct Scattered {
        const char* figure;
        const FigureScatter* scatter;
        int placed = 0;

        // The cell's number when the figure stands on the cell (and counts it), else nothing.
        std::optional<uint32_t> picks(int c, int r) {
            if (!scatter || (scatter->cap && placed >= *scatter->cap)) return std::nullopt;
            const uint32_t h = cell_hash(c, r, scatter->salt);
            if (!scatter_picks(*scatter, h)) return std::nullopt;
            ++placed;
            return h;
        }
    };
    Scattered scattered(const char* figure) {
        const FigureFile& f = figures_.figure(figure);
        return {figure, f.scatter ? &*f.scatter : nullptr};
    }

    // Where a scattered figure stands: out from the cell's middle towards `side`, and up.
    Vec3 standing_at(int c, int r, const Vec3& side, const FigureStanding& st) const {
        return level_.cell_center(c, r) + side * st.out + Vec3(0.0f, st.up, 0.0f);
    }

    // Gravestones and crosses at the foot of the walls, dead trees on them, and lanterns whose
    // cold light is all the player has to see by. Scattered by cell, the same on every load,
    // and capped so a big maze does not cost more to draw; a lantern goes first where both
    // would stand.
    void build_cemetery() {
        Object& root = e_.create_object("CemeteryDecor");
        Scattered trees = scattered("dead_tree");
        Scattered lanterns = scattered("cemetery_lantern");
        Scattered stones = scattered("gravestone");
        Scattered crosses = scattered("grave_cross");
        for (int r = 0; r < level_.rows; ++r) {
            for (int c = 0; c < level_.columns; ++c) {
                if (!level_.is_floor(c, r)) {
                    if (const auto h = trees.picks(c, r))
                        place(root, "DeadTree_" + std::to_string(trees.placed), trees.figure, c, r,
                              Vec3(0.0f), *h);
                    continue;
                }
                if (busy(c, r) || wall_side(c, r, 0) == Vec3(0.0f)) continue;
                if (const auto h = lanterns.picks(c, r)) {
                    place(root, "Lantern_" + std::to_string(lanterns.placed), lanterns.figure, c, r,
                          wall_side(c, r, *h >> 8), *h);
                } else if (const auto g = stones.picks(c, r)) {
                    // A cross in place of some gravestones; crosses count as gravestones.
                    const auto x = crosses.picks(c, r);
                    const Vec3 side = wall_side(c, r, *g >> 8);
                    Object& grave =
                        place(root, "Grave_" + std::to_string(stones.placed),
                              x ? crosses.figure : stones.figure, c, r, side, x ? *x : *g);
                    // Faces away from its wall, towards the path.
                    grave.set_rotation(kvx::look_rotation(-side));
                }
            }
        }
    }

    Object& place(Object& root, std::string name, const char* figure, int c, int r,
                  const Vec3& side, uint32_t h) {
        const FigureStanding st = figures_.standing(figure, h);
        Object& o = child(root, std::move(name), standing_at(c, r, side, st));
        if (st.turn) o.set_euler(*st.turn);
        figures_.dress(o, figure, FigurePlace{h, std::nullopt});
        return o;
    }

    kvx::Engine& e_;
    const LevelFile& level_;
    ThemeLook theme_;
    LevelFigures figures_;
};

}  // namespace

std::string look_name(const kvx::Object& owner) {
    return owner.name() + "_look";
}

void LookSpinner::first_frame() {
    rest_ = object().local_position();
}

void LookSpinner::frame() {
    const float dt = engine().time().delta_time;
    object().set_local_rotation(
        glm::normalize(turn(degrees_per_second * dt, kYAxis) * object().local_rotation()));
    if (bob_height != 0.0f && bob_period > 0.0f) {
        phase_ = std::fmod(phase_ + dt / bob_period, 1.0f);
        object().set_local_position(
            rest_ + Vec3(0.0f, bob_height * std::sin(phase_ * glm::two_pi<float>()), 0.0f));
    }
}

void build_level_look(kvx::Engine& engine, const LevelFile& level) {
    LevelLook(engine, level).build();
}

}  // namespace content
