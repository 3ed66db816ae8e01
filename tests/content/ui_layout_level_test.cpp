// A level's look: the HUD and every in-level panel laid out on 16:9, 4:3 and 21:9 screens with
// their controls reachable (the stick's corner included), the pictures and text ids it names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_app.h"
#include "platform/ui/canvas.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "support/memory_app.h"
#include "ui_layout_fixture.h"

using namespace ui_layout_test;

namespace {

struct Screen {
    int width;
    int height;
};

class LevelLook : public ::testing::TestWithParam<Screen> {
protected:
    kvx3::GameApp app{test_support::memory_options(GetParam().width, GetParam().height)};
    LevelLook() {
        progress::set_flag(app.store(), keys::Tutorial_Done);  // level 1 without its intro
        app.start();
        EXPECT_TRUE(app.engine().load_now(1));
        app.frames(3);
    }
    kvx::Engine& e() { return app.engine(); }
    kvx::Object& object(const char* name) {
        kvx::Object* o = e().find_object(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    kvx::Object& canvas() { return object("Canvas"); }
};

TEST_P(LevelLook, TheHudsControlsSitInTheirCornersAndAreReachable) {
    expect_front_panel_usable(e(), canvas(), object("onscreenGui"));
    const float w = static_cast<float>(e().screen_width);
    const float h = static_cast<float>(e().screen_height);
    auto centre = [&](const char* name) {
        return object(name).get<kvx::RectTransform>()->screen_rect().center();
    };
    EXPECT_LT(centre("Button_Pause").x, w * 0.25f);
    EXPECT_GT(centre("Button_Pause").y, h * 0.75f);
    for (const char* right : {"Button_Jump", "Button_Turn180", "Button_Map"}) {
        EXPECT_GT(centre(right).x, w * 0.5f) << right;
        EXPECT_LT(centre(right).y, h * 0.6f) << right;
    }
    EXPECT_NEAR(centre("DisplayTimerPoints").x, w * 0.5f, 1.0f);
    EXPECT_GT(centre("DisplayTimerPoints").y, h * 0.8f);
    const kvx::Rect stick = object("Movement").get<kvx::Joystick>()->zone_rect();
    EXPECT_LT(stick.center().x, w * 0.5f);
    EXPECT_LT(stick.center().y, h * 0.5f);
    // Nothing of the HUD covers the points or the counters.
    const kvx::Rect points = object("DisplayTimerPoints").get<kvx::RectTransform>()->screen_rect();
    const kvx::Rect counters = object("Counters").get<kvx::RectTransform>()->screen_rect();
    EXPECT_FALSE(overlaps(points, counters));
    for (kvx::Object* o : active_controls(canvas())) {
        const kvx::Rect r = o->get<kvx::RectTransform>()->screen_rect();
        EXPECT_FALSE(overlaps(r, points) || overlaps(r, counters)) << o->name();
    }
}

TEST_P(LevelLook, EveryPanelsButtonsAreReachableOverTheHud) {
    for (const char* panel :
         {"exit_gui", "gui_zeropoints", "Popup_EndLab", "popup_1000gold", "GUI_Menu_NoInternet"}) {
        SCOPED_TRACE(panel);
        kvx::Object& p = object(panel);
        p.set_active(true);
        // The end panel comes with the controls hidden; the others over them.
        const bool end =
            std::string(panel) == "Popup_EndLab" || std::string(panel) == "popup_1000gold";
        object("onscreenGui").set_active(!end);
        app.seconds(1.1);  // past the panel's fade-in (the end panel's waits for the camera)
        expect_front_panel_usable(e(), canvas(), p);
        p.set_active(false);
    }
}

// The continue button of the zero-points panel may bring the no-internet panel up over it: that
// one must be in front, its button reachable, the zero-points panel's covered.
TEST_P(LevelLook, TheNoInternetPanelComesInFrontOfTheZeroPointsPanel) {
    object("gui_zeropoints").set_active(true);
    object("GUI_Menu_NoInternet").set_active(true);
    app.frames(20);
    const kvx::Rect close =
        object("Button_NoInternet_Close").get<kvx::RectTransform>()->screen_rect();
    EXPECT_EQ(hit(canvas(), close.center()), &object("Button_NoInternet_Close"));
    const kvx::Rect go_on =
        object("Button_ZeroPoints_Continue").get<kvx::RectTransform>()->screen_rect();
    EXPECT_NE(hit(canvas(), go_on.center()), &object("Button_ZeroPoints_Continue"));
}

TEST_P(LevelLook, SpritesExistAndTextsAreIds) {
    expect_sprites_exist(canvas());
    expect_texts_are_ids(canvas());
    EXPECT_NE(canvas().get<kvx::Canvas>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LevelLook, ::testing::Values(Screen{1280, 720}, Screen{1024, 768}, Screen{2520, 1080}),
    [](const auto& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

}  // namespace
