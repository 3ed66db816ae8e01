// The menu's look: every panel laid out on 16:9, 4:3 and 21:9 screens with its controls usable
// where they are drawn, a real touch on Play, the pictures and text ids the scene names, and
// the level choice's padlocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "characters/ImageDisplayXYVertical.h"
#include "game_app.h"
#include "platform/ui/canvas.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "shell/GUI_Controller.h"
#include "support/memory_app.h"
#include "ui_layout_fixture.h"

using namespace ui_layout_test;

namespace {

struct Screen {
    int width;
    int height;
};

kvx3::AppOptions screen_options(const Screen& s) {
    return test_support::memory_options(s.width, s.height);
}

// A launch with consent given on an earlier run, past the splash.
void launch(kvx3::GameApp& app) {
    // The flag goes into the store before start(), so the app comes up with the consent already
    // there.
    progress::set_flag(app.store(), keys::GDPR_Accept);
    app.start();
    app.seconds(4.5);
}

class MenuLook : public ::testing::TestWithParam<Screen> {};

// One row of the table below: a panel and the steps that bring it up from a freshly launched menu.
struct Panel {
    const char* front;  // the panel in front, whose controls must all be reachable
    // The first character of a step picks its kind: "!" sends the rest as a message to
    // GUI_Controller, "+" activates the object of that name directly, and a bare name clicks that
    // button. "!Open_LackCoins_GUI" thus sends Open_LackCoins_GUI. A step must not be empty, as
    // s[0] is read without a length check.
    std::vector<std::string> steps;
};

// Steps run in the order written, since a later button belongs to a panel an earlier step opens:
// season 4 is reached by Play and then the next buttons of seasons 1, 2 and 3. The "Canvas" row
// has no steps and checks the menu as it stands after launch, with every active control counted as
// part of the front panel.
const std::vector<Panel> kPanels{
    {"Canvas", {}},
    {"LevelChoose_Season1", {"Button_Menu_Play"}},
    {"LevelChoose_Season2", {"Button_Menu_Play", "Button_Season1_Next"}},
    {"LevelChoose_Season4",
     {"Button_Menu_Play", "Button_Season1_Next", "Button_Season2_Next", "Button_Season3_Next"}},
    {"GUI_Menu_Characters", {"Button_Menu_Characters"}},
    {"GUI_Menu_EarnCoins", {"Button_Menu_Characters", "Button_EarnCoins"}},
    {"GUI_Menu_LackCoins", {"Button_Menu_Characters", "!Open_LackCoins_GUI"}},
    {"GUI_Menu_Settings", {"Button_Menu_Settings"}},
    {"GUI_Menu_Settings_Credits", {"Button_Menu_Settings", "Button_Settings_Credits"}},
    {"GUI_Menu_Settings_PP", {"Button_Menu_Settings", "Button_Settings_PP"}},
    {"GUI_Menu_Settings_Languages", {"Button_Menu_Settings", "Button_Settings_Languages"}},
    {"GUI_GDPR_ppPanel", {"Button_Menu_Settings", "Button_Settings_Privacy"}},
    {"GUI_Menu_SignOut", {"Button_Menu_Settings", "!Open_SignOutGP_GUI"}},
    {"GUI_Menu_QuitGame", {"!Open_QuitGame_GUI"}},
    {"GUI_Menu_NoInternet", {"!Open_NoInternet_GUI"}},
    {"GUI_Congratulations", {"!Open_Congratulations"}},
    {"GUI_GDPR_Panel", {"!Open_GDPR_Panel"}},
    {"PopupMenu_DailyReward", {"+PopupMenu_DailyReward"}},
};

TEST_P(MenuLook, EveryPanelsControlsAreOnScreenAndReachable) {
    for (const Panel& p : kPanels) {
        SCOPED_TRACE(p.front);
        // A new app for each row, so that no panel left open by the row before can cover this one
        // or change what a step does.
        kvx3::GameApp fresh(screen_options(GetParam()));
        launch(fresh);
        kvx::Engine& en = fresh.engine();
        for (const std::string& s : p.steps) {
            // For a "!" step the name is a message and not an object, so this lookup may find
            // nothing; the result is used, and checked for null, only in the other branch.
            kvx::Object* o = en.find_object(s[0] == '!' || s[0] == '+' ? s.substr(1) : s);
            if (s[0] == '!') {
                ASSERT_TRUE(en.send_message(*en.find_object("GUI_Controller"), s.substr(1))) << s;
            } else {
                ASSERT_NE(o, nullptr) << s;
                if (s[0] == '+')
                    o->set_active(true);
                else
                    ASSERT_TRUE(o->get<kvx::Button>() && o->get<kvx::Button>()->click()) << s;
            }
            fresh.frames(20);  // past the panels' fade-in
        }
        kvx::Object* front = en.find_object(p.front);
        ASSERT_NE(front, nullptr);
        // Checked through the whole hierarchy, because the walk over the controls skips hidden
        // subtrees: a panel under an inactive parent would offer no controls to test.
        ASSERT_TRUE(front->active_in_hierarchy());
        // The whole canvas goes in beside the panel, so that a control drawn later from outside
        // the panel shows up as covering one of its buttons.
        expect_front_panel_usable(en, *en.find_object("Canvas"), *front);
    }
}

TEST_P(MenuLook, ATouchOnPlaysCentreOpensTheLevelChoice) {
    kvx3::GameApp app(screen_options(GetParam()));
    launch(app);
    kvx::Engine& en = app.engine();
    auto e = [&]() -> kvx::Engine& { return en; };
    auto object = [&](const char* name) -> kvx::Object& { return *en.find_object(name); };
    const kvx::Rect r = object("Button_Menu_Play").get<kvx::RectTransform>()->screen_rect();
    const kvx::Vec2 c = r.center();
    // Began and Ended carry the same finger id and are queued a frame apart, so the press is
    // handled before the release arrives, as with a real tap.
    ASSERT_TRUE(e().input().queue_touch(1, kvx::TouchPhase::Began, c.x, c.y));
    app.frame();
    ASSERT_TRUE(e().input().queue_touch(1, kvx::TouchPhase::Ended, c.x, c.y));
    app.frames(2);
    EXPECT_TRUE(object("GUI_Menu_LevelChoose").active_self());
    EXPECT_TRUE(GUI_Controller::Instance->inLevelChoose);
    // A touch that misses every level button lands on the panel and does nothing.
    ASSERT_TRUE(e().input().queue_touch(2, kvx::TouchPhase::Began, 2.0f, 2.0f));
    app.frame();
    ASSERT_TRUE(e().input().queue_touch(2, kvx::TouchPhase::Ended, 2.0f, 2.0f));
    app.frames(2);
    // Still in the level choice and still in scene 0, the menu: the stray touch neither closed the
    // panel nor loaded a level.
    EXPECT_TRUE(GUI_Controller::Instance->inLevelChoose);
    EXPECT_EQ(e().active_scene_index(), 0);
}

// The ratios are about 1.78, 1.33 and 2.33, so the layout is tried at, below and above 16:9. The
// generator names the cases by size, such as 1280x720.
INSTANTIATE_TEST_SUITE_P(
    Screens, MenuLook, ::testing::Values(Screen{1280, 720}, Screen{1024, 768}, Screen{2520, 1080}),
    [](const auto& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

// These checks look at names and components, not at positions, and their walks include hidden
// subtrees. One start at the default size is therefore enough, with no panel to open first.
class MenuAssets : public ::testing::Test {
protected:
    kvx3::GameApp app{test_support::memory_options()};
    MenuAssets() { app.start(); }
    kvx::Object& canvas() { return *app.engine().find_object("Canvas"); }
};

TEST_F(MenuAssets, EverySpriteTheMenuNamesExists) {
    expect_sprites_exist(canvas());
    // The carousel draws its pictures itself.
    const auto* carousel =
        app.engine().find_object("_ImageDisplayXYVertical")->get<ImageDisplayXYVertical>();
    ASSERT_NE(carousel, nullptr);
    // Both lists hold picture names without folder or extension, so each is completed the same way
    // as an image's sprite before the file is looked up.
    for (const auto* list : {&carousel->img, &carousel->dot})
        for (const auto& picture : *list)
            EXPECT_TRUE(std::filesystem::exists(assets("sprites/" + picture.name + ".png")))
                << picture.name;
}

TEST_F(MenuAssets, EveryTextIsAnIdOrAFigure) {
    expect_texts_are_ids(canvas());
}

TEST_F(MenuAssets, EveryElementUnderTheCanvasIsPlaced) {
    // Anything drawn needs a rectangle; a panel without one would stretch nothing.
    walk(canvas(), false, [](kvx::Object& o) {
        // Objects that only group others may go without a rectangle; those that draw or take a
        // touch may not.
        if (o.get<kvx::Image>() || o.get<kvx::Text>() || is_control(o)) {
            EXPECT_NE(o.get<kvx::RectTransform>(), nullptr) << o.name();
        }
    });
    EXPECT_NE(canvas().get<kvx::Canvas>(), nullptr);
}

TEST(LevelChooseLookTest, PadlocksFollowTheUnlockKeysEachTimeThePanelShows) {
    kvx3::GameApp app(test_support::memory_options());
    progress::set_flag(app.store(), keys::GDPR_Accept);
    app.start();
    kvx::Engine& e = app.engine();
    // Reads the padlock's own switch and not its visibility, so a hidden parent panel cannot make
    // a lock look open.
    auto shown = [&](const char* name) { return e.find_object(name)->active_self(); };
    auto open_choice = [&] {
        e.find_object("Button_Menu_Play")->get<kvx::Button>()->click();
        app.frames(2);
    };
    open_choice();
    EXPECT_FALSE(shown("button_level_1s01_Lock"));
    EXPECT_TRUE(shown("button_level_2s01_Lock"));
    EXPECT_FALSE(shown("button_level_1s04_Lock"));  // first of a season: always open

    // The key is written while the panel is open. Going back and opening it again gives the panel
    // a new showing, in which it has to pick up the changed key.
    progress::set_flag(app.store(), keys::level_unlock(2, 1));
    e.find_object("Button_LevelChoose_Back")->get<kvx::Button>()->click();
    app.frames(2);
    open_choice();
    EXPECT_FALSE(shown("button_level_2s01_Lock"));
    // Unlocking level 2 must open that level alone, so level 3 keeps its padlock.
    EXPECT_TRUE(shown("button_level_3s01_Lock"));
}

}  // namespace
