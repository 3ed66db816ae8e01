/*
 * Gathers coloured and textured quads as triangles in memory and sends them to GL ES in batches.
 * After init() has succeeded, a frame runs begin(), then quad() or rect() calls, then a last
 * flush(); quads still waiting at the next begin() are discarded. vertices_ and current_ belong
 * together: the waiting vertices are drawn with the one texture that current_ names, so a change
 * of texture draws them first.
 */
#include "platform/render/ui_batcher.h"

#include <GLES3/gl3.h>

#include <cstddef>

#include "platform/render/gl_program.h"

namespace kvx {

namespace {

// Maps framebuffer pixels to clip space: with u_screen 800 wide, x 0 becomes -1, 400 becomes 0 and
// 800 becomes 1. y is not flipped, so 0 is the bottom edge.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec4 a_shape;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
out vec4 v_shape;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    v_shape = a_shape;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// kind 0: plain; 1: rounded rectangle; 2: ellipse. Edges fade over about one pixel, measured
// with the screen-space derivative so scaled and turned quads stay smooth.
const char* kFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
in vec4 v_shape;
out vec4 o_color;
void main() {
    vec4 c = texture(u_texture, v_uv) * v_color;
    if (v_shape.w > 0.5) {
        float d;
        if (v_shape.w > 1.5) {
            vec2 q = v_local / max(v_shape.xy, vec2(1e-4));
            d = (length(q) - 1.0) * min(v_shape.x, v_shape.y);
        } else {
            float r = min(v_shape.z, min(v_shape.x, v_shape.y));
            vec2 q = abs(v_local) - (v_shape.xy - vec2(r));
            d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
        }
        float w = max(fwidth(d), 1e-4);
        c.w *= clamp(0.5 - d / w, 0.0, 1.0);
    }
    o_color = c;
}
)";

}  // namespace

UiBatcher::~UiBatcher() {
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
}

bool UiBatcher::init(std::string* error) {
    program_ = build_program(kVertexShader, kFragmentShader, error);
    if (!program_) {
        if (error) *error = "interface shader: " + *error;
        return false;
    }
    u_screen_ = glGetUniformLocation(program_, "u_screen");
    u_texture_ = glGetUniformLocation(program_, "u_texture");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, lx)));
    glEnableVertexAttribArray(4);
    // One vec4 covers hw, hh, radius and kind, so these four floats must stay adjacent and in this
    // order in Vertex; the fragment shader reads the radius from z and the kind from w.
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, hw)));
    glBindVertexArray(0);

    // Multiplying by white leaves the vertex colour unchanged, so plain quads can share the shader
    // with textured ones.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void UiBatcher::begin(int width, int height) {
    vertices_.clear();
    current_ = white_;
    draw_calls_ = 0;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    // Alpha adds up with a source factor of one: a half-transparent quad over an opaque pixel
    // gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75 and make the target
    // partly transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(u_screen_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(u_texture_, 0);
    glActiveTexture(GL_TEXTURE0);
}

void UiBatcher::quad(const Vec2 corners[4], Vec2 uv0, Vec2 uv1, const Vec4& color, unsigned texture,
                     Shape shape, Vec2 size) {
    if (color.w <= 0.0f) return;
    if (texture == 0) {
        auto it = white_texels_.find(current_);
        // Both uvs collapse to one point, so the four corners sample the same white texel of the
        // texture already in use.
        if (it != white_texels_.end()) {
            texture = current_;
            uv0 = uv1 = it->second;
        } else {
            texture = white_;
            uv0 = uv1 = Vec2(0.5f);
        }
    }
    if (texture != current_) {
        // flush() binds current_, and the waiting vertices belong to the old texture, so it must
        // run before current_ changes.
        flush();
        current_ = texture;
    }
    // A 40 x 20 quad gets local positions from (-20, -10) to (20, 10), which the shader compares
    // with the half size to find the distance to the edge.
    const Vec2 half = size * 0.5f;
    const float kind = static_cast<float>(shape.kind);
    auto v = [&](int i, float u, float t, float lx, float ly) {
        return Vertex{corners[i].x, corners[i].y, u,  t,      color.x, color.y,      color.z,
                      color.w,      lx,           ly, half.x, half.y,  shape.radius, kind};
    };
    const Vertex bl = v(0, uv0.x, uv0.y, -half.x, -half.y);
    const Vertex br = v(1, uv1.x, uv0.y, half.x, -half.y);
    const Vertex tr = v(2, uv1.x, uv1.y, half.x, half.y);
    const Vertex tl = v(3, uv0.x, uv1.y, -half.x, half.y);
    vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
}

void UiBatcher::rect(float x, float y, float w, float h, const Vec4& color, unsigned texture,
                     Vec2 uv0, Vec2 uv1, Shape shape) {
    if (w <= 0.0f || h <= 0.0f) return;
    const Vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    quad(corners, uv0, uv1, color, texture, shape, Vec2(w, h));
}

void UiBatcher::forget_texture(unsigned texture) {
    // Waiting quads must be drawn while their texture still exists. The entry goes too, because GL
    // may give the same name to a later texture with no white texel at that place.
    if (texture == current_) flush();
    white_texels_.erase(texture);
}

void UiBatcher::flush() {
    if (vertices_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    // Storage grows to twice the need and is not shrunk: 100 quads are 600 vertices of 56 bytes,
    // 33,600 bytes, so 67,200 are reserved and up to 200 quads then fit without reallocating.
    if (bytes > vbo_capacity_) {
        vbo_capacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbo_capacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    glBindTexture(GL_TEXTURE_2D, current_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    ++draw_calls_;
    vertices_.clear();
}

}  // namespace kvx
