#pragma once

namespace kvx {
class Engine;
}

// The moving scenery of a level, given to the objects the level file placed: the clouds, the
// props (spinning wrench, weapon display, bobbing object), the alarm lights, the vault doors,
// and the light rays and particles switched by the player walking in.
namespace content {

struct LevelFile;

void attach_level_scenery(kvx::Engine& engine, const LevelFile& level);

}  // namespace content
