// The carousel half of the character panel: set-up of the swipe input, the page that reaches
// the centre, and the drawing of the pictures and page markers in a 854 x 480 reference frame
// scaled to the screen.
#include <charconv>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "audio/AndroidNativeSound.h"
#include "characters/ImageDisplayXYVertical.h"
#include "platform/core/engine.h"
#include "platform/ui/immediate_gui.h"
#include "platform/ui/swipe_input.h"

namespace {

constexpr float kReferenceWidth = 854.0f;
constexpr float kReferenceHeight = 480.0f;
constexpr float kMarkerShrink = 2.8f;  // marker pictures are drawn at 1 / 2.8 of their size
constexpr float kMarkerGap = 14.0f;    // marker column right of the picture's right edge
constexpr float kNeighbourAlpha = 0.25f;

int nearest(float v) {
    return kvx::round_to_int_half_even(v);
}

// A number as the debug overlay prints it: whole values without a fraction.
std::string number_text(float v) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

}  // namespace

// --- Creation ----------------------------------------------------------------------------------

void ImageDisplayXYVertical::created() {
    if (!swipeCtrl) swipeCtrl = object().get_ref<kvx::SwipeInput>();
    if (img.empty()) {
        // Everything below is measured from the first picture.
        log().error("ImageDisplayXYVertical: img is empty; the carousel cannot be set up");
        return;
    }
    const Picture& first = img.front();
    if (imgRect == kvx::Rect{})
        imgRect = {-first.width / 2.0f, -first.height / 2.0f, first.width, first.height};
    if (kvx::SwipeInput* swipe = Swipe()) SetUpSwipe(*swipe);
    if (dotRelativeCenterPos == kvx::Vec2(0.0f))
        dotRelativeCenterPos.x = imgRect.width / 2.0f + kMarkerGap;
    dotRelativeCenterPos += imgRect.center();
    if (centerMatrixOnScreen) {
        matrixPosition.x += static_cast<float>(nearest(engine().screen_width * 0.74f));
        matrixPosition.y += static_cast<float>(nearest(engine().screen_height * 0.4f));
    }
}

void ImageDisplayXYVertical::SetUpSwipe(kvx::SwipeInput& swipe) {
    const Picture& first = img.front();
    swipe.pxDistBetweenValues = {first.width, first.height};
    swipe.maxValue = {0.0f, static_cast<float>(img.size()) - 1.0f};
    const float h = static_cast<float>(engine().screen_height);
    swipe.activeArea =
        expandInputAreaToFullHeight ? kvx::Rect{imgRect.x, -h / 2.0f, imgRect.width, h} : imgRect;
    // The edge zones sit beside the picture, not beside the (maybe taller) drag area.
    swipe.CalculateEdgeRectsFromActiveArea(imgRect);
    swipe.Setup();
}

kvx::SwipeInput* ImageDisplayXYVertical::Swipe() {
    return KVX_REQUIRED(refs_, swipeCtrl);
}

// --- Page tracking -------------------------------------------------------------------------------

void ImageDisplayXYVertical::frame() {
    if (kvx::SwipeInput* swipe = Swipe()) TrackPage(*swipe);
}

// A page that comes to the centre is displayed with a click. The first display of page 0, as the
// panel opens, is silent; every return to it later clicks.
void ImageDisplayXYVertical::TrackPage(const kvx::SwipeInput& swipe) {
    imgNumber = nearest(swipe.smoothValue.y);
    if (imgNumber < 0 || imgNumber >= kPageCount) return;
    const PageFields& row = Pages()[static_cast<size_t>(imgNumber)];
    if (this->*row.shown) return;
    ShowPage(imgNumber);
    if (imgNumber == 0) {
        if (dontDoubleSound)
            if (auto* sound = AndroidNativeSound::Instance.get()) sound->Menu_Plop();
        dontDoubleSound = true;
    } else if (auto* sound = AndroidNativeSound::Instance.get()) {
        sound->Menu_Plop();
    }
}

// --- Drawing -------------------------------------------------------------------------------------

void ImageDisplayXYVertical::gui() {
    kvx::ImmediateGui* g = engine().services().gui;
    kvx::SwipeInput* swipe = Swipe();
    if (!g || !swipe) return;
    RebuildMatrixOnChange(*swipe);
    g->set_matrix(matrix);
    const float v = swipe->smoothValue.y;
    DrawPictures(*g, v);
    DrawMarkers(*g, v);
    if (debug) DrawDebug(*g, *swipe);
}

// Built once after creation (the anchor moves the origin) and again only when the position or
// the angle changes; the screen's scale is taken at those moments.
void ImageDisplayXYVertical::RebuildMatrixOnChange(kvx::SwipeInput& swipe) {
    if (matrixAngle == previousAngle && matrixPosition == prevMatrixPosition) return;
    quat = kvx::quat_from_euler({0.0f, 0.0f, matrixAngle});
    previousAngle = matrixAngle;
    const kvx::Vec3 scale(static_cast<float>(engine().screen_width) / kReferenceWidth,
                          static_cast<float>(engine().screen_height) / kReferenceHeight, 1.0f);
    matrix = glm::translate(kvx::Mat4(1.0f), matrixPosition) * glm::mat4_cast(quat) *
             glm::scale(kvx::Mat4(1.0f), scale);
    prevMatrixPosition = matrixPosition;
    swipe.matrix = matrix;
}

void ImageDisplayXYVertical::DrawPictures(kvx::ImmediateGui& g, float v) const {
    const int n = static_cast<int>(img.size());
    const float h = imgRect.height;
    if (displayAll) {
        for (int i = 0; i < n; ++i)
            g.draw_texture(
                {imgRect.x, imgRect.y + h * static_cast<float>(i) - v * h, imgRect.width, h},
                img[static_cast<size_t>(i)].name);
        return;
    }
    // The centred picture fades as it leaves the centre; its neighbours stay at a quarter.
    const int c = nearest(v);
    const float y = imgRect.y - (v - static_cast<float>(c)) * h;
    const auto draw = [&](int i, float top) {
        if (i >= 0 && i < n)
            g.draw_texture({imgRect.x, top, imgRect.width, h}, img[static_cast<size_t>(i)].name);
    };
    if (c >= 0 && c < n) {
        g.set_color({1.0f, 1.0f, 1.0f, 1.0f - std::fabs(v - static_cast<float>(c))});
        draw(c, y);
    }
    g.set_color({1.0f, 1.0f, 1.0f, kNeighbourAlpha});
    draw(c - 1, y - h);
    g.set_color({1.0f, 1.0f, 1.0f, kNeighbourAlpha});
    draw(c + 1, y + h);
    g.set_color({1.0f, 1.0f, 1.0f, 1.0f});
}

void ImageDisplayXYVertical::DrawMarkers(kvx::ImmediateGui& g, float v) const {
    if (dot.empty()) return;
    const int n = static_cast<int>(img.size());
    const float w = dot[0].width / kMarkerShrink;
    const float h = dot[0].height / kMarkerShrink;
    const Picture& current = dot.size() > 1 ? dot[1] : dot[0];
    const int page = nearest(v);
    const float x = static_cast<float>(nearest(dotRelativeCenterPos.x - w / 2.0f));
    for (int i = 0; i < n; ++i) {
        float y = dotRelativeCenterPos.y - h * static_cast<float>(n) / 2.0f +
                  static_cast<float>(i) * dot[0].height / kMarkerShrink;
        if (i == page) y = static_cast<float>(nearest(y));
        g.draw_texture({x, y, w, h}, i == page ? current.name : dot[0].name);
    }
}

// Boxes over the picture and the drag area in carousel units, and beside the pointer where a
// touch lands in screen, interface and carousel units.
void ImageDisplayXYVertical::DrawDebug(kvx::ImmediateGui& g, const kvx::SwipeInput& swipe) const {
    g.box({-2.0f, -2.0f, 4.0f, 4.0f}, "", debugBoxStyle);
    g.box(imgRect, "imgRect with matrix", debugBoxStyle);
    g.box(swipe.activeArea, "activeArea", debugBoxStyle);
    g.set_matrix(kvx::Mat4(1.0f));

    const float sw = static_cast<float>(engine().screen_width);
    const float sh = static_cast<float>(engine().screen_height);
    const kvx::Vec2 pointer = engine().input().pointer_position();
    const std::string px = number_text(pointer.x);
    g.label({pointer.x + 15.0f, sh - pointer.y - 15.0f, 200.0f, 100.0f},
            "screen-mouse: " + px + ", " + number_text(pointer.y) + "\nscreen-touch + gui: " + px +
                ", " + number_text(sh - pointer.y));

    const kvx::Vec2 p =
        kvx::transform_point(swipe.matrix, {pointer.x - sw / 2.0f, pointer.y - sh / 2.0f});
    const std::string mx = std::to_string(nearest(p.x - sw / 2.0f));
    const std::string my = std::to_string(nearest(p.y - sh / 2.0f));
    const std::string my2 = std::to_string(nearest(sh - p.y - sh / 2.0f));
    g.label({pointer.x + 15.0f, sh - pointer.y + 15.0f, 200.0f, 100.0f},
            "matrix-mouse: " + mx + ", " + my + "\nmatrix-touch + gui: " + mx + ", " + my2);
}
