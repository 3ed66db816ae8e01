// The level starts drawn for real: hiding the character must change a good part of the frame,
// so no wall stands opaque between the camera and him, also after a turn-around and after the
// map. With KVX3_SCREENSHOT_DIR set, the frames are written there as PNGs for a look.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game_app.h"
#include "platform/render/offscreen_gl.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/shape.h"
#include "platform/ui/button.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "support/memory_app.h"
#include "ui_layout_fixture.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Moment {
    const char* what;
    int level;
    const char* press;  // a button pressed after the start, or none
    double wait;
};

class LevelStartDrawn : public ::testing::TestWithParam<Moment> {
protected:
    kvx3::GameApp app{test_support::memory_options(kWidth, kHeight)};
    std::unique_ptr<kvx::OffscreenGl> gl;
    std::unique_ptr<kvx::SceneRenderer> scene;

    void SetUp() override {
        std::string error;
        gl = kvx::OffscreenGl::create(kWidth, kHeight, &error);
        if (!gl) GTEST_SKIP() << "no GL ES context: " << error;
        scene = std::make_unique<kvx::SceneRenderer>(ui_layout_test::assets("textures"));
        ASSERT_TRUE(scene->init(&error)) << error;
        for (const keys::Flag& f :
             {keys::GDPR_Accept, keys::Tutorial_Done, keys::Start_Cutscene_lvl1,
              keys::Start_Cutscene_lvl2, keys::Start_Cutscene_lvl3, keys::Start_Cutscene_lvl4,
              keys::Start_Cutscene_lvl5})
            progress::set_flag(app.store(), f);
        app.start();
    }
    std::vector<uint8_t> draw() {
        gl->bind();
        scene->draw(app.engine(), kWidth, kHeight);
        return gl->read_rgba();
    }
    void show_player(kvx::Object& o, bool on) {
        for (kvx::Shape* s : o.get_all<kvx::Shape>()) s->visible = on;
        for (kvx::Object* c : o.children()) show_player(*c, on);
    }
};

TEST_P(LevelStartDrawn, HidingTheCharacterChangesTheFrame) {
    const Moment& m = GetParam();
    kvx::Engine& e = app.engine();
    ASSERT_TRUE(e.load_now(m.level));
    app.seconds(1.5);
    if (m.press) {
        ASSERT_TRUE(e.find_object(m.press)->get<kvx::Button>()->click());
        app.seconds(m.wait);
        if (std::string(m.press) == "Button_Map") {  // and closed again
            ASSERT_TRUE(e.find_object(m.press)->get<kvx::Button>()->click());
            app.seconds(m.wait);
        }
    }
    kvx::Object* player = e.find_with_tag("Player");
    ASSERT_NE(player, nullptr);
    const std::vector<uint8_t> with = draw();
    show_player(*player, false);
    const std::vector<uint8_t> without = draw();
    show_player(*player, true);

    int changed = 0;
    for (size_t i = 0; i + 3 < with.size(); i += 4) {
        const int d = std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                      std::abs(with[i + 2] - without[i + 2]);
        changed += d > 30;
    }
    // Even at the camera's full distance the character covers over a thousand pixels of this
    // frame; behind an opaque wall, none.
    EXPECT_GT(changed, 800) << m.what << ": " << changed << " pixels";

    if (const char* dir = std::getenv("KVX3_SCREENSHOT_DIR")) {
        const std::string path = std::string(dir) + "/start_" + m.what + ".png";
        EXPECT_NE(stbi_write_png(path.c_str(), kWidth, kHeight, 4, with.data(), kWidth * 4), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, LevelStartDrawn,
    ::testing::Values(Moment{"level01", 1, nullptr, 0}, Moment{"level09", 9, nullptr, 0},
                      Moment{"level17", 17, nullptr, 0}, Moment{"level25", 25, nullptr, 0},
                      Moment{"level01_turned", 1, "Button_Turn180", 1.0},
                      Moment{"level09_turned", 9, "Button_Turn180", 1.0},
                      Moment{"level01_after_map", 1, "Button_Map", 1.5}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
