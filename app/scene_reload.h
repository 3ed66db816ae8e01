#pragma once

#include <string>

namespace kvx3 {

class GameApp;

// What a reload did: started, or refused with the reason in one line.
struct SceneReload {
    bool started = false;
    // "Reloaded level1_s01", or the line that says which file failed and why
    // ("…/level1_s01.lvl:14: unknown keyword \"coin\"").
    std::string line;
};

// F5 in the windowed game: the current scene read again from its files (its level file, the
// string table) and rebuilt through the engine's scene loader, as a `load` of its index would;
// the store and the progress are left alone. Every file is read and checked before anything is
// replaced, so one that fails leaves the running scene as it was.
SceneReload reload_scene(GameApp& app);

}  // namespace kvx3
