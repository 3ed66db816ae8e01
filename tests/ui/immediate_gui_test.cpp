// The immediate-mode interface: the pass records every call with its matrix and tint; buttons.
#include <glm/gtc/matrix_transform.hpp>

#include "platform/ui/immediate_gui.h"
#include "ui_fixture.h"

using namespace kvx;

namespace {

// Makes four drawing calls in each pass, first under the moved matrix and then under the identity.
// `gui()` dereferences `out`, so the fixture sets it before activating the object.
class Painter : public Behaviour {
public:
    KVX_BEHAVIOUR(Painter)
    ImmediateGui* out = nullptr;
    Mat4 carousel = glm::translate(Mat4(1.0f), Vec3(100, 50, 0));
    int clicks = 0;
    void gui() override {
        out->set_matrix(carousel);
        out->set_color({1, 1, 1, 0.25f});
        out->draw_texture({0, 0, 64, 32}, "fox", ImmediateGui::ScaleMode::ScaleToFit);
        out->set_color({1, 1, 1, 1});
        out->box({-2, -2, 4, 4});
        // Matrix and tint stay in effect until set again. Going back to the identity here keeps
        // the label and the button out of the carousel's shift, so the button really covers (0, 0)
        // to (100, 40).
        out->set_matrix(Mat4(1.0f));
        out->label({10, 20, 200, 100}, "hello", "small");
        if (out->button({0, 0, 100, 40}, "Go")) ++clicks;
    }
};

class GuiTest : public UiTest {
protected:
    GuiTest() : gui(engine) {
        // Without this hook nothing would call `begin_pass()`, and the recorded list would grow by
        // four entries a frame.
        engine.render = [this] { gui.begin_pass(); };  // the pass starts right after rendering
        painter = &engine.create_object("Painter").add<Painter>();
        painter->out = &gui;
        engine.activate_pending();
    }
    // Built from the base fixture's `engine`, which is constructed before it and destroyed after
    // it.
    ImmediateGui gui;
    Painter* painter = nullptr;
};

}  // namespace

TEST_F(GuiTest, EveryCallIsRecordedWithTheMatrixAndTintInEffect) {
    frame();
    const auto& calls = gui.calls();
    // The matrix and tint setters leave no entry of their own; their values are stored with the
    // calls that follow them.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, ImmediateGui::Kind::Texture);
    EXPECT_EQ(calls[0].content, "fox");
    EXPECT_EQ(calls[0].rect, (Rect{0, 0, 64, 32}));
    EXPECT_EQ(calls[0].scale_mode, ImmediateGui::ScaleMode::ScaleToFit);
    EXPECT_EQ(calls[0].matrix, painter->carousel);
    EXPECT_EQ(calls[0].color, Vec4(1, 1, 1, 0.25f));

    EXPECT_EQ(calls[1].kind, ImmediateGui::Kind::Box);
    EXPECT_EQ(calls[1].content, "");
    EXPECT_EQ(calls[1].color, Vec4(1, 1, 1, 1));
    EXPECT_EQ(calls[1].matrix, painter->carousel);

    EXPECT_EQ(calls[2].kind, ImmediateGui::Kind::Label);
    EXPECT_EQ(calls[2].content, "hello");
    EXPECT_EQ(calls[2].style, "small");
    EXPECT_EQ(calls[2].matrix, Mat4(1.0f));
    EXPECT_EQ(calls[3].kind, ImmediateGui::Kind::Button);

    frame();
    EXPECT_EQ(gui.calls().size(), 4u) << "each pass starts afresh";
}

TEST_F(GuiTest, APassStartsWithIdentityAndWhite) {
    gui.set_matrix(glm::scale(Mat4(1.0f), Vec3(3, 3, 1)));
    gui.set_color({1, 0, 0, 1});
    gui.begin_pass();
    EXPECT_EQ(gui.matrix(), Mat4(1.0f));
    EXPECT_EQ(gui.color(), Vec4(1.0f));
    EXPECT_TRUE(gui.calls().empty());
}

TEST_F(GuiTest, PointsGoFromTheScreenThroughTheMatrix) {
    // The screen's y runs upwards and the interface's downwards: 720 - 700 = 20.
    EXPECT_EQ(gui.screen_to_gui({30, 700}), Vec2(30, 20)) << "origin moves to the top-left";
    // The scale applies first, then the shift: a local 10 becomes 2 * 10 + 100 = 120 across and 2
    // * 10 + 50 = 70 down. `gui_to_local` undoes this.
    gui.set_matrix(glm::scale(glm::translate(Mat4(1.0f), Vec3(100, 50, 0)), Vec3(2, 2, 1)));
    EXPECT_EQ(gui.gui_to_local({120, 70}), Vec2(10, 10));
    EXPECT_EQ(transform_point(gui.matrix(), {10, 10}), Vec2(120, 70));
}

TEST_F(GuiTest, ButtonClicksWhenAFingerLandsAndLiftsInside) {
    // The button is 100 x 40 at the top-left corner: screen y 680 to 720.
    begin(1, 50, 700);
    frame();
    EXPECT_EQ(painter->clicks, 0) << "landing is not a click";
    end(1, 60, 690);
    frame();
    EXPECT_EQ(painter->clicks, 1);
    frame();
    EXPECT_EQ(painter->clicks, 1) << "once";

    begin(2, 300, 700);  // lands outside, lifts inside
    frame();
    move(2, 50, 700);
    frame();
    end(2, 50, 700);
    frame();
    begin(3, 50, 700);  // lands inside, lifts outside
    frame();
    // Screen y 600 is 120 from the top, below the button's 40.
    end(3, 50, 600);
    frame();
    EXPECT_EQ(painter->clicks, 1);
}
