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
#include "scenario_runner.h"
#include "shell/GUI_Controller.h"
#include "support/memory_app.h"

namespace {

// Counts what reaches it by name.
class Counter : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(Counter)
    int downs = 0;
    int ups = 0;
    void Down() { ++downs; }
    void Up() { ++ups; }
    const kvx::OperationTable* operations() const override {
        static const kvx::OperationTable table{KVX_OP(Counter, Down), KVX_OP(Counter, Up)};
        return &table;
    }
};

class UiButtonsTest : public ::testing::Test {
protected:
    UiButtonsTest() : hub(engine.create_object("GUI_Controller").add<GUI_Controller>()) {
        for (const char* name : {"A", "B", "P1", "P2", "X", "S", "C"}) engine.create_object(name);
        engine.find_object("A")->add<kvx::Button>();
        engine.find_object("B")->add<kvx::Button>();
        engine.find_object("S")->add<kvx::Toggle>();
        counter = &engine.find_object("C")->add<Counter>();
    }
    kvx::Object& object(const char* name) { return *engine.find_object(name); }
    kvx::Button& button(const char* name) { return *object(name).get<kvx::Button>(); }
    bool click(const char* name) { return button(name).click(); }
    bool has_error() {
        for (const auto& line : engine.log().lines())
            if (line.level == kvx::Log::Level::Error) return true;
        return false;
    }

    kvx::Engine engine;
    GUI_Controller& hub;
    Counter* counter = nullptr;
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

// A switch flips on each click while it takes input; a button that does nothing is still
// listed, and so reachable by name.
TEST_F(UiButtonsTest, FlipAndNone) {
    ASSERT_EQ(content::bind_buttons(engine, hub, "click A flip=S\nclick B none=yes\n", "t.buttons"),
              "");
    kvx::Toggle& s = *object("S").get<kvx::Toggle>();
    EXPECT_TRUE(click("A"));
    EXPECT_TRUE(s.is_on());
    EXPECT_TRUE(click("A"));
    EXPECT_FALSE(s.is_on());
    s.interactable = false;
    EXPECT_TRUE(click("A"));
    EXPECT_FALSE(s.is_on()) << "a switch that takes no input stays";
    EXPECT_TRUE(click("B"));
    EXPECT_NE(object("B").get<content::ListedButton>(), nullptr);
    EXPECT_FALSE(has_error());
}

// Presses and releases reach the operation while its behaviour is on, and pass over one that
// switched itself off without a word; class= finds the object by its behaviour, and a line whose
// class the scene lacks is skipped.
TEST_F(UiButtonsTest, PressAndReleaseLines) {
    ASSERT_EQ(content::bind_buttons(engine, hub,
                                    "press A on=C op=Down\n"
                                    "release A class=Counter op=Up\n"
                                    "press B class=NoSuchClass op=Down\n"
                                    "click B class=NoSuchClass op=Down\n",
                                    "t.buttons"),
              "");
    EXPECT_TRUE(button("A").press());
    EXPECT_EQ(counter->downs, 1);
    EXPECT_EQ(counter->ups, 0);
    EXPECT_TRUE(button("A").release());
    EXPECT_EQ(counter->ups, 1);
    counter->set_enabled(false);
    EXPECT_TRUE(click("A"));
    EXPECT_EQ(counter->downs, 1);
    EXPECT_TRUE(click("B"));
    EXPECT_EQ(counter->downs, 1);
    EXPECT_FALSE(has_error());
}

// What the list could not wire is named in the log, and the rest is wired.
TEST_F(UiButtonsTest, AWrongTargetIsAnErrorLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"press A on=C op=Sideways", "t.buttons:1: 'C' has no operation 'Sideways'"},
        {"release A on=Nobody op=Up", "t.buttons:1: no object 'Nobody'"},
        {"click A flip=X", "t.buttons:1: no switch 'X'"},
    };
    for (const Case& c : cases) {
        engine.log().clear();
        ASSERT_EQ(content::bind_buttons(engine, hub, std::string(c.text) + "\nclick A hide=X",
                                        "t.buttons"),
                  "");
        EXPECT_TRUE(engine.log().contains(c.error)) << c.text;
        object("X").set_active(true);
        EXPECT_TRUE(click("A"));
        EXPECT_FALSE(object("X").active_self()) << c.text;
    }
}

TEST_F(UiButtonsTest, AListWithAMistakeWiresNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"click A hide=X\nclick B",
         "t.buttons:2: click needs one of op=, show=, hide=, page=, flip=, none="},
        {"click A show=X hide=X",
         "t.buttons:1: click needs one of op=, show=, hide=, page=, flip=, none="},
        {"click A flip=S none=yes",
         "t.buttons:1: click needs one of op=, show=, hide=, page=, flip=, none="},
        {"click A show=X on=B", "t.buttons:1: on=, class= and arg= go with op="},
        {"click A hide=X class=Counter", "t.buttons:1: on=, class= and arg= go with op="},
        {"click A op=Down on=C class=Counter",
         "t.buttons:1: on= and class= both name the target: give one"},
        {"click A op=Exit_Menu_GUI arg=x", "t.buttons:1: arg must be a whole number"},
        {"click A page=P1\npages P1 P2", "t.buttons:1: page 'P1' is in no pages line above"},
        {"pages P1", "t.buttons:1: pages needs 2 to 16 pages"},
        {"tap A hide=X", "t.buttons:1: unknown kind 'tap'"},
        {"press A on=C", "t.buttons:1: press needs op="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(content::bind_buttons(engine, hub, c.text, "t.buttons"), c.error);
        EXPECT_TRUE(click("A"));
        EXPECT_TRUE(object("X").active_self()) << c.text;
    }
    // The reader's own words for a bad choice and a parameter a press does not take.
    EXPECT_NE(content::bind_buttons(engine, hub, "click A none=no", "t.buttons"), "");
    EXPECT_NE(content::bind_buttons(engine, hub, "press A op=Down hide=X", "t.buttons"), "");
    EXPECT_FALSE(object("A").get<content::ListedButton>());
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
// no action and every one is reachable by name. Only the surfaces a layout makes modal (they
// swallow touches) are not.
namespace {

std::set<std::string> listed(std::string_view scene) {
    std::set<std::string> names;
    std::ifstream in(content::ui_buttons_path(kvx::AssetRoot(), scene));
    std::string kind, name;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        if (words >> kind >> name && (kind == "click" || kind == "press" || kind == "release"))
            names.insert(name);
    }
    return names;
}

// The buttons of the scene now loaded that its list does not name, and those it names that
// `call` cannot reach.
std::vector<std::string> unlisted(kvx::Engine& e, std::string_view scene) {
    const std::set<std::string> names = listed(scene);
    std::set<std::string> modal;
    for (const content::UiElement& el : content::load_scene_layout(e, scene))
        if (el.blocks) modal.insert(el.name);
    std::vector<std::string> out;
    for (const auto& o : e.objects()) {
        if (!o->alive() || !o->get<kvx::Button>() || modal.count(o->name())) continue;
        if (!names.count(o->name()) || !o->get<content::ListedButton>()) out.push_back(o->name());
    }
    return out;
}

TEST(EveryButtonIsListed, InTheMenu) {
    kvx3::GameApp app(test_support::memory_options());
    app.start();
    app.frames(2);
    EXPECT_EQ(unlisted(app.engine(), "menu"), std::vector<std::string>{});
}

// Level 1 with its tutorial, as a first run plays it, and the story's scenes of the others.
TEST(EveryButtonIsListed, InEveryLevel) {
    kvx3::GameApp app(test_support::memory_options());
    app.start();
    for (int id = 1; id <= progress::LevelCount; ++id) {
        ASSERT_TRUE(app.engine().load_now(id));
        app.frames(2);
        EXPECT_EQ(unlisted(app.engine(), "level"), std::vector<std::string>{}) << "level " << id;
        for (const auto& line : app.engine().log().lines())
            EXPECT_NE(line.level, kvx::Log::Level::Error) << "level " << id << ": " << line.text;
        app.engine().log().clear();
    }
}

// `call @BUTTON click` does what a tap on the button does, whatever its lines are: showing and
// hiding panels, flipping a switch, answering the finger.
TEST(EveryButtonIsListed, CallClicksAButtonByName) {
    kvx3::GameApp app(test_support::memory_options());
    std::ostringstream out, err;
    kvx3::ScenarioRunner runner(app, out, err);
    ASSERT_EQ(runner.run_text("start\n"
                              "frames 2\n"
                              "call GUI_Controller Open_Settings_GUI\n"
                              "frames 1\n"
                              "call @Button_Settings_Credits click\n"
                              "frames 1\n"
                              "expect active @GUI_Menu_Settings_Credits true\n"
                              "expect active @GUI_Menu_Settings_Credits_Background true\n"
                              "expect active @GUI_Menu_Settings false\n"
                              "call @Button_Credits_Close click\n"
                              "frames 1\n"
                              "expect active @GUI_Menu_Settings true\n"
                              "call @Sounds_Settings click\n"
                              "frames 1\n",
                              "t.scn"),
              0)
        << err.str() << out.str();
    const kvx::Object* sound = app.engine().find_object("Sounds_Settings");
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->get<kvx::Toggle>()->is_on()) << "the click flipped the sound off";
}

}  // namespace
