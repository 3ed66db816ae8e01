#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

// A level as its file in assets/levels/ describes it: the timer's settings, the maze grid, the
// player's start and everything placed in the maze (assets/levels/README.md has the format).
//
// Grid and world: columns run west to east, rows north to south (row 0 is the north edge, the
// first grid line of the file, as a map is read). In the world +X is east, +Z is north and y is
// up; the maze's south-west corner is at the origin and the floor at height 0. A yaw is in
// degrees about y: 0 faces +Z (north), 90 faces +X (east).
namespace content {

enum class LevelTheme { Spring, Summer, Autumn, Cemetery };
inline constexpr std::array<LevelTheme, 4> AllLevelThemes{LevelTheme::Spring, LevelTheme::Summer,
                                                          LevelTheme::Autumn, LevelTheme::Cemetery};

enum class LevelCell : uint8_t { Wall, Floor };

enum class ItemKind {
    StartLine,  // the timer's start line
    Exit,       // the level exit
    Coin,       // currency pick-ups
    Flower,
    Mushroom,
    Mine,         // land mine
    Ice,          // ground that freezes over
    Trapdoor,     // trapdoor platform; speed=
    Dynamite,     // dynamite pick-up, counted for good; its name is unique over all levels
    Enemy,        // an enemy figure, hidden until a spawner releases it; model=
    ShootEnemy,   // the enemy the player shoots by tapping it
    EnemyZoom,    // one-time camera fly-past of an enemy; target=
    Spawner,      // releases enemies when the player walks in; target=, tremor=
    Tutorial,     // tutorial hint zone; hint=
    Cutscene,     // story cutscene trigger; level=1..5
    Sound,        // a sound played when the player walks in; sound=, clip=
    Clouds,       // drifting clouds over the level
    Prop,         // moving scenery prop; style=
    AlarmLight,   // blinking alarm light; speed=
    VaultDoor,    // vault door that opens on load
    GodRay,       // light rays switched off when the player walks in
    Particle,     // particles switched on when the player walks in
    Reporter,     // the reporter who tails the player once it comes near
    EnemyTarget,  // where a released enemy walks to; target=
    Achievement,  // a special place whose achievement the player earns by reaching it; place=
};
// How many kinds there are: keep the last one above named here.
inline constexpr size_t ItemKindCount = static_cast<size_t>(ItemKind::Achievement) + 1;

std::string_view theme_name(LevelTheme theme);
// The name used in level files ("start_line", "shoot_enemy", ...).
std::string_view item_kind_name(ItemKind kind);
std::optional<ItemKind> item_kind_from_name(std::string_view name);

struct ItemParameter {
    std::string key;
    std::string value;
};

// One thing placed in a cell. Parameters are checked when the file is read, so the accessors
// only convert; a missing optional parameter gives the fallback.
struct PlacedItem {
    ItemKind kind = ItemKind::Coin;
    int column = 0;
    int row = 0;
    std::string name;  // empty when none was given
    std::vector<ItemParameter> parameters;
    int line = 0;  // where the item is given in the file

    const std::string* parameter(std::string_view key) const;
    std::string text(std::string_view key, std::string_view fallback = {}) const;
    int whole(std::string_view key, int fallback) const;
    float number(std::string_view key, float fallback) const;
    bool yes(std::string_view key) const;  // a yes/no parameter; absent is no
    // A comma-separated list of names (target=a,b).
    std::vector<std::string> names(std::string_view key) const;
    // facing= as a yaw, or the fallback.
    float yaw(float fallback) const;
};

struct LevelFile {
    std::string file_name;
    std::string scene_name;   // "level3_s01"
    int build_index = 0;      // 1 to 32, from the scene name
    int season = 0;           // 1 to 4
    int level_in_season = 0;  // 1 to 8
    LevelTheme theme = LevelTheme::Spring;
    int startPointsNumber = 0;
    int pointSlowerNumber = 0;  // physics steps per point lost
    float cell_size = 3.0f;     // metres, each side of a cell
    float wall_height = 3.0f;   // metres
    int player_column = 0;
    int player_row = 0;
    float player_yaw = 0.0f;
    int columns = 0;
    int rows = 0;
    std::vector<LevelCell> cells;   // row by row, from row 0
    std::vector<PlacedItem> items;  // in file order (grid letters where the grid stands)

    // Outside the grid every cell reads as wall.
    LevelCell cell(int column, int row) const;
    bool is_floor(int column, int row) const { return cell(column, row) == LevelCell::Floor; }
    // The centre of a cell on the floor (y = 0).
    glm::vec3 cell_center(int column, int row) const;
    glm::vec3 player_position() const { return cell_center(player_column, player_row); }

    std::vector<const PlacedItem*> items_of(ItemKind kind) const;
    int count_of(ItemKind kind) const;
    const PlacedItem* find(std::string_view name) const;
    // There is exactly one of each in a file that was read.
    const PlacedItem& start_line() const;
    const PlacedItem& exit() const;
};

// Steps between two cells through floor cells (north, south, east and west neighbours);
// nullopt when one cannot be reached from the other.
std::optional<int> floor_distance(const LevelFile& level, int from_column, int from_row,
                                  int to_column, int to_row);
// The cells of a shortest such way, both ends included.
std::optional<std::vector<std::pair<int, int>>> floor_route(const LevelFile& level, int from_column,
                                                            int from_row, int to_column,
                                                            int to_row);

struct LevelFileResult {
    std::optional<LevelFile> level;
    std::string error;   // one line, "FILE:LINE: problem"; empty when the file was read
    int error_line = 0;  // 0 when the problem is the whole file
    explicit operator bool() const { return level.has_value(); }
};

// Reads a level from its text. file_name only labels the error line. A level that cannot be
// finished (the exit out of the player's reach) is as malformed as one with a syntax error.
LevelFileResult parse_level_file(std::string_view text, std::string_view file_name);

// Reads the file at path; a missing or unreadable file gives an error line naming it.
LevelFileResult load_level_file(const std::string& path);

}  // namespace content
