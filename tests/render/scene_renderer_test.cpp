// The scene renderer drawing small frames offscreen: cameras, solids, light, fog, textures,
// batching, see-through solids, particles, image filters and quality presets.
#include "platform/render/scene_renderer.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/batching.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/camera_filters.h"
#include "platform/render/light.h"
#include "platform/render/offscreen_gl.h"
#include "platform/render/particles.h"
#include "platform/render/render_environment.h"
#include "platform/render/shape.h"

using namespace kvx;

namespace {

constexpr int kSize = 64;

struct Rgb {
    int r, g, b;
};

class SceneRender : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        gl = OffscreenGl::create(kSize, kSize, &error);
        ASSERT_TRUE(gl) << error;
        textures =
            std::filesystem::temp_directory_path() / ("kvx3_render_" + std::to_string(::getpid()));
        std::filesystem::create_directories(textures);
        renderer = std::make_unique<SceneRenderer>(textures.string());
        ASSERT_TRUE(renderer->init(&error)) << error;
        camera_object = &engine.create_object("Camera");
        camera_object->set_tag("MainCamera");
        camera = &camera_object->add<Camera>();
        environment = &engine.create_object("Environment").add<RenderEnvironment>();
        environment->sky_top = Vec3(0.2f, 0.4f, 0.9f);
        environment->sky_horizon = Vec3(0.6f, 0.7f, 0.9f);
    }
    void TearDown() override {
        renderer.reset();  // its GL objects go while the context is there
        gl.reset();
        std::error_code ignored;
        std::filesystem::remove_all(textures, ignored);
    }

    Shape& box(const Vec3& at, const Vec4& colour = Vec4(1, 0, 0, 1), const char* name = "Box") {
        Object& o = engine.create_object(name);
        o.set_local_position(at);
        Shape& s = o.add<Shape>();
        s.colour = colour;
        return s;
    }

    std::vector<uint8_t> render() {
        engine.activate_pending();
        gl->bind();
        renderer->draw(engine, kSize, kSize);
        return gl->read_rgba();
    }
    static Rgb at(const std::vector<uint8_t>& px, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    static Rgb centre(const std::vector<uint8_t>& px) { return at(px, kSize / 2, kSize / 2); }
    static bool reddish(Rgb c) { return c.r > 60 && c.r > 2 * c.g && c.r > 2 * c.b; }
    static bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

    Engine engine;
    std::unique_ptr<OffscreenGl> gl;
    std::filesystem::path textures;
    std::unique_ptr<SceneRenderer> renderer;
    Object* camera_object = nullptr;
    Camera* camera = nullptr;
    RenderEnvironment* environment = nullptr;
};

// A shape 5 m along the camera's +Z lands in the centre of the frame, whichever way it looks;
// the corners keep the sky.
TEST_F(SceneRender, ShapeAheadOfTheCameraFillsTheCentreOnly) {
    const std::vector<uint8_t> sky = render();
    const Vec3 turns[] = {{0, 0, 0}, {0, 90, 0}, {0, -135, 0}, {30, 0, 0}, {-20, 200, 15}};
    Shape& s = box(Vec3(0.0f));
    for (const Vec3& euler : turns) {
        SCOPED_TRACE(testing::Message() << euler.x << " " << euler.y << " " << euler.z);
        camera_object->set_local_position(Vec3(2, 1, -3));
        camera_object->set_local_euler(euler);
        s.object().set_local_position(camera_object->position() + 5.0f * camera_object->forward());
        const std::vector<uint8_t> px = render();
        EXPECT_TRUE(reddish(centre(px)));
        if (euler != Vec3(0.0f)) continue;
        for (auto [x, y] :
             {std::pair{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}}) {
            EXPECT_TRUE(same(at(px, x, y), at(sky, x, y)));
        }
    }
    EXPECT_EQ(renderer->stats().shapes, 1);
}

// The frame's right side is the camera's +X and its top +Y (left-handed, Y up).
TEST_F(SceneRender, ScreenAxesFollowTheCamerasRightAndUp) {
    box(Vec3(1.2f, 0, 5), Vec4(1, 0, 0, 1)).size = Vec3(0.8f);
    box(Vec3(0, 1.2f, 5), Vec4(0, 1, 0, 1)).size = Vec3(0.8f);
    const std::vector<uint8_t> px = render();
    EXPECT_TRUE(reddish(at(px, kSize * 3 / 4, kSize / 2)));
    EXPECT_FALSE(reddish(at(px, kSize / 4, kSize / 2)));
    const Rgb top = at(px, kSize / 2, kSize / 4);  // rows run top first
    EXPECT_GT(top.g, 2 * top.r);
}

TEST_F(SceneRender, HiddenShapesAreNotDrawn) {
    const Rgb sky = centre(render());
    struct Case {
        const char* name;
        void (*hide)(Shape&, Engine&);
    };
    const Case cases[] = {
        {"behind the camera",
         [](Shape& s, Engine&) { s.object().set_local_position(Vec3(0, 0, -5)); }},
        {"inactive", [](Shape& s, Engine&) { s.object().set_active(false); }},
        {"inactive parent",
         [](Shape& s, Engine& e) {
             Object& p = e.create_object("Parent");
             s.object().set_parent(&p);
             p.set_active(false);
         }},
        {"not visible", [](Shape& s, Engine&) { s.visible = false; }},
        {"fully clear", [](Shape& s, Engine&) { s.colour.w = 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape& s = box(Vec3(0, 0, 5));
        ASSERT_TRUE(reddish(centre(render())));
        c.hide(s, engine);
        EXPECT_TRUE(same(centre(render()), sky));
        engine.destroy(s.object());
        engine.frame(0.0);
    }
}

TEST_F(SceneRender, NoMainCameraClearsToBlack) {
    box(Vec3(0, 0, 5));
    camera_object->set_tag("Untagged");
    const Rgb c = centre(render());
    EXPECT_TRUE(same(c, Rgb{0, 0, 0}));
}

TEST_F(SceneRender, FogTurnsFarShapesTowardTheFogColour) {
    Shape& far = box(Vec3(0, 0, 80));
    far.size = Vec3(20.0f);
    far.lit = false;
    ASSERT_TRUE(reddish(centre(render())));
    environment->fog = true;
    environment->fog_colour = Vec3(0, 1, 0);
    environment->fog_start = 5.0f;
    environment->fog_end = 60.0f;
    const Rgb fogged = centre(render());
    EXPECT_GT(fogged.g, 200);
    EXPECT_LT(fogged.r, 60);
    // A near one is barely touched.
    box(Vec3(0, 0, 5)).lit = false;
    EXPECT_TRUE(reddish(centre(render())));
}

TEST_F(SceneRender, PointLightBrightensANearbyFaceWithinItsRange) {
    // Light from above only grazes the face turned toward the camera.
    Object& sun = engine.create_object("Sun");
    sun.add<Light>().type = Light::Type::Directional;
    sun.set_local_euler(Vec3(90, 0, 0));
    environment->ambient = Vec3(0.2f);
    box(Vec3(0, 0, 5), Vec4(1, 1, 1, 1));
    const Rgb dark = centre(render());
    Object& lamp = engine.create_object("Lamp");
    lamp.set_local_position(Vec3(0, 0, 3.5f));
    Light& light = lamp.add<Light>();
    light.colour = Vec3(1, 0.5f, 0.5f);
    light.intensity = 1.0f;
    light.range = 4.0f;
    const Rgb lit = centre(render());
    EXPECT_GT(lit.r, dark.r + 60);
    EXPECT_GT(lit.r, lit.g);
    EXPECT_EQ(renderer->stats().point_lights, 1);
    lamp.set_local_position(Vec3(0, 0, -5));  // out of range of the face
    EXPECT_NEAR(centre(render()).r, dark.r, 3);
    light.enabled = false;
    render();
    EXPECT_EQ(renderer->stats().point_lights, 0);
}

TEST_F(SceneRender, OrthographicCameraKeepsSizeWithDistance) {
    camera->orthographic = true;
    camera->orthographic_size = 1.0f;
    Shape& s = box(Vec3(0, 0, 5));
    // Half height 1: the unit box spans the middle half of the frame at any distance.
    for (float z : {5.0f, 50.0f}) {
        s.object().set_local_position(Vec3(0, 0, z));
        const std::vector<uint8_t> px = render();
        EXPECT_TRUE(reddish(at(px, kSize / 2, kSize * 5 / 16)));
        EXPECT_FALSE(reddish(at(px, kSize / 2, kSize / 8)));
    }
    camera->orthographic = false;
    s.object().set_local_position(Vec3(0, 0, 5));
    EXPECT_FALSE(reddish(at(render(), kSize / 2, kSize * 5 / 16)));
}

TEST_F(SceneRender, SeeThroughShapesBlendOverWhatIsBehind) {
    box(Vec3(0, 0, 8)).lit = false;
    Shape& glass = box(Vec3(0, 0, 4), Vec4(0, 0, 1, 0.5f));
    glass.lit = false;
    const Rgb c = centre(render());
    EXPECT_NEAR(c.r, 128, 6);
    EXPECT_NEAR(c.b, 128, 6);
}

TEST_F(SceneRender, SeeThroughShapesAreSortedBackToFront) {
    box(Vec3(0, 0, 4), Vec4(0, 0, 1, 0.5f), "Near");
    box(Vec3(0, 0, 9), Vec4(0, 1, 0, 0.5f), "Far");
    box(Vec3(0, 0, 6), Vec4(1, 0, 0, 0.5f), "Middle");
    box(Vec3(0, 0, 7), Vec4(1, 1, 1, 1.0f), "Solid");
    engine.activate_pending();
    SceneDraws draws;
    collect_shapes(engine, Vec3(0.0f), &draws);
    ASSERT_EQ(draws.opaque.size(), 1u);
    // One key for all three: neighbours merge, in order far to near.
    ASSERT_EQ(draws.transparent.size(), 1u);
    const auto& inst = draws.transparent[0].instances;
    ASSERT_EQ(inst.size(), 3u);
    EXPECT_EQ(inst[0].colour, Vec4(0, 1, 0, 0.5f));
    EXPECT_EQ(inst[1].colour, Vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(inst[2].colour, Vec4(0, 0, 1, 0.5f));
}

TEST_F(SceneRender, HundredsOfBoxesTakeAHandfulOfDrawCalls) {
    for (int i = 0; i < 500; ++i) {
        Shape& s =
            box(Vec3(static_cast<float>(i % 25) - 12.0f, static_cast<float>(i / 25) - 10.0f, 30.0f),
                Vec4(0.2f + 0.001f * static_cast<float>(i), 0.5f, 0.5f, 1.0f));
        s.size = Vec3(0.9f);
        if (i % 50 == 0) s.shape = ShapeKind::Sphere;
    }
    render();
    EXPECT_EQ(renderer->stats().shapes, 500);
    EXPECT_EQ(renderer->stats().batches, 2);     // boxes, spheres
    EXPECT_LE(renderer->stats().draw_calls, 4);  // with the sky
}

TEST_F(SceneRender, EveryShapeKindDraws) {
    const ShapeKind kinds[] = {ShapeKind::Box,      ShapeKind::Sphere, ShapeKind::Capsule,
                               ShapeKind::Cylinder, ShapeKind::Cone,   ShapeKind::Plane};
    Shape& s = box(Vec3(0, 0, 5));
    for (ShapeKind kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        s.shape = kind;
        s.size = Vec3(1.0f, 2.0f, 1.0f);
        // The plane faces up: tip it toward the camera.
        s.rotation = kind == ShapeKind::Plane ? quat_from_euler(Vec3(-90, 0, 0)) : Quat(1, 0, 0, 0);
        EXPECT_TRUE(reddish(centre(render())));
    }
    auto mesh = std::make_shared<MeshData>();
    mesh->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    s.shape = ShapeKind::Mesh;
    s.mesh = mesh;
    s.rotation = Quat(1, 0, 0, 0);
    s.size = Vec3(1.0f);
    EXPECT_TRUE(reddish(centre(render())));
    // A broken mesh is skipped with a warning, never read past its end.
    auto broken = std::make_shared<MeshData>(*mesh);
    broken->indices = {0, 1, 9};
    s.mesh = broken;
    EXPECT_FALSE(reddish(centre(render())));
    int warnings = 0;
    for (const auto& line : engine.log().lines())
        if (line.level == Log::Level::Warning && line.text.find("mesh") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(SceneRender, TexturesTintAndMissingOnesWarnOnceAndDrawWhite) {
    const std::array<uint8_t, 16> blue = {0, 0, 255, 255, 0, 0, 255, 255,
                                          0, 0, 255, 255, 0, 0, 255, 255};
    ASSERT_TRUE(stbi_write_png((textures / "Blue.png").string().c_str(), 2, 2, 4, blue.data(), 8));
    Shape& s = box(Vec3(0, 0, 5), Vec4(1, 1, 1, 1));
    s.lit = false;
    s.texture = "Blue";
    Rgb c = centre(render());
    EXPECT_TRUE(c.b > 200 && c.r < 30 && c.g < 30);

    auto warnings_about = [&](const std::string& name) {
        int n = 0;
        for (const auto& line : engine.log().lines())
            if (line.level == Log::Level::Warning && line.text.find(name) != std::string::npos) ++n;
        return n;
    };
    for (const char* name : {"NoSuchPicture", "../Blue"}) {
        SCOPED_TRACE(name);
        s.texture = name;
        render();
        c = centre(render());
        EXPECT_TRUE(c.r > 240 && c.g > 240 && c.b > 240);
        EXPECT_EQ(warnings_about(name), 1);
    }
}

TEST_F(SceneRender, ParticlesAreDrawnAfterTheSolids) {
    const Rgb sky = centre(render());
    Object& o = engine.create_object("Sparks");
    o.set_local_position(Vec3(0, 0, 3));
    ParticleEmitter& e = o.add<ParticleEmitter>();
    e.burst = 30;
    e.speed = 0.0f;
    e.size = 1.0f;
    e.colour = Vec4(1, 0, 0, 1);
    for (auto look : {ParticleEmitter::Look::Smoke, ParticleEmitter::Look::Sparkle,
                      ParticleEmitter::Look::Rays}) {
        e.look = look;
        const Rgb c = centre(render());
        EXPECT_GT(c.r, sky.r + 20);
        EXPECT_EQ(renderer->stats().particles, 30);
    }
    // Behind a solid they are hidden.
    box(Vec3(0, 0, 2), Vec4(0, 0, 1, 1)).lit = false;
    EXPECT_LT(centre(render()).r, 10);
    e.set_enabled(false);
    render();
    EXPECT_EQ(renderer->stats().particles, 0);
}

TEST_F(SceneRender, ImageFiltersChangeTheFrameOnlyWhileOn) {
    box(Vec3(0.5f, 0.2f, 5));
    box(Vec3(-1.0f, -0.5f, 6), Vec4(0, 1, 0, 1));
    const std::vector<uint8_t> plain = render();
    auto& quake = camera_object->add<EarthquakeFilter>();
    auto& tv = camera_object->add<OldTelevisionFilter>();
    engine.activate_pending();
    for (Behaviour* filter : {static_cast<Behaviour*>(&quake), static_cast<Behaviour*>(&tv)}) {
        SCOPED_TRACE(filter->class_name());
        quake.set_enabled(false);
        tv.set_enabled(false);
        EXPECT_EQ(render(), plain);
        EXPECT_EQ(renderer->stats().filter_passes, 0);
        filter->set_enabled(true);
        engine.frame(0.37);  // the filters move with game time
        const std::vector<uint8_t> filtered = render();
        EXPECT_NE(filtered, plain);
        EXPECT_EQ(renderer->stats().filter_passes, 1);
        engine.frame(0.41);
        EXPECT_NE(render(), filtered);
        // Off again, or its object inactive: the plain frame comes back exactly.
        filter->set_enabled(false);
        EXPECT_EQ(render(), plain);
    }
    quake.set_enabled(true);
    tv.set_enabled(true);
    render();
    EXPECT_EQ(renderer->stats().filter_passes, 2);
}

TEST_F(SceneRender, QualityPresetsBothRender) {
    box(Vec3(0, 0, 5));
    for (int i = 0; i < 5; ++i) {
        Object& lamp = engine.create_object("Lamp");
        lamp.set_local_position(Vec3(static_cast<float>(i), 2, 3));
        lamp.add<Light>();
    }
    camera_object->add<OldTelevisionFilter>().strength = 0.3f;
    struct Case {
        int level;
        int lights;
        int scene_width;
    };
    for (const Case c :
         {Case{3, 4, kSize}, Case{2, 1, kSize / 2}, Case{0, 1, kSize / 2}, Case{7, 4, kSize}}) {
        SCOPED_TRACE(c.level);
        engine.quality_level = c.level;
        const Rgb px = centre(render());
        EXPECT_GT(px.r, px.g);
        EXPECT_GT(px.r, px.b);
        EXPECT_EQ(renderer->stats().point_lights, c.lights);
        EXPECT_EQ(renderer->stats().scene_width, c.scene_width);
        if (c.level < 3) {
            EXPECT_EQ(renderer->stats().samples, 0);
        }
    }
}

// Pixels from one bright stripe's left edge to the next along the frame's middle row.
float stripe_period(const std::vector<uint8_t>& px) {
    std::vector<int> rising;
    for (int x = 2; x < kSize - 2; ++x) {
        const size_t i = (static_cast<size_t>(kSize / 2) * kSize + static_cast<size_t>(x)) * 4;
        if (px[i] > 128 && px[i - 4] <= 128) rising.push_back(x);
    }
    if (rising.size() < 2) return 0.0f;
    return static_cast<float>(rising.back() - rising.front()) /
           static_cast<float>(rising.size() - 1);
}

// A 4 x 1 x 1 box repeated by the metre: its long side and its end show stripes of one width,
// however the 4 m come about (the shape's size or its object's scale).
TEST_F(SceneRender, TextureByTheMetreKeepsTexelsSquareOnEveryFace) {
    std::array<uint8_t, 8 * 4> stripes{};
    for (size_t x = 4; x < 8; ++x)
        for (size_t c = 0; c < 4; ++c) stripes[x * 4 + c] = 255;
    for (size_t x = 0; x < 4; ++x) stripes[x * 4 + 3] = 255;
    ASSERT_TRUE(
        stbi_write_png((textures / "Stripes.png").string().c_str(), 8, 1, 4, stripes.data(), 32));
    camera->orthographic = true;
    camera->orthographic_size = 0.5f;  // 1 m is the frame's height: 64 pixels
    struct Case {
        const char* what;
        Vec3 size, scale;
    };
    for (const Case& c :
         {Case{"by size", {4, 1, 1}, {1, 1, 1}}, Case{"by scale", {1, 1, 1}, {4, 1, 1}}}) {
        SCOPED_TRACE(c.what);
        Shape& s = box(Vec3(0.0f), Vec4(1.0f));
        s.size = c.size;
        s.object().set_local_scale(c.scale);
        s.lit = false;
        s.texture = "Stripes";
        s.tiling = Vec2(16.0f, 4.0f);  // ignored once metres are set
        s.texture_metres = 0.25f;      // 16 pixels a repeat

        camera_object->set_local_position(Vec3(0, 0, -5));  // facing the long side
        camera_object->set_local_euler(Vec3(0.0f));
        const float side = stripe_period(render());
        camera_object->set_local_position(Vec3(6, 0, 0));  // facing the +X end
        camera_object->set_local_euler(Vec3(0, -90, 0));
        const float end = stripe_period(render());
        EXPECT_NEAR(side, 16.0f, 1.0f);
        EXPECT_NEAR(end, 16.0f, 1.0f);

        // Without metres the end squeezes the long side's sixteen repeats into one metre.
        s.texture_metres = 0.0f;
        EXPECT_LT(stripe_period(render()), 8.0f);
        engine.destroy(s.object());
        engine.frame(0.0);
    }
}

// Shapes wholly outside the view are not submitted; one whose centre is outside but which
// reaches into the view still draws, whatever makes it big.
TEST_F(SceneRender, ShapesOutsideTheViewAreCulled) {
    const Rgb sky = centre(render());
    for (const Vec3& at : {Vec3(30, 0, 5), Vec3(0, 0, -5), Vec3(0, 40, 5), Vec3(0, 0, 2000)}) {
        SCOPED_TRACE(testing::Message() << at.x << " " << at.y << " " << at.z);
        Shape& s = box(at);
        render();
        EXPECT_EQ(renderer->stats().shapes, 0);
        EXPECT_EQ(renderer->stats().culled, 1);
        EXPECT_EQ(renderer->stats().batches, 0);
        engine.destroy(s.object());
        engine.frame(0.0);
    }

    struct Case {
        const char* what;
        void (*make)(Shape&, Engine&);
    };
    const Case reaching[] = {
        {"long by size", [](Shape& s, Engine&) { s.size = Vec3(40, 1, 1); }},
        {"long by scale", [](Shape& s, Engine&) { s.object().set_local_scale(Vec3(40, 1, 1)); }},
        {"long by a parent's scale",
         [](Shape& s, Engine& e) {
             Object& p = e.create_object("Parent");
             p.set_local_position(s.object().position());
             p.set_local_scale(Vec3(20, 1, 1));
             s.object().set_parent(&p, false);
             s.object().set_local_position(Vec3(0.0f));
             s.size = Vec3(2, 1, 1);
         }},
        {"turned to lie across the view",
         [](Shape& s, Engine&) {
             s.size = Vec3(1, 1, 40);
             s.rotation = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
         }},
        {"a mesh far from its object",
         [](Shape& s, Engine&) {
             s.object().set_local_position(Vec3(-40, 0, 5));
             auto mesh = std::make_shared<MeshData>();
             mesh->positions = {{39, -1, -1}, {41, -1, -1}, {41, 1, -1}, {39, 1, -1}};
             mesh->indices = {0, 1, 2, 0, 2, 3};
             s.shape = ShapeKind::Mesh;
             s.mesh = mesh;
         }},
    };
    for (const Case& c : reaching) {
        SCOPED_TRACE(c.what);
        // Its centre 19 m to the right, far outside a 60 degree view 5 m away.
        Shape& s = box(Vec3(19, 0, 5));
        s.lit = false;
        c.make(s, engine);
        const Rgb seen = centre(render());
        EXPECT_FALSE(same(seen, sky));
        EXPECT_TRUE(reddish(seen));
        EXPECT_EQ(renderer->stats().culled, 0);
        EXPECT_EQ(renderer->stats().shapes, 1);
        Object* root = &s.object();
        while (root->parent()) root = root->parent();
        engine.destroy(*root);
        engine.frame(0.0);
    }
}

// Light shapes add onto what is behind them, are hidden by what stands in front, never hide
// one another, and fade out in the fog instead of turning into fog-coloured solids.
TEST_F(SceneRender, AdditiveShapesAddLightWithoutHidingAnything) {
    const Rgb sky = centre(render());
    auto glow = [&](float z, const char* name) -> Shape& {
        Shape& s = box(Vec3(0, 0, z), Vec4(0, 0.2f, 0, 1), name);
        s.additive = true;
        s.lit = false;
        return s;
    };
    Shape& near_glow = glow(3, "NearGlow");
    Rgb c = centre(render());
    EXPECT_NEAR(c.r, sky.r, 2);
    EXPECT_NEAR(c.b, sky.b, 2);
    EXPECT_NEAR(c.g, std::min(sky.g + 51, 255), 3);

    // Two in a row both add: the near one does not hide the far one.
    environment->sky_horizon = environment->sky_top = Vec3(0.1f);
    near_glow.visible = false;
    const Rgb dark = centre(render());
    near_glow.visible = true;
    glow(4, "FarGlow");
    c = centre(render());
    EXPECT_NEAR(c.g, dark.g + 102, 4);
    EXPECT_EQ(renderer->stats().batches, 1);

    // Over a solid behind them: the solid stays, the light is added onto it.
    box(Vec3(0, 0, 8), Vec4(1, 0, 0, 1), "Behind").lit = false;
    c = centre(render());
    EXPECT_GT(c.r, 240);
    EXPECT_NEAR(c.g, 102, 4);

    // A solid in front hides them.
    box(Vec3(0, 0, 2), Vec4(0, 0, 1, 1), "Front").lit = false;
    c = centre(render());
    EXPECT_TRUE(c.b > 240 && c.g < 5 && c.r < 5);
    engine.destroy(*engine.find_object("Front"));
    engine.destroy(*engine.find_object("Behind"));
    engine.destroy(*engine.find_object("FarGlow"));
    engine.frame(0.0);

    // Past the fog's end a light adds nothing.
    environment->fog = true;
    environment->fog_colour = Vec3(0, 1, 0);
    environment->fog_start = 0.5f;
    environment->fog_end = 1.0f;
    EXPECT_TRUE(same(centre(render()), dark));
    near_glow.additive = false;
    EXPECT_GT(centre(render()).g, 240);  // a solid there turns to the fog's colour
}

}  // namespace

namespace {

// Low quality lays a blob shadow under what carries one; high quality, with a sun of the scene,
// casts real shadows instead and multisamples where asked (never at low quality).
TEST_F(SceneRender, ShadowsAndMultisamplingFollowTheQuality) {
    Object& sun = engine.create_object("Sun");
    sun.add<Light>().type = Light::Type::Directional;
    sun.set_local_euler(Vec3(90, 0, 0));  // straight down
    camera_object->set_local_position(Vec3(0, 5, 0));
    camera_object->set_local_euler(Vec3(90, 0, 0));  // looking down at the ground
    Object& ground = engine.create_object("Ground");
    Shape& floor = ground.add<Shape>();
    floor.shape = ShapeKind::Plane;
    floor.size = Vec3(20, 1, 20);
    floor.casts_shadow = false;
    // Above the camera: out of its view, in the sun's.
    Object& ball = engine.create_object("Ball");
    ball.set_local_position(Vec3(0, 7, 0));
    ball.add<Shape>().shape = ShapeKind::Sphere;
    ball.get<Shape>()->visible = false;
    ball.add<BlobShadow>().radius = 1.0f;

    struct Case {
        int quality;
        SceneRenderer::Multisampling multisampling;
        int blobs;
        bool samples;
    };
    std::vector<Rgb> seen;
    for (const Case c : {Case{2, SceneRenderer::Multisampling::Always, 1, false},
                         Case{3, SceneRenderer::Multisampling::Always, 0, true},
                         Case{3, SceneRenderer::Multisampling::Never, 0, false}}) {
        SCOPED_TRACE(c.quality);
        engine.quality_level = c.quality;
        renderer->set_multisampling(c.multisampling);
        const std::vector<uint8_t> px = render();
        EXPECT_EQ(renderer->stats().blob_shadows, c.blobs);
        EXPECT_EQ(renderer->stats().samples > 0, c.samples);
        if (c.blobs) {
            EXPECT_LT(centre(px).r + 40, at(px, 2, 2).r);
        }
        seen.push_back(centre(px));
    }
    // The multisampled picture reaches the frame as the plain one does.
    EXPECT_NEAR(seen[1].r, seen[2].r, 3);
    EXPECT_NEAR(seen[1].g, seen[2].g, 3);
    // A hidden shape casts nothing; a visible one, solid or see-through, darkens the ground
    // under it from the sun.
    engine.quality_level = 3;
    const Rgb open = centre(render());
    EXPECT_EQ(renderer->stats().shadow_casters, 0);
    ball.get<Shape>()->visible = true;
    for (float alpha : {1.0f, 0.5f}) {
        ball.get<Shape>()->colour = Vec4(1, 1, 1, alpha);
        const Rgb shaded = centre(render());
        EXPECT_EQ(renderer->stats().shadow_casters, 1);
        EXPECT_LT(shaded.r + 30, open.r);
    }
}

}  // namespace
