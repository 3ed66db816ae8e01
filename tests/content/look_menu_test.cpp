// The menu's 3D backdrop: sky, sun and lamps on the models' place, hedges and lawn from the
// game's textures, and the camera framing the character models.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "content/menu_look.h"
#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_environment.h"
#include "platform/render/shape.h"
#include "progress/progress_keys.h"
#include "support/memory_app.h"

namespace {

namespace fs = std::filesystem;

class MenuLookTest : public ::testing::Test {
protected:
    kvx3::GameApp app{test_support::memory_options()};
    MenuLookTest() {
        app.store().set_string(keys::GDPR_Accept, "gacc");
        app.start();
    }
    ~MenuLookTest() override { app.engine().shutdown(); }
    kvx::Engine& engine() { return app.engine(); }
};

}  // namespace

TEST_F(MenuLookTest, BackdropLightsTheModelsAndTheCameraFramesThem) {
    kvx::Object* root = engine().find_object("MenuBackdrop");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->get<kvx::RenderEnvironment>(), nullptr);

    int suns = 0, lamps_on_models = 0, shapes = 0;
    for (const auto& o : engine().objects()) {
        for (kvx::Shape* s : o->get_all<kvx::Shape>()) {
            ++shapes;
            if (!s->texture.empty()) {
                EXPECT_TRUE(
                    fs::exists(std::string(KVX3_ASSETS_DIR) + "/textures/" + s->texture + ".png"))
                    << s->texture;
            }
        }
        kvx::Light* l = o->get<kvx::Light>();
        if (!l) continue;
        if (l->type == kvx::Light::Type::Directional) {
            ++suns;
            // Lights the faces, which look along +Z towards the camera.
            EXPECT_LT(o->forward().y, -0.3f);
            EXPECT_LT(o->forward().z, 0.0f);
        } else if (glm::length(o->position() - kvx::Vec3(0.0f, 1.0f, 0.0f)) < l->range) {
            ++lamps_on_models;
        }
    }
    EXPECT_EQ(suns, 1);
    EXPECT_GE(lamps_on_models, 2);
    EXPECT_GT(shapes, 8);

    kvx::Camera* camera = kvx::main_camera(engine());
    ASSERT_NE(camera, nullptr);
    const kvx::Object& eye = camera->object();
    // The models' place (the origin) is straight ahead, and a figure two metres tall fits.
    const kvx::Vec3 to_models =
        glm::normalize(kvx::Vec3(0.0f, content::MenuView::LookAtHeight, 0.0f) - eye.position());
    EXPECT_GT(glm::dot(eye.forward(), to_models), 0.999f);
    const float distance = glm::length(eye.position());
    const float seen_height =
        2.0f * distance * std::tan(glm::radians(camera->field_of_view) * 0.5f);
    EXPECT_GT(seen_height, 2.2f);
    EXPECT_LT(seen_height, 6.0f);
    EXPECT_GT(camera->far_plane, 50.0f);
    EXPECT_LT(camera->near_plane, 0.5f);
}
