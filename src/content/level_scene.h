#pragma once

#include <string>

namespace kvx {
class Engine;
}

// The 32 level scenes, each read from its level file when its load is requested.
namespace content {

struct LevelFile;

// The built-in tree's levels folder, with the trailing slash (a run reads its own tree's).
std::string default_levels_dir();

// Registers level `level_id` (1 to 32) with a preparer that reads and checks
// `<levels_dir><scene name>.lvl` before anything is replaced. A file that is missing, malformed
// or made for another scene is one error line in the developer log, and the level is not
// entered: the current scene stays. The builder then uses the file the preparer read.
void register_level_scene(kvx::Engine& engine, int level_id, const std::string& levels_dir);
void register_level_scenes(kvx::Engine& engine, const std::string& levels_dir);

// The whole level scene: the hub and the level's interface, then the level itself.
void build_level_scene(kvx::Engine& engine, int level_id, const LevelFile& level);

}  // namespace content
