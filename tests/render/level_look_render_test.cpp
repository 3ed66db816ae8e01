// Level 1 drawn offscreen as a player sees it: the path, the wall faces and the wall tops read
// apart, and at high quality a wall's shadow darkens the path beside it.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/level_file.h"
#include "content/level_look.h"
#include "content/level_scene.h"
#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/offscreen_gl.h"
#include "platform/render/render_math.h"
#include "platform/render/scene_renderer.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "services/skyvane_init_bfr.h"
#include "support/memory_app.h"

namespace {

using kvx::Vec3;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

struct Rgb {
    int r, g, b;
    int luma() const { return (299 * r + 587 * g + 114 * b) / 1000; }
    int distance(const Rgb& o) const {
        return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b);
    }
};

class LevelOneDrawn : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        gl = kvx::OffscreenGl::create(kWidth, kHeight, &error);
        ASSERT_TRUE(gl) << error;
        renderer = std::make_unique<kvx::SceneRenderer>(std::string(KVX3_ASSETS_DIR) + "/textures");
        ASSERT_TRUE(renderer->init(&error)) << error;
        skyvane_init_bfr::isSkyvaneInit = true;
        app = std::make_unique<kvx3::GameApp>(test_support::memory_options(kWidth, kHeight));
        app->store().set_string(keys::GDPR_Accept, "gacc");
        app->start();
        ASSERT_TRUE(engine().load_now(1));
        app->seconds(1.0);
        const auto read = content::load_level_file(content::default_levels_dir() +
                                                   progress::scene_name(1) + ".lvl");
        ASSERT_TRUE(read);
        level = *read.level;
        // The characters would stand in the way of the pixels looked at.
        for (const auto& o : engine().objects())
            if (o->tag() == "Player") o->set_active(false);
        camera = kvx::main_camera(engine());
        ASSERT_NE(camera, nullptr);
    }
    void TearDown() override {
        renderer.reset();
        if (app) engine().shutdown();
        app.reset();
        gl.reset();
    }
    kvx::Engine& engine() { return app->engine(); }

    // The camera at `eye` looking at `target`; the frame drawn at `quality`.
    std::vector<uint8_t> draw(const Vec3& eye, const Vec3& target, int quality) {
        kvx::Object& o = camera->object();
        o.set_position(eye);
        o.set_rotation(kvx::look_rotation(glm::normalize(target - eye)));
        engine().quality_level = quality;
        gl->bind();
        renderer->draw(engine(), kWidth, kHeight);
        std::vector<uint8_t> px = gl->read_rgba();
        if (const char* dir = std::getenv("KVX3_TEST_PICTURES")) {
            const std::string path =
                std::string(dir) + "/" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_q" +
                std::to_string(quality) + ".png";
            stbi_write_png(path.c_str(), kWidth, kHeight, 4, px.data(), kWidth * 4);
        }
        return px;
    }
    // The pixel where a world point lands.
    Rgb seen(const std::vector<uint8_t>& px, const Vec3& world) const {
        const kvx::Object& o = camera->object();
        const kvx::Mat4 view_proj =
            kvx::projection_matrix(*camera, static_cast<float>(kWidth) / kHeight) *
            kvx::view_matrix(o);
        const kvx::Vec4 clip = view_proj * kvx::Vec4(world, 1.0f);
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * kWidth;
        const float y = (0.5f - clip.y / clip.w * 0.5f) * kHeight;  // rows top first
        const int ix = std::clamp(static_cast<int>(x), 0, kWidth - 1);
        const int iy = std::clamp(static_cast<int>(y), 0, kHeight - 1);
        const size_t i = (static_cast<size_t>(iy) * kWidth + static_cast<size_t>(ix)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }

    // A floor cell beside a wall that lies towards `side` (a unit step in X or Z), or false.
    bool cell_beside_wall(const Vec3& side, int* column, int* row) const {
        const int dc = static_cast<int>(std::lround(side.x));
        const int dr = -static_cast<int>(std::lround(side.z));  // row - 1 is north, +Z
        for (int r = 1; r + 1 < level.rows; ++r)
            for (int c = 1; c + 1 < level.columns; ++c)
                // Open on the far side too, so the camera has room to look at the wall.
                if (level.is_floor(c, r) && !level.is_floor(c + dc, r + dr) &&
                    level.is_floor(c - dc, r - dr)) {
                    *column = c;
                    *row = r;
                    return true;
                }
        return false;
    }

    std::unique_ptr<kvx::OffscreenGl> gl;
    std::unique_ptr<kvx::SceneRenderer> renderer;
    std::unique_ptr<kvx3::GameApp> app;
    content::LevelFile level;
    kvx::Camera* camera = nullptr;
};

// From above a corridor, looking at the wall across it: the path at its foot, its face and its
// top are three materials, the top lighter than the face. At both qualities.
TEST_F(LevelOneDrawn, PathWallFaceAndWallTopDiffer) {
    const Vec3 side(0.0f, 0.0f, 1.0f);
    int c = 0, r = 0;
    ASSERT_TRUE(cell_beside_wall(side, &c, &r));
    const float cell = level.cell_size, h = level.wall_height;
    const Vec3 centre = level.cell_center(c, r);
    const Vec3 path = centre + Vec3(0.0f, 0.0f, 0.0f);
    const Vec3 face = centre + side * (0.5f * cell) + Vec3(0.0f, 0.5f * h, 0.0f);
    const Vec3 top = centre + side * (0.75f * cell) + Vec3(0.0f, h, 0.0f);
    const Vec3 eye = centre - side * (1.2f * cell) + Vec3(0.0f, 1.6f * h, 0.0f);
    for (int quality : {3, 2}) {
        SCOPED_TRACE(quality);
        const std::vector<uint8_t> px = draw(eye, face, quality);
        const Rgb p = seen(px, path), f = seen(px, face), t = seen(px, top);
        EXPECT_GT(p.distance(f), 60) << "path and wall face look alike";
        EXPECT_GT(p.distance(t), 60) << "path and wall top look alike";
        EXPECT_GT(t.distance(f), 60) << "wall top and face look alike";
        EXPECT_GT(t.luma(), f.luma() + 30) << "the top is not the lighter";
    }
}

// The path at the foot of a wall on the sun's side lies in its shadow at high quality only;
// at low quality the figures get blob shadows instead.
TEST_F(LevelOneDrawn, WallsShadeThePathAtHighQuality) {
    const Vec3 towards_sun = -glm::normalize(content::load_theme_look(kvx::AssetRoot(), level.theme).look.sun_direction);
    const Vec3 side = std::fabs(towards_sun.x) > std::fabs(towards_sun.z)
                          ? Vec3(towards_sun.x > 0 ? 1.0f : -1.0f, 0.0f, 0.0f)
                          : Vec3(0.0f, 0.0f, towards_sun.z > 0 ? 1.0f : -1.0f);
    int c = 0, r = 0;
    ASSERT_TRUE(cell_beside_wall(side, &c, &r));
    const Vec3 foot = level.cell_center(c, r) + side * (0.5f * level.cell_size - 0.3f);
    const Vec3 eye = foot - side * level.cell_size + Vec3(0.0f, 1.2f * level.wall_height, 0.0f);

    const Rgb high = seen(draw(eye, foot, 3), foot);
    EXPECT_GT(renderer->stats().shadow_casters, 0);
    EXPECT_EQ(renderer->stats().blob_shadows, 0);
    const Rgb low = seen(draw(eye, foot, 2), foot);
    EXPECT_EQ(renderer->stats().shadow_casters, 0);
    EXPECT_LT(high.luma() * 10, low.luma() * 8) << "no shadow at the wall's foot";

    // Blob shadows for low quality: under every character and the pick-ups.
    int characters = 0, pickups = 0;
    for (const auto& o : engine().objects()) {
        if (o->tag() == "Player") {
            ++characters;
            EXPECT_NE(o->get<kvx::BlobShadow>(), nullptr) << o->name();
        } else if (o->name().rfind("Coin_", 0) == 0 && o->get<kvx::BlobShadow>()) {
            ++pickups;
        }
    }
    EXPECT_GT(characters, 0);
    EXPECT_GT(pickups, 0);
}

}  // namespace
