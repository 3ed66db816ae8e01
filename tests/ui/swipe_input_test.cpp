// The swipe input: drags in its area, snapping, inertia, bounds, edge taps and set_page.
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/swipe_input.h"
#include "ui_fixture.h"

using namespace kvx;

namespace {

// A vertical pager of five pages, 100 pixels a page, its area 400 x 300 at the top-left corner.
class SwipeTest : public UiTest {
protected:
    SwipeTest() {
        Object& o = engine.create_object("Pager");
        swipe = &o.add<SwipeInput>();
        swipe->pxDistBetweenValues = {100, 100};
        swipe->maxValue = {0, 4};
        swipe->activeArea = {0, 0, 400, 300};
        swipe->CalculateEdgeRectsFromActiveArea();
        swipe->Setup();
        swipe->on_value_changed([this](glm::ivec2 v) { events.push_back("changed " + page(v)); });
        swipe->on_settled([this](glm::ivec2 v) { events.push_back("settled " + page(v)); });
        engine.activate_pending();
        frame();
    }
    static std::string page(glm::ivec2 v) { return std::to_string(v.y); }

    // Touches in interface pixels (origin top-left), as the pager sees them.
    void gui_begin(float x, float y) { begin(1, x, 720 - y); }
    void gui_move(float x, float y) { move(1, x, 720 - y); }
    void gui_end(float x, float y) { end(1, x, 720 - y); }

    // Drags up by `pages`, holds still long enough to lose all speed, and lifts.
    void slow_drag(float pages, float from_y = 250) {
        gui_begin(200, from_y);
        frame();
        gui_move(200, from_y - pages * 100);
        frame(10);
        gui_end(200, from_y - pages * 100);
        frame();
    }
    void settle() { frame(90); }

    SwipeInput* swipe = nullptr;
    std::vector<std::string> events;
};

}  // namespace

TEST_F(SwipeTest, TheValueFollowsTheFingerAndASlowDragSnapsToTheNearerPage) {
    gui_begin(200, 250);
    frame();
    gui_move(200, 210);
    frame();
    EXPECT_TRUE(swipe->dragging());
    EXPECT_NEAR(swipe->smoothValue.y, 0.4f, 1e-5f) << "dragging up moves forward";
    gui_move(200, 270);
    frame();
    EXPECT_EQ(swipe->smoothValue.y, 0.0f) << "never before the first page";
    gui_end(200, 270);
    frame();
    settle();

    struct Case {
        float from_page, drag;
        int lands_on;
    };
    const Case cases[] = {{0, 1.4f, 1}, {0, 1.6f, 2}, {0, 1.5f, 2}, {2, -0.4f, 2}, {2, -0.6f, 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(swipe->set_page(static_cast<int>(c.from_page)));
        slow_drag(c.drag, c.drag > 0 ? 250 : 50);
        EXPECT_EQ(swipe->currentValue.y, c.lands_on) << c.from_page << " + " << c.drag;
        settle();
        EXPECT_EQ(swipe->smoothValue.y, static_cast<float>(c.lands_on)) << "rests exactly";
        EXPECT_FALSE(swipe->moving());
    }
}

TEST_F(SwipeTest, AFlickCarriesOnToTheNextPage) {
    gui_begin(200, 250);
    frame();
    gui_move(200, 235);
    frame();
    gui_move(200, 220);  // 0.3 pages in two frames: 6 pages a second
    frame();
    gui_end(200, 220);
    frame();
    EXPECT_EQ(swipe->currentValue.y, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"changed 1"}));

    float last = swipe->smoothValue.y;
    for (int i = 0; i < 90 && swipe->moving(); ++i) {
        frame();
        EXPECT_GE(swipe->smoothValue.y, last) << "eases on without turning back";
        EXPECT_LE(swipe->smoothValue.y, 1.0f);
        last = swipe->smoothValue.y;
    }
    EXPECT_EQ(swipe->smoothValue.y, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"changed 1", "settled 1"}));
}

TEST_F(SwipeTest, TheSameShortDragHeldStillGoesBack) {
    slow_drag(0.3f);
    EXPECT_EQ(swipe->currentValue.y, 0);
    settle();
    EXPECT_EQ(swipe->smoothValue.y, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"settled 0"}));
}

TEST_F(SwipeTest, AHardFlickStopsAtTheLastPage) {
    ASSERT_TRUE(swipe->set_page(3));
    gui_begin(200, 290);
    frame();
    gui_move(200, 100);
    frame();
    gui_move(200, 0);
    frame();
    gui_end(200, 0);
    frame();
    EXPECT_EQ(swipe->currentValue.y, 4);
    settle();
    EXPECT_EQ(swipe->smoothValue.y, 4.0f);
}

TEST_F(SwipeTest, DragsOutsideTheAreaAreIgnored) {
    gui_begin(600, 250);
    frame();
    gui_move(600, 50);
    frame();
    EXPECT_FALSE(swipe->dragging());
    EXPECT_EQ(swipe->smoothValue.y, 0.0f);
}

TEST_F(SwipeTest, TapOnAnEdgeStepsOnePage) {
    // Edge zones one page above and below the area: the places of the neighbouring pages.
    EXPECT_EQ(swipe->previous_edge(1), (Rect{0, -100, 400, 300}));
    EXPECT_EQ(swipe->next_edge(1), (Rect{0, 100, 400, 300}));
    EXPECT_TRUE(swipe->previous_edge(0).empty());

    swipe->activeArea = {0, 100, 400, 100};  // a thin strip: its edges lie above and below it
    swipe->CalculateEdgeRectsFromActiveArea();
    gui_begin(200, 250);
    frame();
    gui_end(200, 252);
    frame();
    EXPECT_EQ(swipe->currentValue.y, 1);
    settle();
    EXPECT_EQ(swipe->smoothValue.y, 1.0f);

    gui_begin(200, 50);
    frame();
    gui_end(200, 50);
    frame();
    settle();
    EXPECT_EQ(swipe->currentValue.y, 0);
    EXPECT_EQ(events,
              (std::vector<std::string>{"changed 1", "settled 1", "changed 0", "settled 0"}));
}

TEST_F(SwipeTest, SetPageSettlesAtOnceWithTheNotificationsOfASwipe) {
    EXPECT_TRUE(swipe->set_page(3));
    EXPECT_EQ(swipe->currentValue.y, 3);
    EXPECT_EQ(swipe->smoothValue.y, 3.0f);
    EXPECT_FALSE(swipe->moving());
    EXPECT_EQ(events, (std::vector<std::string>{"changed 3", "settled 3"}));
    EXPECT_TRUE(swipe->set_page(3));
    EXPECT_EQ(events.back(), "settled 3") << "no change, still settled";

    events.clear();
    EXPECT_FALSE(swipe->set_page(5));
    EXPECT_FALSE(swipe->set_page(-1));
    EXPECT_EQ(swipe->currentValue.y, 3);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(swipe->current_page(), 3);
}

TEST_F(SwipeTest, SetupPutsItOnTheStartPageWithinBounds) {
    swipe->startValue = {0, 9};
    swipe->Setup();
    EXPECT_EQ(swipe->currentValue.y, 4);
    EXPECT_EQ(swipe->smoothValue.y, 4.0f);

    swipe->pxDistBetweenValues = {0, 0};
    swipe->Setup();
    EXPECT_TRUE(engine.log().contains(
        "SwipeInput \"Pager\": pxDistBetweenValues is zero on an axis with pages; drags along "
        "it are ignored"));
    slow_drag(1.0f);
    EXPECT_EQ(swipe->currentValue.y, 4);
}

TEST_F(SwipeTest, TouchesGoThroughTheDisplaysMatrix) {
    // Drawn at twice the size around the screen centre; area and page step in its own units.
    swipe->matrix = glm::scale(glm::translate(Mat4(1.0f), Vec3(640, 360, 0)), Vec3(2, 2, 1));
    swipe->activeArea = {-50, -50, 100, 100};
    swipe->CalculateEdgeRectsFromActiveArea();
    gui_begin(800, 360);  // 80 units right of the centre: outside
    frame();
    gui_end(800, 360);
    frame();
    EXPECT_FALSE(swipe->moving());

    gui_begin(640, 450);
    frame();
    gui_move(640, 270);  // 180 pixels are 90 units: 0.9 of a page
    frame();
    EXPECT_NEAR(swipe->smoothValue.y, 0.9f, 1e-4f);
    frame(10);
    gui_end(640, 270);
    frame();
    EXPECT_EQ(swipe->currentValue.y, 1);
}

// A finger on a button in front of the area is the button's; a panel the pager sits in is not in
// front of it.
TEST_F(SwipeTest, AButtonInFrontKeepsTheFingerFromThePager) {
    Object& canvas = engine.create_object("Canvas");
    canvas.add<Canvas>();
    Object& panel = engine.create_object("Panel", &canvas);
    RectTransform& prt = panel.add<RectTransform>();
    prt.anchor_min = {0, 0};
    prt.anchor_max = {1, 1};
    prt.size = {0, 0};
    panel.add<Button>();  // the panel's backdrop, full screen
    engine.find_object("Pager")->set_parent(&panel);
    Object& hint = engine.create_object("Hint", &canvas);
    RectTransform& hrt = hint.add<RectTransform>();
    hrt.anchor_min = hrt.anchor_max = hrt.pivot = {0, 0};
    hrt.anchored_position = {150, 720 - 280};  // interface (150..250, 180..280)
    hrt.size = {100, 100};
    hint.add<Button>();
    engine.activate_pending();

    slow_drag(1);  // lands at (200, 250), on the hint
    settle();
    EXPECT_EQ(swipe->current_page(), 0) << "the hint took the finger";
    hint.set_active(false);
    slow_drag(1);
    settle();
    EXPECT_EQ(swipe->current_page(), 1) << "the panel it sits in does not stop it";
}
