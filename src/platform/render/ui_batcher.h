#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"

namespace kvx {

// Rounding of a quad: none, rounded corners (radius in the quad's own units), or a full ellipse
// (a circle for a square quad).
struct UiShape {
    enum Kind { Plain, Rounded, Ellipse } kind = Plain;
    float radius = 0.0f;
};

// Draws textured, tinted quads in framebuffer pixels (origin bottom-left) with one shader and
// alpha blending. Quads collect into a batch that is drawn when the texture changes or at flush().
// A quad may be any parallelogram (the immediate mode's matrix turns and scales them). The shader
// can also cut a quad into a rounded rectangle or a circle, antialiased, for panels and the stick.
// Needs a current GL ES 3.0 context from init() to the destructor.
class UiBatcher {
public:
    UiBatcher() = default;
    ~UiBatcher();
    UiBatcher(const UiBatcher&) = delete;
    UiBatcher& operator=(const UiBatcher&) = delete;

    using Shape = UiShape;

    bool init(std::string* error);

    // Starts a frame of width x height pixels (sets the viewport and the blend state).
    void begin(int width, int height);
    // Corners in order: bottom-left, bottom-right, top-right, top-left (as the quad is seen
    // upright); uv0 the texture coordinate at the first corner, uv1 at the third. `size` is the
    // quad's width and height in its own units (for the rounding). texture 0: plain colour
    // (the uvs are then ignored).
    void quad(const Vec2 corners[4], Vec2 uv0, Vec2 uv1, const Vec4& color, unsigned texture,
              Shape shape = {}, Vec2 size = Vec2(1.0f));
    // An axis-aligned rectangle in pixels.
    void rect(float x, float y, float w, float h, const Vec4& color, unsigned texture = 0,
              Vec2 uv0 = Vec2(0.0f, 1.0f), Vec2 uv1 = Vec2(1.0f, 0.0f), Shape shape = {});
    void flush();

    unsigned white_texture() const { return white_; }
    // A texture that holds a white texel at `uv`: plain quads drawn while it is current use that
    // texel instead of breaking the batch. Forget it before the texture is deleted.
    void add_white_texel(unsigned texture, Vec2 uv) { white_texels_[texture] = uv; }
    void forget_texture(unsigned texture);
    // Draw calls issued since begin() (for tests of the batching).
    int draw_calls() const { return draw_calls_; }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float lx, ly;  // position inside the quad, from its centre, in its own units
        float hw, hh;  // half size
        float radius, kind;
    };

    unsigned program_ = 0;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned white_ = 0;
    int u_screen_ = -1;
    int u_texture_ = -1;
    unsigned current_ = 0;
    int draw_calls_ = 0;
    size_t vbo_capacity_ = 0;
    std::vector<Vertex> vertices_;
    std::unordered_map<unsigned, Vec2> white_texels_;
};

}  // namespace kvx
