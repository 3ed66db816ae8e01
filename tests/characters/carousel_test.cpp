// The carousel: its set-up from the first picture, the page that reaches the centre (with the
// silent first display), and what one interface pass draws.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/ui/immediate_gui.h"
#include "roster_fixture.h"

using namespace characters_test;
using Call = kvx::ImmediateGui::Call;
using Kind = kvx::ImmediateGui::Kind;

namespace {

// Pictures of 100 x 120 and markers drawn at 10 x 20: imgRect is (-50, -60, 100, 120), the
// markers' centre (64, 0).
class CarouselTest : public CharactersTest {
protected:
    // The options are a parameter so that a derived fixture can start the same carousel on another
    // screen, as LargeScreen does with 1708 x 960. The sound object is created here, ahead of any
    // carousel a test makes; clicks() later reads its sounds from the trace.
    explicit CarouselTest(kvx3::AppOptions options = memory_options()) : CharactersTest(options) {
        engine().create_object("AndroidNativeSound").add<AndroidNativeSound>();
    }

    // Builds the carousel with fifteen pictures, pic0 to pic14. The configure callback runs after
    // these defaults and before activation, so whatever it changes is what the set-up measures.
    // The frame then runs the first display, and forget() drops what was recorded so far, so a
    // test starts counting from its own first frame.
    ImageDisplayXYVertical& make(
        const std::function<void(ImageDisplayXYVertical&)>& configure = {}) {
        kvx::Object& o = engine().create_object("Carousel");
        swipe = &o.add<kvx::SwipeInput>();
        display = &o.add<ImageDisplayXYVertical>();
        display->img.clear();
        for (int i = 0; i < 15; ++i) display->img.push_back({"pic" + std::to_string(i), 100, 120});
        display->dot = {{"dot", 28, 56}, {"dot_current", 28, 56}};
        if (configure) configure(*display);
        engine().activate_pending();
        app.frame();
        forget();
        return *display;
    }
    // One frame with the page position at v.
    void at(float v) {
        // The pages run along y, so the page position goes into the second component. It is
        // written straight to the smoothed value, which puts the carousel at v in this very frame,
        // with no glide from the old position.
        swipe->smoothValue = {0.0f, v};
        app.frame();
    }
    // Tests that run several frames in a row expect the calls of the latest frame here: after a
    // change of matrix, the first picture in the list already carries the new one.
    const std::vector<Call>& calls() { return app.gui().calls(); }
    // Matches the start of the texture name and keeps the drawing order. The prefix "dot"
    // therefore takes in both "dot" and "dot_current", which is why markers() returns the whole
    // column with the current marker in its place.
    std::vector<Call> drawn(const std::string& prefix) {
        std::vector<Call> out;
        for (const Call& c : calls())
            if (c.kind == Kind::Texture && c.content.compare(0, prefix.size(), prefix) == 0)
                out.push_back(c);
        return out;
    }
    std::vector<Call> pictures() { return drawn("pic"); }
    std::vector<Call> markers() { return drawn("dot"); }
    // The count does not add up over a test: after the one click on reaching page 1, the next
    // frame still on page 1 is expected to read 0.
    int clicks() {
        int n = 0;
        for (const std::string& e : trace())
            if (e == "sound Menu_Plop") ++n;
        return n;
    }

    // Both are null until make(), or a test that builds its own carousel, fills them. The engine's
    // object holds the components; these pointers just refer to them.
    kvx::SwipeInput* swipe = nullptr;
    ImageDisplayXYVertical* display = nullptr;
};

// The tolerance allows for float rounding, and the label tells which of several rectangles failed
// when the call sits in a loop.
void expect_rect(const kvx::Rect& got, const kvx::Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.width, want.width, 1e-4) << what;
    EXPECT_NEAR(got.height, want.height, 1e-4) << what;
}

// glm matrices are indexed by column first, so a failure prints column, then row; the translation
// is in column 3.
void expect_matrix(const kvx::Mat4& got, const kvx::Mat4& want) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], want[c][r], 1e-4) << c << "," << r;
}

// A point is scaled first and moved afterwards, so x and y stay plain screen units. With (1264,
// 384) and scale 2, the point (-50, -60) lands on (1264 - 100, 384 - 120) = (1164, 264).
kvx::Mat4 anchored(float x, float y, float sx, float sy) {
    return glm::scale(glm::translate(kvx::Mat4(1.0f), {x, y, 0.0f}), {sx, sy, 1.0f});
}

}  // namespace

// --- Set-up ------------------------------------------------------------------------------------

TEST_F(CarouselTest, CreationMeasuresEverythingFromTheFirstPicture) {
    make();
    // Half the size to the left of and above the origin: -100 / 2 and -120 / 2, so the picture is
    // centred on the carousel's own origin.
    expect_rect(display->imgRect, {-50, -60, 100, 120}, "imgRect");
    EXPECT_EQ(swipe->pxDistBetweenValues, kvx::Vec2(100, 120));
    // The largest position is the last index, 15 - 1 = 14, on the y axis; x has no range to move
    // in.
    EXPECT_EQ(swipe->maxValue, kvx::Vec2(0, 14));
    expect_rect(swipe->activeArea, {-50, -60, 100, 120}, "activeArea");
    // The edge zones are one picture height away from imgRect: -60 - 120 = -180 above it and -60 +
    // 120 = 60 below it.
    expect_rect(swipe->previous_edge(1), {-50, -180, 100, 120}, "previous edge");
    expect_rect(swipe->next_edge(1), {-50, 60, 100, 120}, "next edge");
    EXPECT_EQ(display->dotRelativeCenterPos, kvx::Vec2(64, 0));
    // 74 % of 1280 is 947.2, 40 % of 720 is 288.
    EXPECT_EQ(display->matrixPosition, kvx::Vec3(947, 288, 0));
}

TEST_F(CarouselTest, AFullHeightDragStripKeepsTheEdgeZonesBesideThePicture) {
    // An imgRect given beforehand is kept. It lies off centre here so that values taken from the
    // picture can be told from values taken from the screen.
    make([](ImageDisplayXYVertical& d) {
        d.expandInputAreaToFullHeight = true;
        d.imgRect = {10, 20, 100, 120};
        d.dotRelativeCenterPos = {5, 7};
    });
    // The strip takes x and width from the picture but spans the 720 units of screen height,
    // centred on 0, hence -360.
    expect_rect(swipe->activeArea, {10, -360, 100, 720}, "activeArea");
    // 20 - 120 = -100, measured from the picture. Measured from the strip, the zone would start
    // above -360, out of reach of a drag on the screen.
    expect_rect(swipe->previous_edge(1), {10, -100, 100, 120}, "previous edge");
    // A given marker offset is kept, and made absolute from the picture's centre (60, 80).
    EXPECT_EQ(display->dotRelativeCenterPos, kvx::Vec2(65, 87));
}

TEST_F(CarouselTest, AnEmptyPictureListIsReportedNotSetUp) {
    make([](ImageDisplayXYVertical& d) { d.img.clear(); });
    // The limit stays at zero instead of becoming 0 - 1 = -1.
    EXPECT_EQ(swipe->maxValue, kvx::Vec2(0, 0));
    // The message is logged during make(), whose closing forget() leaves the errors in place.
    const auto e = errors();
    EXPECT_NE(std::find(e.begin(), e.end(),
                        "ImageDisplayXYVertical: img is empty; the carousel cannot be set up"),
              e.end());
}

// --- Page tracking -------------------------------------------------------------------------------

TEST_F(CarouselTest, TheFirstDisplayOfPage0IsSilentAndEveryReturnClicks) {
    // Built by hand because make() ends with forget(), which would hide a click made by the very
    // first display, the thing checked here.
    kvx::Object& o = engine().create_object("Carousel");
    swipe = &o.add<kvx::SwipeInput>();
    display = &o.add<ImageDisplayXYVertical>();
    display->img.assign(15, {"pic", 100, 120});
    engine().activate_pending();
    app.frame();
    EXPECT_EQ(display->page_shown(), 0);
    EXPECT_EQ(clicks(), 0);

    at(1.0f);
    EXPECT_EQ(display->page_shown(), 1);
    EXPECT_EQ(clicks(), 1);
    at(1.3f);  // still page 1: nothing again
    EXPECT_EQ(clicks(), 0);
    // 0.5 is equally far from pages 0 and 1 and rounds to the even one, 0. This is a return to
    // page 0, so it clicks, unlike the first display of the same page.
    at(0.5f);  // halves go to the even page
    EXPECT_EQ(display->page_shown(), 0);
    EXPECT_EQ(display->centred_page(), 0);
    EXPECT_EQ(clicks(), 1);
}

TEST_F(CarouselTest, APositionOutsideThePagesDisplaysNothing) {
    make();
    // The two positions lie one step outside the valid range 0 to 14. centred_page() still reports
    // the rounded position, while page_shown() keeps the 0 it had from make().
    for (float v : {-1.0f, 15.0f}) {
        at(v);
        EXPECT_EQ(display->centred_page(), static_cast<int>(v));
        EXPECT_EQ(display->page_shown(), 0);
        EXPECT_EQ(clicks(), 0);
    }
    // Page 15 does not exist; its upper neighbour, the last page, is still drawn.
    ASSERT_EQ(pictures().size(), 1u);
    EXPECT_EQ(pictures()[0].content, "pic14");
}

// --- Drawing -------------------------------------------------------------------------------------

namespace {

// One expected picture; x, width and height are the same in all rows, so y and alpha are enough.
struct Drawn {
    std::string picture;
    float y;
    float alpha;
};
struct PositionRow {
    std::string label;
    // A picture i is expected at y = -60 + 120 * (i - v). At 3.5 the centre page rounds to 4, so
    // pic4 comes first at -60 + 60 = 0. At 4.5 it rounds to 4 again, and pic4 lies at -60 - 60 =
    // -120.
    float v;
    std::vector<Drawn> drawn;  // in drawing order
    int currentMarker;
};
// GoogleTest prints a parameter through this operator, so a failure names the row instead of
// dumping its bytes.
std::ostream& operator<<(std::ostream& os, const PositionRow& r) {
    return os << r.label;
}

// imgRect.y is -60 and a picture 120 high; y grows downward.
const std::vector<PositionRow> kPositions{
    {"OnPage3", 3.0f, {{"pic3", -60, 1.0f}, {"pic2", -180, 0.25f}, {"pic4", 60, 0.25f}}, 3},
    {"HalfWayFrom3", 3.5f, {{"pic4", 0, 0.5f}, {"pic3", -120, 0.25f}, {"pic5", 120, 0.25f}}, 4},
    {"HalfWayFrom4", 4.5f, {{"pic4", -120, 0.5f}, {"pic3", -240, 0.25f}, {"pic5", 0, 0.25f}}, 4},
    {"FirstPage", 0.0f, {{"pic0", -60, 1.0f}, {"pic1", 60, 0.25f}}, 0},
    {"LastPage", 14.0f, {{"pic14", -60, 1.0f}, {"pic13", -180, 0.25f}}, 14},
};

class Position : public CarouselTest, public ::testing::WithParamInterface<PositionRow> {};

}  // namespace

// The centred picture is drawn first, then the one before it and the one after it. At the ends of
// the list the neighbour that does not exist is left out, so the first and last page give two
// pictures.
TEST_P(Position, ThreePicturesAroundTheCentreAndTheMarkers) {
    const PositionRow& row = GetParam();
    make();
    at(row.v);
    const std::vector<Call> p = pictures();
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(p.size(), row.drawn.size());
    const kvx::Mat4 m = anchored(947, 288, 1280.0f / 854.0f, 720.0f / 480.0f);
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].content, row.drawn[i].picture);
        expect_rect(p[i].rect, {-50, row.drawn[i].y, 100, 120}, row.drawn[i].picture);
        EXPECT_EQ(p[i].color, kvx::Vec4(1, 1, 1, row.drawn[i].alpha)) << row.drawn[i].picture;
        expect_matrix(p[i].matrix, m);
    }
    const std::vector<Call> dots = markers();
    // The whole column is drawn at any page position; just the texture of one marker changes.
    ASSERT_EQ(dots.size(), 15u);
    for (size_t i = 0; i < dots.size(); ++i) {
        const bool current = static_cast<int>(i) == row.currentMarker;
        EXPECT_EQ(dots[i].content, current ? "dot_current" : "dot") << i;
        // x = nearest(64 - 10 / 2); the column of 15 markers 20 high centred on 0.
        expect_rect(dots[i].rect, {59, -150.0f + 20.0f * static_cast<float>(i), 10, 20},
                    "marker " + std::to_string(i));
        // The tint is back to white after the pictures.
        EXPECT_EQ(dots[i].color, kvx::Vec4(1.0f));
    }
}

// The label becomes part of the test name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, Position, ::testing::ValuesIn(kPositions),
                         [](const auto& info) { return info.param.label; });

// The rounding in question is that of y. Marker 2 falls on -80.357 + 21.429 = -58.929 and is drawn
// at -59, while marker 3 keeps -48.214. The x of a marker that is not current is whole too: 64 -
// 5.357 = 58.643 gives 59.
TEST_F(CarouselTest, OnlyTheCurrentMarkerIsRoundedToWholeUnits) {
    // Markers 30 x 30 are drawn 10.714... wide and high.
    make([](ImageDisplayXYVertical& d) { d.dot = {{"dot", 30, 30}, {"dot_current", 30, 30}}; });
    at(2.0f);
    const std::vector<Call> dots = markers();
    ASSERT_EQ(dots.size(), 15u);
    const float h = 30.0f / 2.8f;
    EXPECT_FLOAT_EQ(dots[2].rect.y, std::nearbyint(-h * 15.0f / 2.0f + 2.0f * 30.0f / 2.8f));
    EXPECT_FLOAT_EQ(dots[3].rect.y, -h * 15.0f / 2.0f + 3.0f * 30.0f / 2.8f);
    // Makes sure the unrounded value is not whole by chance, as the check above could then not
    // tell the two cases apart.
    EXPECT_NE(dots[3].rect.y, std::nearbyint(dots[3].rect.y));
    EXPECT_FLOAT_EQ(dots[0].rect.x, std::nearbyint(64.0f - h / 2.0f));
    EXPECT_FLOAT_EQ(dots[0].rect.width, h);
}

TEST_F(CarouselTest, DisplayAllDrawsEveryPictureInAColumn) {
    make([](ImageDisplayXYVertical& d) { d.displayAll = true; });
    at(2.5f);
    const std::vector<Call> p = pictures();
    ASSERT_EQ(p.size(), 15u);
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].content, "pic" + std::to_string(i));
        // The shift is 2.5 pages * 120 = 300, so pic0 starts at -360 and pic14 at 1320. Pictures
        // come in list order, all at full alpha.
        expect_rect(p[i].rect, {-50, -60.0f + 120.0f * static_cast<float>(i) - 300.0f, 100, 120},
                    p[i].content);
        EXPECT_EQ(p[i].color, kvx::Vec4(1.0f));
    }
}

TEST_F(CarouselTest, TheMatrixIsRebuiltOnlyWhenPositionOrAngleChange) {
    make();
    const kvx::Mat4 first = anchored(947, 288, 1280.0f / 854.0f, 1.5f);
    expect_matrix(display->carousel_matrix(), first);
    // The swipe input gets the same matrix as the drawing, so touches are read in the space the
    // pictures are drawn in.
    expect_matrix(swipe->matrix, first);

    // A new screen size alone does not rebuild it, so the old scale stays.
    engine().screen_width = 1708;
    engine().screen_height = 960;
    app.frame();
    expect_matrix(pictures().at(0).matrix, first);

    // The new anchor triggers the rebuild, and only then does the changed screen count: 1708 / 854
    // and 960 / 480 are both exactly 2.
    display->matrixPosition.x += 10.0f;
    app.frame();
    const kvx::Mat4 moved = anchored(957, 288, 2.0f, 2.0f);
    expect_matrix(pictures().at(0).matrix, moved);
    expect_matrix(swipe->matrix, moved);

    // A quarter turn: the carousel's x axis points down the screen (+y), scaled by 2.
    display->matrixAngle = 90.0f;
    app.frame();
    const kvx::Vec2 p = kvx::transform_point(swipe->matrix, {1.0f, 0.0f});
    EXPECT_NEAR(p.x, 957.0f, 1e-3);
    EXPECT_NEAR(p.y, 290.0f, 1e-3);
}

TEST_F(CarouselTest, LeftAtTheOriginTheCarouselIsDrawnUnscaledAtTheCorner) {
    make([](ImageDisplayXYVertical& d) { d.centerMatrixOnScreen = false; });
    at(3.0f);
    // The identity, although the 1280 x 720 screen would otherwise give a scale of about 1.5.
    expect_matrix(pictures().at(0).matrix, kvx::Mat4(1.0f));
    expect_matrix(swipe->matrix, kvx::Mat4(1.0f));
}

namespace {
class LargeScreen : public CarouselTest {
protected:
    LargeScreen() : CarouselTest(memory_options(1708, 960)) {}
};
}  // namespace

TEST_F(LargeScreen, DrawnAtScale2AnchoredAt1264And384) {
    make();
    at(3.0f);
    // 74 % of 1708 is 1263.92, rounded to 1264, and 40 % of 960 is 384.
    const kvx::Mat4 m = anchored(1264, 384, 2.0f, 2.0f);
    for (const Call& c : calls()) expect_matrix(c.matrix, m);
    // The centred picture covers (1164, 264) to (1364, 504) on the screen.
    const kvx::Vec2 corner = kvx::transform_point(m, pictures().at(0).rect.min());
    EXPECT_EQ(corner, kvx::Vec2(1164, 264));
}

TEST_F(CarouselTest, TheDebugOverlayBoxesTheAreasAndLabelsThePointer) {
    make([](ImageDisplayXYVertical& d) {
        d.debug = true;
        d.debugBoxStyle = "debug";
    });
    // Queued before the frame, so that the overlay drawn in that frame already sees the pointer.
    engine().input().queue_pointer_move(100.0f, 200.0f);
    at(0.0f);
    std::vector<Call> boxes, labels;
    for (const Call& c : calls()) {
        if (c.kind == Kind::Box) boxes.push_back(c);
        if (c.kind == Kind::Label) labels.push_back(c);
    }
    ASSERT_EQ(boxes.size(), 3u);
    expect_rect(boxes[0].rect, {-2, -2, 4, 4}, "origin");
    EXPECT_EQ(boxes[0].content, "");
    expect_rect(boxes[1].rect, {-50, -60, 100, 120}, "imgRect");
    EXPECT_EQ(boxes[1].content, "imgRect with matrix");
    EXPECT_EQ(boxes[2].content, "activeArea");
    for (const Call& b : boxes) {
        EXPECT_EQ(b.style, "debug");
        expect_matrix(b.matrix, display->carousel_matrix());
    }

    ASSERT_EQ(labels.size(), 2u);
    // The labels are drawn in plain screen units, whereas the boxes above go through the
    // carousel's matrix.
    for (const Call& l : labels) expect_matrix(l.matrix, kvx::Mat4(1.0f));
    expect_rect(labels[0].rect, {115, 505, 200, 100}, "screen label");
    // The pointer's y counts from the bottom and the interface's from the top: 720 - 200 = 520.
    // The label itself sits 15 right of and 15 above that point, at (115, 505).
    EXPECT_EQ(labels[0].content, "screen-mouse: 100, 200\nscreen-touch + gui: 100, 520");
    // The matrix applied to (100 - 640, 200 - 360) is (137.6..., 48).
    expect_rect(labels[1].rect, {115, 535, 200, 100}, "matrix label");
    // Half the screen is taken off again: 137.6 - 640 = -502.4 and 48 - 360 = -312, printed
    // without decimals; the second line has y turned over.
    EXPECT_EQ(labels[1].content, "matrix-mouse: -502, -312\nmatrix-touch + gui: -502, 312");
}
