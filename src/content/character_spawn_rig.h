#pragma once

#include <functional>

#include "content/character_models.h"
#include "platform/core/math.h"

namespace kvx {
class Engine;
class Object;
}  // namespace kvx
class GUI_Controller;
class instCharacterK3;

// The character spawner of a level scene: the instCharacterK3 object at the player's start, its
// teleport effect, and the fifteen playable characters under it, inactive until it shows the one
// chosen in the menu.
namespace content {

// Makes one playable character (its controller, mover and model) and returns its root object.
// The rig names it, tags it "Player", puts it under the spawner at the start and deactivates it.
using MakeCharacter = std::function<kvx::Object&(CharacterModel which)>;

// Builds the spawner under `parent` (null: at the root) at `start`, facing `yaw` degrees about
// the up axis, with the characters `make_character` makes. `jump_button` is the level's jump
// button (null: the object named "Button_Jump", if the scene has one by then).
instCharacterK3& build_character_spawner(kvx::Engine& engine, GUI_Controller& hub,
                                         kvx::Object* parent, const kvx::Vec3& start, float yaw,
                                         const MakeCharacter& make_character,
                                         kvx::Object* jump_button = nullptr);

}  // namespace content
