#pragma once

namespace kvx {
class Engine;
}

// The story, tutorial and enemy pieces of a level scene, attached to the objects the level
// builder placed for the file's `tutorial`, `cutscene`, `enemy`, `spawner` and siren `sound`
// items: the tutorial's intro (typewriter, helicopter, switch to regular play) on the level with
// the first hint zone, the hint zones and their panels, the cutscenes of season 1's levels 1 to
// 5 with Arthur, the enemy releases, the siren mountain, and the joystick hint's press
// listeners on every level.
namespace content {

struct LevelFile;

void attach_level_story(kvx::Engine& engine, const LevelFile& level);

}  // namespace content
