// The menu backdrop: shapes and lights only, nothing the menu's behaviours read.
#include "content/menu_look.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "content/level_look.h"
#include "content/level_parts.h"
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
    Shape& s = shape(o, ShapeKind::Box, {length, h, depth}, Vec4(1.0f), {0.0f, 0.5f * h, 0.0f});
    if (!along_x) s.rotation = glm::angleAxis(glm::radians(90.0f), Vec3(0.0f, 1.0f, 0.0f));
    s.texture = texture;
    s.tiling = tiles(length, h);
}

void flower(kvx::Engine& e, Object& parent, int n, const Vec3& at, const Vec4& petals) {
    Object& o = e.create_object("MenuFlower_" + std::to_string(n), &parent);
    o.set_local_position(at);
    shape(o, ShapeKind::Cylinder, {0.04f, 0.4f, 0.04f}, {0.2f, 0.55f, 0.2f, 1.0f},
          {0.0f, 0.2f, 0.0f});
    shape(o, ShapeKind::Sphere, {0.22f, 0.06f, 0.22f}, petals, {0.0f, 0.42f, 0.0f});
    shape(o, ShapeKind::Sphere, Vec3(0.08f), level_parts::FlowerHeart, {0.0f, 0.45f, 0.0f});
}

ThemeLook menu_theme(kvx::Engine& e, LevelTheme theme) {
    ThemeLookRead read = load_theme_look(theme);
    if (!read.error.empty()) e.log().error(read.error);
    return std::move(read.look);
}

void place_camera(kvx::Engine& e) {
    Object* camera = e.find_object("MainCamera");
    if (!camera) {
        e.log().error("Menu look: the scene has no object \"MainCamera\"");
        return;
    }
    const Vec3 eye{0.0f, MenuView::CameraHeight, MenuView::CameraDistance};
    const Vec3 target{0.0f, MenuView::LookAtHeight, 0.0f};
    camera->set_position(eye);
    camera->set_rotation(kvx::look_rotation(target - eye));
    // The field of view stays the menu's own: it narrows it for 4:3 screens.
    if (kvx::Camera* c = camera->get<kvx::Camera>()) {
        c->near_plane = 0.1f;
        c->far_plane = 300.0f;
    }
}

}  // namespace

void build_menu_look(kvx::Engine& e) {
    Object& root = e.create_object("MenuBackdrop");
    // The lawn and hedges of spring, the sand of summer.
    const ThemeLook spring = menu_theme(e, LevelTheme::Spring);
    const ThemeLook summer = menu_theme(e, LevelTheme::Summer);

    kvx::RenderEnvironment& env = root.add<kvx::RenderEnvironment>();
    env.sky_top = spring.sky_top;
    env.sky_horizon = spring.sky_horizon;
    env.ambient = {0.48f, 0.50f, 0.55f};
    env.fog = true;
    env.fog_colour = spring.sky_horizon;
    env.fog_start = 25.0f;
    env.fog_end = 90.0f;

    Object& sun = e.create_object("MenuSun", &root);
    // From behind the camera's right shoulder, so the faces are lit.
    sun.set_rotation(kvx::look_rotation(glm::normalize(Vec3(-0.35f, -0.7f, -0.6f))));
    kvx::Light& light = sun.add<kvx::Light>();
    light.type = kvx::Light::Type::Directional;
    light.colour = spring.sun_colour;
    light.intensity = 1.0f;
    // A warm key in front and a cool rim behind make the models stand out from the hedge.
    point_light(e, root, "MenuKeyLight", {1.6f, 2.4f, 2.6f}, {1.0f, 0.92f, 0.8f}, 1.2f, 7.0f);
    point_light(e, root, "MenuRimLight", {-1.8f, 2.2f, -1.6f}, {0.6f, 0.75f, 1.0f}, 1.0f, 6.0f);

    Object& ground = e.create_object("MenuGround", &root);
    Shape& lawn = shape(ground, ShapeKind::Plane, {80.0f, 1.0f, 80.0f}, Vec4(1.0f));
    lawn.texture = spring.floor_texture;
    lawn.tiling = tiles(80.0f, 80.0f);
    // A sandy path from the viewer to the hedge, and a round of it where the models stand.
    Shape& path =
        shape(ground, ShapeKind::Plane, {1.6f, 1.0f, 12.0f}, Vec4(1.0f), {0.0f, 0.01f, 1.0f});
    path.texture = summer.floor_texture;
    path.tiling = tiles(1.6f, 12.0f);
    Shape& stage = shape(ground, ShapeKind::Cylinder, {2.4f, 0.04f, 2.4f},
                         {0.95f, 0.9f, 0.8f, 1.0f}, {0.0f, 0.02f, 0.0f});
    stage.texture = summer.floor_texture;

    // A corner of maze behind the models, with an opening where the path goes in.
    hedge(e, root, 1, {-5.5f, 0.0f, -4.0f}, 8.0f, 1.2f, true, spring.wall_texture);
    hedge(e, root, 2, {5.5f, 0.0f, -4.0f}, 8.0f, 1.2f, true, spring.wall_texture);
    hedge(e, root, 3, {-2.0f, 0.0f, -8.0f}, 10.0f, 1.2f, true, spring.wall_texture);
    hedge(e, root, 4, {-9.0f, 0.0f, 0.5f}, 9.0f, 1.2f, false, spring.wall_texture);
    hedge(e, root, 5, {9.0f, 0.0f, -0.5f}, 7.0f, 1.2f, false, spring.wall_texture);
    hedge(e, root, 6, {3.0f, 0.0f, -10.0f}, 12.0f, 1.2f, true, spring.wall_texture);

    static constexpr std::array<Vec4, 3> kPetals{
        {{1.0f, 0.45f, 0.7f, 1.0f}, {0.95f, 0.95f, 1.0f, 1.0f}, {0.7f, 0.45f, 1.0f, 1.0f}}};
    for (int i = 0; i < 9; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const Vec3 at{side * (1.4f + 0.35f * static_cast<float>(i % 3)), 0.0f,
                      2.5f - 0.9f * static_cast<float>(i)};
        flower(e, root, i + 1, at, kPetals[static_cast<size_t>(i) % kPetals.size()]);
    }

    place_camera(e);
}

}  // namespace content
