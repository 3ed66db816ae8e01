/*
 * Renders Dear ImGui draw lists through a single shader, vertex array and pair of buffers that
 * init() creates and draw() refills for each list. The font texture's GL name travels through
 * ImGui as a texture id and comes back in the draw commands, where it is turned into a GL name
 * again. init() must succeed before draw() does anything. Both take care to leave the caller's
 * bindings as they found them, draw() by means of a scoped object that records state and restores
 * it on exit.
 */
#include "platform/render/imgui_gl.h"

#include <GLES3/gl3.h>
#include <imgui.h>

#include <cstddef>
#include <cstdint>

#include "platform/render/gl_program.h"

namespace kvx {

namespace {

constexpr const char* kVertexShader = R"(#version 300 es
uniform mat4 projection;
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
out vec2 frag_uv;
out vec4 frag_colour;
void main() {
    frag_uv = uv;
    frag_colour = colour;
    gl_Position = projection * vec4(position, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D tex;
in vec2 frag_uv;
in vec4 frag_colour;
out vec4 out_colour;
void main() {
    out_colour = frag_colour * texture(tex, frag_uv);
}
)";

// The vertex attributes from vertex `first` of the bound buffer on. GL ES 3.0 has no base-vertex
// draw call, so large lists (past 65536 vertices, with 16-bit indices) move the pointers instead.
void point_attributes(size_t first) {
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    // With a buffer bound, GL reads the pointer argument as a byte offset. With ImGui's default
    // 20-byte vertex, first = 65536 gives a base of 1310720 bytes.
    const size_t base = first * sizeof(ImDrawVert);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
    // Normalised: the colour bytes 0 to 255 reach the shader as 0.0 to 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
}

// The GL state draw() changes, put back afterwards.
struct SavedState {
    GLint program, texture, active_texture, array_buffer, vertex_array, viewport[4], scissor[4];
    GLboolean blend, cull, depth, scissor_test;
    GLint blend_src_rgb, blend_dst_rgb, blend_src_alpha, blend_dst_alpha, eq_rgb, eq_alpha;

    // Records the state on construction; the destructor writes it back, so the object must be
    // created before the first GL change and live until the last one.
    SavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active_texture);
        // The texture binding belongs to the active unit. Unit 0 is the one draw() uses, so it is
        // selected before its binding is read, and the caller's active unit has to be read before
        // this.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertex_array);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
        depth = glIsEnabled(GL_DEPTH_TEST);
        scissor_test = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blend_src_rgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blend_dst_rgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend_src_alpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blend_dst_alpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &eq_rgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &eq_alpha);
    }
    ~SavedState() {
        glUseProgram(static_cast<GLuint>(program));
        // Runs while unit 0 is still active. Restoring the active unit first would put this
        // texture on the wrong unit.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(active_texture));
        glBindVertexArray(static_cast<GLuint>(vertex_array));
        // The array buffer binding is not part of the vertex array, so it needs restoring
        // separately. The index buffer binding is part of it and comes back with the vertex array.
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array_buffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        glBlendEquationSeparate(static_cast<GLenum>(eq_rgb), static_cast<GLenum>(eq_alpha));
        glBlendFuncSeparate(static_cast<GLenum>(blend_src_rgb), static_cast<GLenum>(blend_dst_rgb),
                            static_cast<GLenum>(blend_src_alpha),
                            static_cast<GLenum>(blend_dst_alpha));
        set(GL_BLEND, blend);
        set(GL_CULL_FACE, cull);
        set(GL_DEPTH_TEST, depth);
        set(GL_SCISSOR_TEST, scissor_test);
    }
    static void set(GLenum cap, GLboolean on) {
        if (on)
            glEnable(cap);
        else
            glDisable(cap);
    }
};

}  // namespace

// Names still 0 were never created, so an object whose init() never ran or failed makes no GL
// calls here.
ImGuiGl::~ImGuiGl() {
    if (font_texture_) glDeleteTextures(1, &font_texture_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

// Builds the program first, so a shader failure returns before any other GL object exists or any
// binding has changed. The rest sets up the vertex array and buffers, then the font texture,
// restoring the previous bindings after each.
bool ImGuiGl::init(ImGuiContext* context, std::string* error) {
    program_ = build_program(kVertexShader, kFragmentShader, error);
    if (!program_) {
        if (error) *error = "overlay shader: " + *error;
        return false;
    }
    projection_ = glGetUniformLocation(program_, "projection");
    texture_ = glGetUniformLocation(program_, "tex");

    GLint saved_vao = 0, saved_buffer = 0, saved_texture = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &saved_vao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &saved_buffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved_texture);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Bound while vao_ is current, so the vertex array remembers it and draw() gets the index
    // buffer just by binding vao_.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // The attribute pointers capture the buffer bound to GL_ARRAY_BUFFER at this moment, so vbo_
    // has to be bound already.
    point_attributes(0);
    glBindVertexArray(static_cast<GLuint>(saved_vao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(saved_buffer));

    // GetIO() works on ImGui's current context, so `context` is made current for the font work and
    // the previous one is put back at the end.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    // Tells ImGui that the renderer honours VtxOffset, which lets it put more than 65536 vertices
    // in one list with 16-bit indices. draw() must keep applying cmd.VtxOffset as long as this
    // flag is set.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &font_texture_);
    glBindTexture(GL_TEXTURE_2D, font_texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The GL name is stored as the texture id itself; draw() reverses this cast to bind it.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font_texture_)));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(saved_texture));
    ImGui::SetCurrentContext(previous);
    return true;
}

void ImGuiGl::draw(const ImDrawData* data, int width, int height) {
    if (!program_ || !data || !data->Valid || data->CmdListsCount == 0) return;
    if (width <= 0 || height <= 0) return;
    // Placed after the early returns, so a skipped draw touches no GL state. Its destructor
    // restores everything when the function ends.
    const SavedState saved;

    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour blends by source alpha, while alpha uses a factor of one, so the framebuffer's alpha
    // accumulates coverage instead of being multiplied by the source alpha twice.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);

    // Interface units to clip space: (DisplayPos) top-left, y down.
    const float l = data->DisplayPos.x;
    const float r = data->DisplayPos.x + data->DisplaySize.x;
    const float t = data->DisplayPos.y;
    const float b = data->DisplayPos.y + data->DisplaySize.y;
    // Column by column, as GL expects. For a display at (0, 0) sized 800 x 600, x maps as x / 400
    // - 1, so 0 goes to -1 and 800 to 1; y maps as 1 - y / 300, so 0 goes to 1 (the top) and 600
    // to -1.
    const float projection[16] = {
        2.0f / (r - l),
        0.0f,
        0.0f,
        0.0f,  //
        0.0f,
        2.0f / (t - b),
        0.0f,
        0.0f,  //
        0.0f,
        0.0f,
        -1.0f,
        0.0f,  //
        (r + l) / (l - r),
        (t + b) / (b - t),
        0.0f,
        1.0f,
    };
    glUseProgram(program_);
    glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
    glUniform1i(texture_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);

    const ImVec2 scale = data->FramebufferScale;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        // Replaces the whole buffer for each list, so offsets in its commands count from the start
        // of that list.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        size_t first_vertex = 0;
        // The previous list may have left the pointers at a later vertex, so they go back to match
        // first_vertex = 0.
        point_attributes(0);
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) continue;  // the overlay draws no callbacks
            // Clip rectangles come in interface units, with left, top, right and bottom in x, y,
            // z, w. Subtracting the display origin and scaling gives framebuffer pixels: at scale
            // 2 and origin 0, a left edge of 100 becomes 200.
            const float x1 = (cmd.ClipRect.x - l) * scale.x;
            const float y1 = (cmd.ClipRect.y - t) * scale.y;
            const float x2 = (cmd.ClipRect.z - l) * scale.x;
            const float y2 = (cmd.ClipRect.w - t) * scale.y;
            // Empty rectangles show nothing, and a negative width or height would be a GL error.
            // For the flip below, a clip from y 100 to 150 in a frame 600 high starts at 600 - 150
            // = 450 and is 50 high.
            if (x2 <= x1 || y2 <= y1) continue;
            // GL's scissor counts from the bottom.
            glScissor(static_cast<GLint>(x1), static_cast<GLint>(height - y2),
                      static_cast<GLsizei>(x2 - x1), static_cast<GLsizei>(y2 - y1));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D,
                          static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            // Pointers move only when the offset changes, which saves three GL calls for the usual
            // run of commands sharing one offset.
            if (cmd.VtxOffset != first_vertex) {
                first_vertex = cmd.VtxOffset;
                point_attributes(first_vertex);
            }
            // IdxOffset counts indices while GL wants bytes, hence the multiplication. The index
            // type follows the size ImGui was built with.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
    glBindVertexArray(0);
}

}  // namespace kvx
