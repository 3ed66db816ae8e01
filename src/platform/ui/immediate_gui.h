#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace kvx {

class Engine;

// Pixels the game holds in memory for the interface to show (a picture it has just written, say),
// RGBA, rows from the top. Drawn by handle, never by a file name, so nothing outside the game can
// point the interface at a file.
struct GuiPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// The immediate-mode interface that `gui` hooks draw with. Coordinates are pixels with the origin
// at the top-left corner and y growing downward, transformed by the current matrix (a 4 x 4 matrix
// of which the x-y plane is used). Every call of the pass is recorded with the matrix and tint in
// effect, for the renderer to draw after the pass and for tests to read.
//
// One instance lives beside the engine (whoever owns the engine owns it); begin_pass() starts a
// pass, right before the engine's `gui` hooks run.
class ImmediateGui {
public:
    enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };
    enum class Kind { Texture, Box, Label, Button };

    struct Call {
        Kind kind;
        Rect rect;
        std::string content;  // the picture name, or the text
        std::string style;    // named style; empty is the default look
        ScaleMode scale_mode = ScaleMode::StretchToFill;
        Mat4 matrix{1.0f};
        Vec4 color{1.0f};
        std::shared_ptr<const GuiPicture> pixels;  // Texture: drawn in place of a sprite
    };

    explicit ImmediateGui(Engine& engine) : engine_(engine) {}

    // Forgets the last pass's calls and resets the matrix and tint.
    void begin_pass();
    // Matrix back to identity and tint back to white, keeping the calls.
    void reset_state();
    const std::vector<Call>& calls() const { return calls_; }

    const Mat4& matrix() const { return matrix_; }
    void set_matrix(const Mat4& m) { matrix_ = m; }
    const Vec4& color() const { return color_; }
    void set_color(const Vec4& c) { color_ = c; }

    // An empty picture name draws a plain rectangle of the tint.
    void draw_texture(const Rect& rect, std::string_view picture,
                      ScaleMode mode = ScaleMode::StretchToFill);
    // Pixels held in memory, scaled to fit the rectangle.
    void draw_pixels(const Rect& rect, std::shared_ptr<const GuiPicture> pixels,
                     ScaleMode mode = ScaleMode::ScaleToFit);
    void box(const Rect& rect, std::string_view text = {}, std::string_view style = {});
    // Style "centred" centres the text in the rectangle; any other starts it at the top left.
    void label(const Rect& rect, std::string_view text, std::string_view style = {});
    // Drawn like a box; true when a finger (or the pointer) that landed inside the rectangle
    // lifted inside it this frame.
    bool button(const Rect& rect, std::string_view text, std::string_view style = {});

    // Screen pixels (origin bottom-left) to interface pixels (origin top-left).
    Vec2 screen_to_gui(Vec2 screen) const;
    // Interface pixels to the current matrix's own units (the inverse of the matrix).
    Vec2 gui_to_local(Vec2 gui) const;

private:
    void record(Kind kind, const Rect& rect, std::string_view content, std::string_view style,
                ScaleMode mode);

    Engine& engine_;
    Mat4 matrix_{1.0f};
    Vec4 color_{1.0f};
    std::vector<Call> calls_;
};

// A point through a matrix, in its x-y plane.
Vec2 transform_point(const Mat4& m, Vec2 p);

}  // namespace kvx
