#include "content/ui_buttons.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "content/ui_layout_file.h"
#include "platform/ui/toggle.h"
#include "progress/level_keys.h"
#include "scripted/PointerListener.h"
#include "shell/GUI_Controller.h"
#include "support/memory_app.h"

namespace {

class UiButtonsTest : public ::testing::Test {
protected:
    UiButtonsTest() : hub(engine.create_object("GUI_Controller").add<GUI_Controller>()) {
        for (const char* name : {"A", "B", "P1", "P2", "X"}) engine.create_object(name);
        engine.find_object("A")->add<kvx::Button>();
        engine.find_object("B")->add<kvx::Button>();
    }
    kvx::Object& object(const char* name) { return *engine.find_object(name); }
    bool click(const char* name) { return object(name).get<kvx::Button>()->click(); }

    kvx::Engine engine;
    GUI_Controller& hub;
};

TEST_F(UiButtonsTest, AClickRunsItsLinesInOrder) {
    const std::string error = content::bind_buttons(engine, hub,
                                                    "pages P1 P2\n"
                                                    "click A hide=X\n"
                                                    "click A page=P2\n"
                                                    "click B page=P1\n"
                                                    "click B show=X\n"
                                                    "click Missing hide=X  # skipped\n",
                                                    "t.buttons");
    ASSERT_EQ(error, "");
    EXPECT_TRUE(click("A"));
    EXPECT_FALSE(object("X").active_self());
    EXPECT_FALSE(object("P1").active_self());
    EXPECT_TRUE(object("P2").active_self());
    EXPECT_TRUE(click("B"));
    EXPECT_TRUE(object("X").active_self());
    EXPECT_TRUE(object("P1").active_self());
    EXPECT_FALSE(object("P2").active_self());
}

TEST_F(UiButtonsTest, AListWithAMistakeWiresNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"click A hide=X\nclick B", "t.buttons:2: click needs one of op=, show=, hide=, page="},
        {"click A show=X hide=X", "t.buttons:1: click needs one of op=, show=, hide=, page="},
        {"click A show=X on=B", "t.buttons:1: on= and arg= go with op="},
        {"click A op=Exit_Menu_GUI arg=x", "t.buttons:1: arg must be a whole number"},
        {"click A page=P1\npages P1 P2", "t.buttons:1: page 'P1' is in no pages line above"},
        {"pages P1", "t.buttons:1: pages needs 2 to 16 pages"},
        {"tap A hide=X", "t.buttons:1: unknown kind 'tap'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(content::bind_buttons(engine, hub, c.text, "t.buttons"), c.error);
        EXPECT_TRUE(click("A"));
        EXPECT_TRUE(object("X").active_self()) << c.text;
    }
}

TEST_F(UiButtonsTest, ShippedListsRead) {
    for (const char* name : {"menu", "level"}) {
        engine.log().clear();
        content::bind_scene_buttons(engine, hub, name);
        for (const auto& line : engine.log().lines())
            EXPECT_NE(line.level, kvx::Log::Level::Error) << line.text;
    }
    content::bind_scene_buttons(engine, hub, "no_such_scene");
    EXPECT_TRUE(engine.log().contains(kvx::AssetRoot().dir("ui") + "/no_such_scene.buttons: not found"));
}

}  // namespace

// Every button a scene makes is named by its scene's list, so a new button cannot be left with
// no action and every one is reachable by name. The exceptions are the ones with no action of
// their own (assets/ui/README.md lists them).
namespace {

std::set<std::string> listed(std::string_view scene) {
    std::set<std::string> names;
    std::ifstream in(content::ui_buttons_path(kvx::AssetRoot(), scene));
    std::string kind, name;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        if (words >> kind >> name && kind == "click") names.insert(name);
    }
    return names;
}

// The buttons of the scene now loaded that its list does not name. Not named, by their kind: a
// switch (its click flips it), a press listener (it answers press and release) and a surface the
// layout makes modal (it only swallows touches); and the scene's `others`.
std::vector<std::string> unlisted(kvx::Engine& e, std::string_view scene,
                                  const std::set<std::string>& others) {
    const std::set<std::string> names = listed(scene);
    std::set<std::string> modal;
    for (const content::UiElement& el : content::load_scene_layout(e, scene))
        if (el.blocks) modal.insert(el.name);
    std::vector<std::string> out;
    for (const auto& o : e.objects()) {
        if (!o->alive() || !o->get<kvx::Button>()) continue;
        if (o->get<kvx::Toggle>() || o->get<PointerListener>()) continue;
        if (names.count(o->name()) || modal.count(o->name()) || others.count(o->name())) continue;
        out.push_back(o->name());
    }
    return out;
}

TEST(EveryButtonIsListed, InTheMenu) {
    kvx3::GameApp app(test_support::memory_options());
    app.start();
    app.frames(2);
    // The social button stays hidden and does nothing.
    EXPECT_EQ(unlisted(app.engine(), "menu", {"ButtonFBconnect"}), std::vector<std::string>{});
}

// Wired by the level's builder to what the level file makes: the player's controls, and the
// OK buttons of the tutorial's and the story's panels.
const std::set<std::string> kLevelBuilt{
    "Button_Jump",
    "Button_Turn180",
    "Button_Map",
    "button_arrows_tutorial",
    "first_infographic_OK",
    "tutorial_graphics_OK",
    "tutorial_graphics2_OK",
    "tutorial_graphic_attack_OK",
    "tutorial_graphic_attack2_OK",
    "tutorial_infograph_congrats_OK",
    "tutorial_gold_INFO_OK",
    "infografBetterGuns_OK",
    "arthurInfo_OK",
    "lvl5_infospeech_OK",
};

// Level 1 with its tutorial, as a first run plays it.
TEST(EveryButtonIsListed, InEveryLevel) {
    kvx3::GameApp app(test_support::memory_options());
    app.start();
    for (int id = 1; id <= progress::LevelCount; ++id) {
        ASSERT_TRUE(app.engine().load_now(id));
        app.frames(2);
        EXPECT_EQ(unlisted(app.engine(), "level", kLevelBuilt), std::vector<std::string>{})
            << "level " << id;
    }
}

}  // namespace
