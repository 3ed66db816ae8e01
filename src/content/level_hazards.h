#pragma once

namespace kvx {
class Engine;
}

// The traps and the enemies met before the fights, given to the objects the level file placed:
// mines, freezing ground, trapdoors, dynamite, the enemy to shoot and the enemy fly-past. Each
// gets its behaviour, its trigger volume, its effect objects and a look, and is wired to the
// level's camera, controls and pick-up list.
namespace content {

struct LevelFile;

// Call once the level's objects, the camera and the controls exist.
void attach_level_hazards(kvx::Engine& engine, const LevelFile& level);

}  // namespace content
