#include "content/ui_buttons.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "shell/GUI_Controller.h"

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
