#pragma once

#include <string>
#include <vector>

#include "content/level_file.h"

namespace kvx {
class Engine;
}
class GUI_Controller;

// The playable part of a level scene, built from its level file: the maze, the character
// spawner with the fifteen characters, the on-screen controls and the follow camera, the start
// line with the timer, the exit, the pick-ups, the dynamite and a marker object for everything
// else the file places. The level's interface (the hub, the counters, the end panel, the camera)
// is built first by build_level_scene; this wires the level's behaviours to it by the objects'
// fixed names.
namespace content {

// Sizes of what the builder makes, in metres.
struct LevelBuildSizes {
    static constexpr float PlayerRadius = 0.4f;
    static constexpr float PlayerHeight = 1.8f;
    static constexpr float PlayerStepOffset = 0.3f;
    static constexpr float PlayerSlopeLimit = 45.0f;
    static constexpr float PickupRadius = 0.5f;
    static constexpr float PickupHeight = 0.75f;   // centre of a pick-up's volume above the floor
    static constexpr float StartLineDepth = 1.0f;  // along the corridor
    static constexpr float FloorThickness = 1.0f;
};

// A block of wall cells, columns column0..column1 and rows row0..row1 inclusive.
struct WallBlock {
    int column0 = 0;
    int column1 = 0;
    int row0 = 0;
    int row1 = 0;
};

// The wall cells as few blocks: runs along each row, stacked where the next rows repeat them.
// Every wall cell is in exactly one block.
std::vector<WallBlock> merge_wall_cells(const LevelFile& level);

// The name the builder gives a placed thing: the fixed names of the start line, the exit and the
// pick-ups ("Coin_3" for the third coin of the file), else the item's own name, else
// "<kind>_<n>" with n its place among the things of its kind ("tutorial_2").
std::string placed_object_name(const PlacedItem& item, int number_of_kind);

void build_level_from_file(kvx::Engine& engine, GUI_Controller& hub, const LevelFile& level);

}  // namespace content
