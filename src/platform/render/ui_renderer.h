#pragma once

#include <memory>
#include <string>

namespace kvx {

class Engine;
class ImmediateGui;

// Draws the interface over the frame: every active Canvas of the loaded scene with the texts,
// images, buttons (pressed ones darker), toggles, canvas-group opacity and joysticks under it, in
// hierarchy order, then the immediate-mode calls of the last `gui` pass. Needs a current GL ES
// 3.0 context; draws into the framebuffer bound when draw() is called.
class UiRenderer {
public:
    // `sprites_dir`: the pictures that Image::sprite and the immediate-mode textures name
    // ("<name>.png"); `fonts_dir`: the interface font.
    UiRenderer(std::string sprites_dir, std::string fonts_dir);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool init(std::string* error);
    void draw(Engine& engine, const ImmediateGui& gui, int width, int height);

private:
    struct State;
    std::string sprites_dir_;
    std::string fonts_dir_;
    std::unique_ptr<State> state_;
};

}  // namespace kvx
