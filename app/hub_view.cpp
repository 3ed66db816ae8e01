/*
 * Copies the interface hub's state into a plain snapshot and maps sample files to sound
 * operations. Names, member pointers and snapshot flags are parallel lists, so one index stands
 * for the same flag in all three.
 */
#include "hub_view.h"

#include "audio/AndroidNativeSound.h"
#include "shell/GUI_Controller.h"

namespace kvx3 {

// Exact, case-sensitive search; the result also indexes HubSnapshot::flags, so "inLevel" gives 12.
int HubSnapshot::flag_index(std::string_view name) {
    for (size_t i = 0; i < kHubFlagNames.size(); ++i)
        if (kHubFlagNames[i] == name) return static_cast<int>(i);
    return -1;
}

namespace {
// The hub's fields in kHubFlagNames order.
constexpr std::array<bool GUI_Controller::*, 17> kFlagFields = {
    &GUI_Controller::inMainMenu,
    &GUI_Controller::inLevelChoose,
    &GUI_Controller::inCharacterChoose,
    &GUI_Controller::inEarnCoins,
    &GUI_Controller::inLackCoins,
    &GUI_Controller::inSettings,
    &GUI_Controller::inSettingsCredits,
    &GUI_Controller::inSettingsPP,
    &GUI_Controller::inSettingsLanguages,
    &GUI_Controller::inSettingsGPG,
    &GUI_Controller::inQuitGame,
    &GUI_Controller::inNoInternet,
    &GUI_Controller::inLevel,
    &GUI_Controller::inPause,
    &GUI_Controller::inEndLevel,
    &GUI_Controller::inZeroPoints,
    &GUI_Controller::inNoInternetInGame};
}  // namespace

HubSnapshot read_hub() {
    HubSnapshot s;
    // With no live hub, the flags keep their false defaults; the static counters below are read
    // either way.
    if (const GUI_Controller* hub = GUI_Controller::Instance.get()) {
        s.present = true;
        // The member pointer at i reads the field named by kHubFlagNames[i], so a new flag must
        // take the same place in both lists.
        for (size_t i = 0; i < kFlagFields.size(); ++i) s.flags[i] = hub->*kFlagFields[i];
    }
    s.score = GUI_Controller::score;
    s.scoreFlowers = GUI_Controller::scoreFlowers;
    s.scoreMushrooms = GUI_Controller::scoreMushrooms;
    s.myRewardIs = GUI_Controller::myRewardIs;
    return s;
}

std::string sound_operation_for_file(std::string_view file) {
    std::string op(AndroidNativeSound::OperationForFile(file));
    if (!op.empty()) return op;
    return std::string(file);
}

}  // namespace kvx3
