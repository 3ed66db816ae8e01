#pragma once

#include <string>

struct ImDrawData;
struct ImGuiContext;

namespace kvx {

// Draws Dear ImGui's output with GL ES 3.0: one shader, the font atlas as a texture, scissored
// triangle lists. Needs the context current for every call; draws into the framebuffer bound at
// draw() and puts back the GL state it changes that the game's renderers rely on.
class ImGuiGl {
public:
    ImGuiGl() = default;
    ~ImGuiGl();
    ImGuiGl(const ImGuiGl&) = delete;
    ImGuiGl& operator=(const ImGuiGl&) = delete;

    // Compiles the shader and uploads the font atlas of `context`. False with the reason.
    bool init(ImGuiContext* context, std::string* error);
    // `width` x `height`: the framebuffer in pixels.
    void draw(const ImDrawData* data, int width, int height);

private:
    unsigned program_ = 0;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
    unsigned font_texture_ = 0;
    int projection_ = -1;
    int texture_ = -1;
};

}  // namespace kvx
