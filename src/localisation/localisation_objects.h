#pragma once

namespace kvx {
class Engine;
class Object;
}  // namespace kvx

// The localisation objects of a scene: the sprite library, the optional setup (the menu's: it
// follows the device's language) and the support that translates the scene on its first frame.
// Build them before anything that reads texts on its own first frame, so that it reads the
// translation (the hub takes the daily-video label then).
kvx::Object& build_localisation_objects(kvx::Engine& engine, bool with_setup);

// The language panel's four buttons, "Button_Language_English" ... "Button_Language_Portuguese";
// the menu's button list binds them to the support's Set_English ... Set_Portuguese.
void build_language_buttons(kvx::Engine& engine, kvx::Object& panel);
