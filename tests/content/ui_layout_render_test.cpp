// The laid-out screens drawn for real: the menu, the level choice and a level's HUD render with
// every picture found (a missing one logs a warning). With KVX3_SCREENSHOT_DIR set, the frames
// are written there as PNGs for a look.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <string>

#include "game_app.h"
#include "platform/render/offscreen_gl.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/ui_renderer.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "support/memory_app.h"
#include "ui_layout_fixture.h"

namespace {

// One size serves the app, the GL target, both draws and the PNG, so layout, viewport and pixel
// buffer agree.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class ScreensDrawn : public ::testing::Test {
protected:
    kvx3::GameApp app{test_support::memory_options(kWidth, kHeight)};
    // Declared before the two renderers: members are destroyed in reverse order, so the renderers
    // go while the context still exists.
    std::unique_ptr<kvx::OffscreenGl> gl;
    std::unique_ptr<kvx::SceneRenderer> scene;
    std::unique_ptr<kvx::UiRenderer> ui;

    void SetUp() override {
        std::string error;
        gl = kvx::OffscreenGl::create(kWidth, kHeight, &error);
        // Without a context the test is reported as skipped, not failed, and its body does not
        // run.
        if (!gl) GTEST_SKIP() << "no GL ES context: " << error;
        scene = std::make_unique<kvx::SceneRenderer>(ui_layout_test::assets("textures"));
        ui = std::make_unique<kvx::UiRenderer>(ui_layout_test::assets("sprites"),
                                               ui_layout_test::assets("fonts"));
        // A failed ASSERT in SetUp also keeps the test body from running, so shoot() can use the
        // renderers without checking them.
        ASSERT_TRUE(scene->init(&error)) << error;
        ASSERT_TRUE(ui->init(&error)) << error;
        progress::set_flag(app.store(), keys::GDPR_Accept);
        app.start();
        app.seconds(4.5);
    }

    // Draws a frame; no picture may be missing.
    void shoot(const char* name) {
        gl->bind();
        // The scene is drawn first and the interface over it, both into the target bound above.
        scene->draw(app.engine(), kWidth, kHeight);
        ui->draw(app.engine(), app.gui(), kWidth, kHeight);
        // The log is read from its start on every shot, so a warning raised between two shots
        // counts too, and one found early is reported again by later shots.
        for (const auto& line : app.engine().log().lines())
            EXPECT_FALSE(line.level == kvx::Log::Level::Warning &&
                         line.text.find("sprite") != std::string::npos)
                << line.text;
        const char* dir = std::getenv("KVX3_SCREENSHOT_DIR");
        // The warnings are checked either way; only the PNG depends on the variable.
        if (!dir) return;
        const std::vector<uint8_t> px = gl->read_rgba();
        const std::string path = std::string(dir) + "/" + name + ".png";
        // Four bytes per pixel make a row of 1280 * 4 = 5120 bytes. The writer returns 0 on
        // failure, for example when the folder does not exist.
        EXPECT_NE(stbi_write_png(path.c_str(), kWidth, kHeight, 4, px.data(), kWidth * 4), 0);
    }
    void press(const char* name) {
        app.engine().find_object(name)->get<kvx::Button>()->click();
        app.frames(2);
    }
};

// One app runs through all the screens, so the order matters: each panel is left by its back
// button before the next is opened from the menu.
TEST_F(ScreensDrawn, MenuLevelChoiceCharactersAndALevel) {
    shoot("menu");
    press("Button_Menu_Play");
    shoot("level_choice");
    press("Button_Season1_Next");
    press("Button_Season2_Next");
    press("Button_Season3_Next");
    shoot("level_choice_season4");
    press("Button_LevelChoose_Back");
    press("Button_Menu_Settings");
    shoot("settings");
    press("Button_Settings_Back");
    press("Button_Menu_Characters");
    shoot("characters");
    ASSERT_TRUE(app.engine().load_now(1));
    app.frames(3);
    shoot("level_hud");
    app.engine().find_object("Popup_EndLab")->set_active(true);
    shoot("level_end");
}

}  // namespace
