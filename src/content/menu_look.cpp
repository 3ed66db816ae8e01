// The menu backdrop: shapes and lights only, nothing the menu's behaviours read.
#include "content/menu_look.h"

#include <cmath>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "content/level_figures.h"
#include "content/level_look.h"
#include "content/level_parts.h"
#include "content/menu_backdrop.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_environment.h"
#include "platform/render/shape.h"

namespace content {

using kvx::Object;
using kvx::Shape;
using kvx::ShapeKind;
using kvx::Vec2;
using kvx::Vec3;
using kvx::Vec4;

namespace {

using level_parts::shape;

// Turns a size in metres into texture repeats: a side of LookTextureMetres gives 1, one twice as
// long gives 2. Surfaces of different sizes therefore show the texture at the same scale.
Vec2 tiles(float u, float v) {
    return {u / LookTextureMetres, v / LookTextureMetres};
}

Object& point_light(kvx::Engine& e, Object& parent, std::string name, const Vec3& at,
                    const Vec3& colour, float intensity, float range) {
    Object& o = e.create_object(std::move(name), &parent);
    o.set_local_position(at);
    kvx::Light& l = o.add<kvx::Light>();
    l.type = kvx::Light::Type::Point;
    l.colour = colour;
    l.intensity = intensity;
    l.range = range;
    return o;
}

// A hedge block standing on the lawn, its long side along X.
void hedge(kvx::Engine& e, Object& parent, int n, const Vec3& centre, float length, float depth,
           bool along_x, const std::string& texture) {
    Object& o = e.create_object("MenuHedge_" + std::to_string(n), &parent);
    o.set_local_position(centre);
    const float h = 2.4f;
    // The box is lifted by half its height, 1.2 of 2.4, so that its base rests at the height of
    // centre.
    Shape& s = shape(o, ShapeKind::Box, {length, h, depth}, Vec4(1.0f), {0.0f, 0.5f * h, 0.0f});
    // The box is always made with its length along X; a quarter turn about Y lays it along Z. The
    // size and tiling thus need no second version.
    if (!along_x) s.rotation = glm::angleAxis(glm::radians(90.0f), Vec3(0.0f, 1.0f, 0.0f));
    s.texture = texture;
    s.tiling = tiles(length, h);
}

// Places one flower; figures is made once by the caller and shared by all flowers, while petals
// sets the colour of this one.
void flower(kvx::Engine& e, LevelFigures& figures, Object& parent, int n, const Vec3& at,
            const Vec4& petals) {
    Object& o = e.create_object("MenuFlower_" + std::to_string(n), &parent);
    o.set_local_position(at);
    figures.dress(o, "menu_flower", petals);
}

// A failed read is logged and the look that came with it is used all the same, so the menu is
// still built.
ThemeLook menu_theme(kvx::Engine& e, LevelTheme theme) {
    ThemeLookRead read = load_theme_look(e.assets(), theme);
    if (!read.error.empty()) e.log().error(read.error);
    // Without the move, returning a member of a local would copy it.
    return std::move(read.look);
}

// Sets the position, rotation and clip planes of the existing camera. If there is none, the error
// is logged and the rest of the scene stays as built.
void place_camera(kvx::Engine& e) {
    Object* camera = e.find_object("MainCamera");
    if (!camera) {
        e.log().error("Menu look: the scene has no object \"MainCamera\"");
        return;
    }
    const Vec3 eye{0.0f, MenuView::CameraHeight, MenuView::CameraDistance};
    const Vec3 target{0.0f, MenuView::LookAtHeight, 0.0f};
    camera->set_position(eye);
    // With the MenuView numbers the direction is (0, -0.5, -3.6): towards -Z and slightly down.
    camera->set_rotation(kvx::look_rotation(target - eye));
    // The field of view stays the menu's own: it narrows it for 4:3 screens.
    if (kvx::Camera* c = camera->get<kvx::Camera>()) {
        c->near_plane = 0.1f;
        c->far_plane = 300.0f;
    }
}

}  // namespace

// Reads the backdrop file, then the looks of the two seasons it names, and builds everything under
// one root. No read error stops the build: each is logged and the values returned with it are
// used.
void build_menu_look(kvx::Engine& e) {
    MenuBackdropRead read = load_menu_backdrop(e.assets());
    if (!read.error.empty()) e.log().error(read.error);
    const MenuBackdrop& b = read.backdrop;
    const ThemeLook lawn = menu_theme(e, b.lawn);
    const ThemeLook sand = menu_theme(e, b.sand);

    Object& root = e.create_object("MenuBackdrop");
    kvx::RenderEnvironment& env = root.add<kvx::RenderEnvironment>();
    env.sky_top = lawn.sky_top;
    env.sky_horizon = lawn.sky_horizon;
    env.ambient = b.ambient;
    env.fog = b.fog;
    // Same colour as the horizon, so distant things fade into the sky rather than stand out
    // against it.
    env.fog_colour = lawn.sky_horizon;
    env.fog_start = b.fog_start;
    env.fog_end = b.fog_end;

    Object& sun = e.create_object("MenuSun", &root);
    // Needs a direction that is not zero; both the default and every accepted file have y below 0.
    sun.set_rotation(kvx::look_rotation(glm::normalize(b.sun_direction)));
    kvx::Light& light = sun.add<kvx::Light>();
    light.type = kvx::Light::Type::Directional;
    light.colour = lawn.sun_colour;
    light.intensity = b.sun_intensity;
    for (const MenuBackdrop::Light& l : b.lights)
        point_light(e, root, l.name, l.at, l.colour, l.intensity, l.range);

    // Lawn, path and stage are shapes on this one object, so the positions of path and stage are
    // offsets from it.
    Object& ground = e.create_object("MenuGround", &root);
    Shape& grass = shape(ground, ShapeKind::Plane, {b.lawn_size, 1.0f, b.lawn_size}, Vec4(1.0f));
    grass.texture = lawn.floor_texture;
    grass.tiling = tiles(b.lawn_size, b.lawn_size);
    // The second part of path_size is the extent along Z, not a height.
    if (b.path) {
        Shape& path = shape(ground, ShapeKind::Plane, {b.path_size.x, 1.0f, b.path_size.y},
                            Vec4(1.0f), b.path_at);
        path.texture = sand.floor_texture;
        path.tiling = tiles(b.path_size.x, b.path_size.y);
    }
    if (b.stage) {
        // The first part of stage_size serves for both X and Z, which keeps the cylinder round;
        // the second is its height.
        Shape& stage =
            shape(ground, ShapeKind::Cylinder, {b.stage_size.x, b.stage_size.y, b.stage_size.x},
                  b.stage_colour, b.stage_at);
        stage.texture = sand.floor_texture;
    }

    // Counted up before use, so names begin at MenuHedge_1; the reset below starts the flowers at
    // MenuFlower_1.
    int n = 0;
    for (const MenuBackdrop::Hedge& h : b.hedges)
        hedge(e, root, ++n, h.at, h.length, h.depth, h.along_x, lawn.wall_texture);
    n = 0;
    LevelFigures figures(e, b.lawn);
    for (const MenuBackdrop::Flower& f : b.flowers)
        flower(e, figures, root, ++n, f.at, f.petals);

    place_camera(e);
}

}  // namespace content
