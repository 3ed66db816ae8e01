#pragma once

namespace kvx {
class Engine;
}

// The menu's 3D scene behind the interface: a lawn with a bit of maze hedge under a spring sky,
// the sun and two lamps on the place where the character models stand (the origin, facing +Z),
// as assets/themes/menu.backdrop lays them out, and the main camera set to look at them.
namespace content {

// Where the menu camera stands and what it looks at.
struct MenuView {
    static constexpr float CameraHeight = 1.35f;
    static constexpr float CameraDistance = 3.6f;  // along +Z from the models
    static constexpr float LookAtHeight = 0.85f;
};

// Called by the menu builder once the main camera exists.
void build_menu_look(kvx::Engine& engine);

}  // namespace content
