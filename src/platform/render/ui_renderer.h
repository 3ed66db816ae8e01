#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kvx {

class Engine;
class ImmediateGui;
class FontAtlas;

// Draws the interface over the frame: every active, enabled Canvas of the loaded scene (lowest
// sort_order first, equal ones in creation order), walking its objects in hierarchy order, then
// the immediate-mode calls of the last `gui` pass in the order they were made. Needs a current
// GL ES 3.0 context; draws into the framebuffer bound when draw() is called. The frame's size may
// differ from the engine's screen size: the interface is stretched to it.
//
// Per object with a RectTransform (an inactive object hides its subtree, a disabled nested
// Canvas too; CanvasGroup alphas multiply down the tree):
// - Image: its sprite "<sprites_dir>/<name>.png" tinted by `color`; no sprite, or one that cannot
//   be read (one warning line in the engine's log per name), draws a plain rectangle of `color`.
//   On a Button: colour x 0.75 while pressed, alpha x 0.5 while not interactable (Toggle too).
// - Text: in its rect, with font_size in canvas units.
// - Toggle, when on: if its Image names sprite S and "S_on.png" exists, that picture replaces S;
//   otherwise a check mark (the font's ✓, else two drawn strokes) is drawn centred in its rect,
//   white over a dark image, dark over a light one.
// - Joystick: a base circle over its zone (under the finger's landing point while held) and
//   the knob at its deflection; the sprites "joystick_base" / "joystick_knob" when present.
// Joysticks that are under no canvas are drawn after the canvases.
// An inactive object whose UiAppear is leaving (hidden a moment ago) is drawn where it was, by
// its descendants' own active flags, faded and shrunk as UiAppear::leaving() says.
//
// Immediate mode, each through its matrix and tinted by its colour: Texture (a missing picture
// is plain white, no picture name a plain rectangle without a warning), Box and Button (a
// rounded dark panel, text centred), Label (text from the top left; style "centred": centred
// in its rectangle). Their text is 14 interface pixels high before the matrix.
class UiRenderer {
public:
    // `sprites_dir`: the pictures that Image::sprite and the immediate-mode textures name
    // ("<name>.png"); `fonts_dir`: DejaVuSans.ttf and DejaVuSans-Bold.ttf.
    UiRenderer(std::string sprites_dir, std::string fonts_dir);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // False with the reason when the shaders cannot run here. Missing fonts do not fail it: the
    // texts are then left out, with one warning line in the engine's log at the first draw.
    bool init(std::string* error);
    void draw(Engine& engine, const ImmediateGui& gui, int width, int height);

    // The atlas texts of that pixel size use (baked on first use); null when no font could be
    // read.
    const FontAtlas* atlas(bool bold, int pixel_size);
    // GL draw calls of the last draw().
    int last_draw_calls() const;

    // Reads again the sprites and the two fonts whose files changed since they were read; one
    // that is gone or does not decode keeps its previous version and gives its line ("PATH:
    // problem"). Changed fonts bake their atlases anew.
    std::vector<std::string> reload_changed();

private:
    struct State;
    std::string sprites_dir_;
    std::string fonts_dir_;
    std::unique_ptr<State> state_;
};

}  // namespace kvx
