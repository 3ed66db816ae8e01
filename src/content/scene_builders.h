#pragma once

#include <string>

#include "platform/core/operations.h"

namespace kvx {
class Button;
class Engine;
class Object;
class Text;
}  // namespace kvx
class GUI_Controller;

// The scene builders and the small pieces they share (the level scenes: level_scene.h). Objects a
// field references are named after that field; extra objects (buttons that only call operations)
// get plain descriptive names.
namespace content {

void build_menu_scene(kvx::Engine& engine);

kvx::Object& make_object(kvx::Engine& engine, std::string name, kvx::Object* parent);
kvx::Text& make_text(kvx::Engine& engine, std::string name, kvx::Object* parent, std::string text);
// A button; what its click does comes from the scene's button list (content/ui_buttons.h).
kvx::Button& make_button(kvx::Engine& engine, std::string name, kvx::Object* parent);

// Pieces every scene has.
void build_counters(kvx::Engine& engine, GUI_Controller& hub, kvx::Object& canvas);
void build_settings_toggles(kvx::Engine& engine, GUI_Controller& hub, kvx::Object& parent);
void build_no_internet_panel(kvx::Engine& engine, GUI_Controller& hub, kvx::Object& canvas);
void build_loading_screen(kvx::Engine& engine, GUI_Controller& hub, kvx::Object& canvas);
kvx::Object& build_main_camera(kvx::Engine& engine);

}  // namespace content
