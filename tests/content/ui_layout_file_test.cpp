/*
 * Checks the reader that turns layout text into a flat list of UI elements, from the shipped files
 * down to single lines. Small texts passed straight to the parser show how one line can become
 * several elements, which defaults apply and how a mistake is reported. Reading a file or parsing
 * a text gives either a layout or an error, so the tests check the result before they use the
 * layout. Loading a scene's layout through the engine is more lenient: a missing file becomes a
 * log line and the shared elements are still returned.
 */
#include "content/ui_layout_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/engine.h"

namespace {

using content::UiAnchor;
using content::UiElement;

// Returns the first element with that name, or null if there is none. The pointer leads into the
// given layout, so the layout must outlive it.
const UiElement* named(const content::UiLayout& l, const std::string& name) {
    for (const UiElement& e : l)
        if (e.name == name) return &e;
    return nullptr;
}

TEST(UiLayoutFile, ShippedFilesReadWhole) {
    for (const char* name : {"shared", "menu", "level"}) {
        const content::UiLayoutResult read = content::read_ui_layout(kvx::AssetRoot(), name);
        ASSERT_TRUE(read) << read.error;
        // A new set for each file: a name must be unique within its own file, while the same name
        // in two files is not checked here.
        std::set<std::string> names;
        for (const UiElement& e : *read.layout)
            EXPECT_TRUE(names.insert(e.name).second) << name << " lays " << e.name << " out twice";
    }
    // The generated parts: all 32 level buttons with their stars, every character's captions.
    const content::UiLayout menu = *content::read_ui_layout(kvx::AssetRoot(), "menu").layout;
    // The last star of the last level's button, so it exists only if the generated grid runs to
    // its end.
    EXPECT_NE(named(menu, "button_level_8s04_Star3"), nullptr);
    EXPECT_NE(named(menu, "Button_Season4_Previous"), nullptr);
    // The fourth season is the last, so its page has a way back but none onward.
    EXPECT_EQ(named(menu, "Button_Season4_Next"), nullptr);
    EXPECT_NE(named(menu, "unlockedGhostTXT"), nullptr);
    EXPECT_EQ(named(menu, "lockedKivexrTXT"), nullptr);
}

TEST(UiLayoutFile, ReadsWindowsColoursAndTemplates) {
    const content::UiLayoutResult read = content::parse_ui_layout(
        "colour sky value=#336699\n"
        "window Popup size=600,400 title=popup_title\n"
        "element Popup_Body anchor=fill tint=sky text=body font=28 text_colour=ink align=left "
        "bold=yes parent=Popup\n"
        "element Plain sprite=\"\" pivot=0,0.5\n"
        "character_captions at=0,-135 size=300,56\n",
        "test.layout");
    ASSERT_TRUE(read) << read.error;
    const content::UiLayout& l = *read.layout;
    const UiElement* panel = named(l, "Popup");
    ASSERT_NE(panel, nullptr);
    // One window line makes several elements: a panel that fills the screen, blocks touches and
    // appears, plus a _Window element that takes the given size and a _Title that takes the text.
    EXPECT_EQ(panel->anchor, UiAnchor::Fill);
    EXPECT_TRUE(panel->blocks && panel->appears);
    ASSERT_NE(named(l, "Popup_Window"), nullptr);
    EXPECT_EQ(named(l, "Popup_Window")->size, kvx::Vec2(600, 400));
    ASSERT_NE(named(l, "Popup_Title"), nullptr);
    EXPECT_EQ(named(l, "Popup_Title")->text, "popup_title");
    const UiElement* body = named(l, "Popup_Body");
    ASSERT_NE(body, nullptr);
    // No size was given: an element anchored to fill gets zero, while Plain below, with the
    // default anchor, gets 100 by 100.
    EXPECT_EQ(body->size, kvx::Vec2(0.0f));
    // The tint names the colour line above it: #336699 is 51, 102 and 153 out of 255, or 0.2, 0.4
    // and 0.6, with full opacity because no alpha is given.
    EXPECT_EQ(body->colour, kvx::Vec4(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f));
    EXPECT_EQ(body->text_colour, content::ui_colours::Ink);
    EXPECT_EQ(body->align, kvx::Text::Align::Left);
    EXPECT_TRUE(body->bold);
    EXPECT_EQ(body->parent, "Popup");
    const UiElement* plain = named(l, "Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->sprite, std::string());
    EXPECT_EQ(plain->size, kvx::Vec2(100.0f));
    EXPECT_EQ(plain->pivot, kvx::Vec2(0.0f, 0.5f));
    ASSERT_NE(named(l, "lockedOwlTXT"), nullptr);
    EXPECT_EQ(named(l, "lockedOwlTXT")->position, kvx::Vec2(0, -135));
}

// One bad line refuses the whole text: in the first case element A is fine, yet no layout comes
// back. Errors give the file name and a line number counted from 1, and the wording is compared
// exactly, so a changed message has to be changed here too.
TEST(UiLayoutFile, RefusesMistakesWhole) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"element A\nelement B tint=sky", "x.layout:2: tint 'sky' is no colour: a colour line's "
                                          "name, #rrggbb or r,g,b,a"},
        {"element A text_colour=2,0,0", "x.layout:1: text_colour '2,0,0' is no colour: a colour "
                                        "line's name, #rrggbb or r,g,b,a"},
        {"window P", "x.layout:1: window needs size="},
        {"element A anchor=middle",
         "x.layout:1: anchor must be one of top_left, top, top_right, left, centre, right, "
         "bottom_left, bottom, bottom_right, fill"},
        {"element A font=0", "x.layout:1: font must be a number from 1 to 400"},
        {"level_grid 4", "x.layout:1: level_grid takes no words"},
        {"button A", "x.layout:1: unknown kind 'button'"},
    };
    for (const Case& c : cases) {
        const content::UiLayoutResult read = content::parse_ui_layout(c.text, "x.layout");
        EXPECT_FALSE(read.layout) << c.text;
        EXPECT_EQ(read.error, c.error);
    }
}

TEST(UiLayoutFile, AMissingFileIsLoggedAndLeftOut) {
    kvx::Engine engine;
    const content::UiLayout l = content::load_scene_layout(engine, "no_such_screen");
    EXPECT_TRUE(engine.log().contains(kvx::AssetRoot().dir("ui") + "/no_such_screen.layout: not found"));
    // The shared pieces still come.
    EXPECT_NE(named(l, "LoadingScreen"), nullptr);
}

}  // namespace
