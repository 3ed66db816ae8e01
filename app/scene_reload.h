#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kvx3 {

class GameApp;

// What a reload did: started, or refused with the reason in one line.
struct SceneReload {
    bool started = false;
    // "Reloaded level1_s01", or the line that says which file failed and why
    // ("…/level1_s01.lvl:14: unknown keyword \"coin\"").
    std::string line;
};

// A cache of files that are read once and decoded (the renderers' pictures and fonts): reads
// again the files changed since, keeping the previous version of each one that fails, whose
// line ("PATH: problem") it returns.
using CacheReload = std::function<std::vector<std::string>()>;

// F5 in the windowed game: the current scene read again from its files (its level file, the
// string table) and rebuilt through the engine's scene loader, as a `load` of its index would;
// the store and the progress are left alone. Every file is read and checked before anything is
// replaced, so one that fails leaves the running scene as it was. Once the text files read, the
// changed pictures, fonts and sounds are read again (the app's sound clips and effects, and
// `caches`): each that reads is taken at once, and one that fails keeps its previous version
// and the running scene.
SceneReload reload_scene(GameApp& app, const std::vector<CacheReload>& caches = {});

}  // namespace kvx3
