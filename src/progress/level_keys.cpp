/*
 * Turns level ids into scene names, button names and stored flags, and scene names back into ids.
 * An id is first split into level and season by the header's arithmetic, so 10 becomes level 2 of
 * season 2. The flag functions that take an id check its range before they build anything, while
 * level_unlock and season_finished use their numbers as given.
 */
#include "progress/level_keys.h"

namespace progress {

// Level and season must stay single digits, because scene_id_from_name accepts only that form.
std::string scene_name(int scene_id) {
    if (scene_id == MenuSceneId) return "menu";
    if (!is_level_id(scene_id)) return {};
    return "level" + std::to_string(level_in_season(scene_id)) + "_s0" +
           std::to_string(season_of(scene_id));
}

std::optional<int> scene_id_from_name(std::string_view name) {
    if (name == "menu") return MenuSceneId;
    // Exactly "level" n "_s0" s with one digit each.
    constexpr std::string_view prefix = "level";
    constexpr std::string_view middle = "_s0";
    // 5 + 1 + 3 + 1 makes 10 characters; this fixed size keeps the indexing below within bounds.
    if (name.size() != prefix.size() + 1 + middle.size() + 1) return std::nullopt;
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    if (name.substr(prefix.size() + 1, middle.size()) != middle) return std::nullopt;
    // A character that is no digit falls outside 0 to 9 and fails the range test: 'a' gives 49.
    const int n = name[prefix.size()] - '0';
    const int s = name.back() - '0';
    if (n < 1 || n > LevelsPerSeason || s < 1 || s > SeasonCount) return std::nullopt;
    return level_id_of(n, s);
}

// The id must already be 1 to 32, as it is not checked here.
std::string level_button_name(int level_id) {
    return "button_level_" + std::to_string(level_in_season(level_id)) + "s0" +
           std::to_string(season_of(level_id));
}

}  // namespace progress

namespace keys {

LevelFlag level_unlock(int n, int s) {
    const std::string ns = std::to_string(n);
    const std::string ss = std::to_string(s);
    return {"Level" + ns + "_S0" + ss + "_score", "l" + ns + "s0" + ss + "unlock"};
}

// The 8 is spelled out in both strings, so it has to agree with LevelsPerSeason.
LevelFlag season_finished(int s) {
    const std::string ss = std::to_string(s);
    return {"Level8_S0" + ss + "_finished", "l8s0" + ss + "finished"};
}

std::optional<LevelFlag> unlock_of_level(int level_id) {
    if (!progress::is_level_id(level_id)) return std::nullopt;
    const int n = progress::level_in_season(level_id);
    if (n == 1) return std::nullopt;
    return level_unlock(n, progress::season_of(level_id));
}

std::optional<LevelFlag> written_on_finishing(int level_id) {
    if (!progress::is_level_id(level_id)) return std::nullopt;
    const int n = progress::level_in_season(level_id);
    const int s = progress::season_of(level_id);
    // Id 7 unlocks level 8 of season 1, while id 8 writes that season's finished flag and nothing
    // for season 2.
    if (n == progress::LevelsPerSeason) return season_finished(s);
    return level_unlock(n + 1, s);
}

std::string best_stars(int level_id) {
    if (!progress::is_level_id(level_id)) return {};
    return "BestStars_Level" + std::to_string(progress::level_in_season(level_id)) + "_S0" +
           std::to_string(progress::season_of(level_id));
}

std::vector<LevelFlag> all_level_unlocks() {
    std::vector<LevelFlag> out;
    // Level 1 is skipped because it has no unlock flag: 4 seasons of 7 make 28.
    for (int s = 1; s <= progress::SeasonCount; ++s)
        for (int n = 2; n <= progress::LevelsPerSeason; ++n) out.push_back(level_unlock(n, s));
    return out;
}

std::vector<LevelFlag> all_level_flags() {
    std::vector<LevelFlag> out;
    for (int s = 1; s <= progress::SeasonCount; ++s) {
        for (int n = 2; n <= progress::LevelsPerSeason; ++n) out.push_back(level_unlock(n, s));
        out.push_back(season_finished(s));
    }
    return out;
}

}  // namespace keys
