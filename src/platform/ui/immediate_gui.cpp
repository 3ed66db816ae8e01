/*
 * Collects one pass's drawing as a list of calls, each stamped with the matrix and tint current
 * when it was made, while button() answers at once from the engine's touches. begin_pass() has to
 * come first, or the previous pass's calls stay in the list.
 */
#include "platform/ui/immediate_gui.h"

#include "platform/core/engine.h"

namespace kvx {

Vec2 transform_point(const Mat4& m, Vec2 p) {
    const Vec4 r = m * Vec4(p.x, p.y, 0.0f, 1.0f);
    return {r.x, r.y};
}

void ImmediateGui::begin_pass() {
    calls_.clear();
    reset_state();
}

void ImmediateGui::reset_state() {
    matrix_ = Mat4(1.0f);
    color_ = Vec4(1.0f);
}

void ImmediateGui::record(Kind kind, const Rect& rect, std::string_view content,
                          std::string_view style, ScaleMode mode) {
    calls_.push_back({kind, rect, std::string(content), std::string(style), mode, matrix_, color_, nullptr});
}

void ImmediateGui::draw_texture(const Rect& rect, std::string_view picture, ScaleMode mode) {
    record(Kind::Texture, rect, picture, {}, mode);
}

void ImmediateGui::draw_pixels(const Rect& rect, std::shared_ptr<const GuiPicture> pixels,
                               ScaleMode mode) {
    record(Kind::Texture, rect, {}, {}, mode);
    // record() has just appended the call, so back() is the one these pixels belong to.
    calls_.back().pixels = std::move(pixels);
}

void ImmediateGui::box(const Rect& rect, std::string_view text, std::string_view style) {
    record(Kind::Box, rect, text, style, ScaleMode::StretchToFill);
}

void ImmediateGui::label(const Rect& rect, std::string_view text, std::string_view style) {
    record(Kind::Label, rect, text, style, ScaleMode::StretchToFill);
}

bool ImmediateGui::button(const Rect& rect, std::string_view text, std::string_view style) {
    record(Kind::Button, rect, text, style, ScaleMode::StretchToFill);
    for (const Touch& t : engine_.input().touches()) {
        if (t.phase != TouchPhase::Ended) continue;
        // Both ends of the touch are taken back through the current matrix: at scale 2 a rectangle
        // with x from 10 to 20 covers 20 to 40 on screen, and a touch at 30 tests as 15.
        if (rect.contains(gui_to_local(screen_to_gui(t.position))) &&
            rect.contains(gui_to_local(screen_to_gui(t.start_position))))
            return true;
    }
    return false;
}

Vec2 ImmediateGui::screen_to_gui(Vec2 screen) const {
    return {screen.x, static_cast<float>(engine_.screen_height) - screen.y};
}

Vec2 ImmediateGui::gui_to_local(Vec2 gui) const {
    // Needs an invertible matrix; a zero scale on an axis has no inverse.
    return transform_point(glm::inverse(matrix_), gui);
}

}  // namespace kvx
