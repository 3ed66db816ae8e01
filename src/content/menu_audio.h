#pragma once

namespace kvx {
class Engine;
}

namespace content {

// The menu's music and button sounds: LevelChooseMusic playing the menu music on its own source
// (the menu's button list has the season controls of the level choice cross-fade to each
// season's track), menuSounds and menuSoundController, and the ears on the menu camera. Call
// after the camera is built.
void build_menu_audio(kvx::Engine& engine);

}  // namespace content
