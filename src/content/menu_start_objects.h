#pragma once

namespace kvx {
class Engine;
class Object;
}  // namespace kvx
class GUI_Controller;

namespace content {

// The menu's start and shop extras: the splash over the menu, the screen kept awake, the version
// in the settings, the earn-coins panel's offline message, sibling-game buttons and share button.
// Needs the characters and settings panels built first; build it last, so the splash is on top.
void build_menu_start_objects(kvx::Engine& engine, GUI_Controller& hub, kvx::Object& canvas);

}  // namespace content
