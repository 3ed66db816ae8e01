#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Level numbering and the level keys built from it. A level id is the build index of a level scene,
// 1 to 32 (0 is the menu); each season holds eight levels.
namespace progress {

inline constexpr int LevelCount = 32;
inline constexpr int LevelsPerSeason = 8;
inline constexpr int SeasonCount = 4;
inline constexpr int MenuSceneId = 0;

constexpr bool is_level_id(int level_id) {
    return level_id >= 1 && level_id <= LevelCount;
}
// Season 1 to 4 of a level id 1 to 32.
constexpr int season_of(int level_id) {
    return (level_id - 1) / LevelsPerSeason + 1;
}
// Level 1 to 8 within its season.
constexpr int level_in_season(int level_id) {
    return level_id - LevelsPerSeason * (season_of(level_id) - 1);
}
constexpr int level_id_of(int n, int s) {
    return LevelsPerSeason * (s - 1) + n;
}

// "menu" for 0, "level2_s02" for 10; empty for an id that names no scene.
std::string scene_name(int scene_id);
// The inverse of scene_name; nullopt for any other name.
std::optional<int> scene_id_from_name(std::string_view name);
// The level-choice button of a level id: "button_level_2s01" for 2.
std::string level_button_name(int level_id);

}  // namespace progress

namespace keys {

// A level flag: its key and the code written under it, built from the level numbers.
struct LevelFlag {
    std::string key;
    std::string code;
    bool operator==(const LevelFlag&) const = default;
};

// Level n (2 to 8) of season s (1 to 4) unlocked: "Level2_S01_score" / "l2s01unlock".
// The key ends in _score but holds only the flag; no per-level score is stored.
LevelFlag level_unlock(int n, int s);
// Season s completed: "Level8_S01_finished" / "l8s01finished".
LevelFlag season_finished(int s);

// The unlock flag of a level id; none for the first level of a season, which is always open.
std::optional<LevelFlag> unlock_of_level(int level_id);
// What finishing a level writes: the next level's unlock, or the season's finished flag after
// level 8; none for an id that is not a level.
std::optional<LevelFlag> written_on_finishing(int level_id);

// The best star count (1 to 3) a level was ever finished with, an int: "BestStars_Level2_S01";
// empty for an id that is not a level. Absent until the level is first finished.
std::string best_stars(int level_id);

// The 28 unlock flags, season by season (what the "unlock all" remote switch writes).
std::vector<LevelFlag> all_level_unlocks();
// All 32 level flags, each season's seven unlocks followed by its finished flag.
std::vector<LevelFlag> all_level_flags();

}  // namespace keys
