#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvx3 {

// The seventeen state flags of the interface hub, in the order the dump prints them: the twelve
// menu flags, then the five level flags.
inline constexpr std::array<std::string_view, 17> kHubFlagNames = {
    "inMainMenu",        "inLevelChoose",     "inCharacterChoose",
    "inEarnCoins",       "inLackCoins",       "inSettings",
    "inSettingsCredits", "inSettingsPP",      "inSettingsLanguages",
    "inSettingsGPG",     "inQuitGame",        "inNoInternet",
    "inLevel",           "inPause",           "inEndLevel",
    "inZeroPoints",      "inNoInternetInGame"};

// What the scenario runner reads of the hub: the flags of the live hub (all false when the scene
// has none) and the run counters, which are static and readable at any time.
struct HubSnapshot {
    bool present = false;
    std::array<bool, 17> flags{};
    int32_t score = 0;
    int32_t scoreFlowers = 0;
    int32_t scoreMushrooms = 0;
    std::string myRewardIs;

    // -1 when the name is not one of the seventeen.
    static int flag_index(std::string_view name);
};

HubSnapshot read_hub();

// The sound-effect operation ("Menu_Plop") that plays a sample file ("plop.wav"); the file name
// itself when no operation plays it.
std::string sound_operation_for_file(std::string_view file);

}  // namespace kvx3
