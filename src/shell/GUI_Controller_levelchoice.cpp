// Level choice: which level buttons are open and how they look, the points milestone checked when
// the menu starts, and the one-time prize for finishing every level.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "audio/AndroidNativeSound.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/services/rate_us.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "progress/level_keys.h"
#include "progress/prize.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "progress/wrapping_add.h"
#include "services/analytics_event.h"
#include "shell/GUI_Controller.h"
#include "shell/GUI_Controller_panels.h"
#include "shell/hub_colours.h"

namespace {

// The milestone reached by the points of every finished run together: the first row whose lower
// end P reaches wins; below 500 there is none.
struct PointsBand {
    int32_t from;
    std::string_view event;
};
constexpr std::array<PointsBand, 8> kPointsBands{{
    {30001, "game_points30000plus"},
    {20001, "game_points20000plus"},
    {10001, "game_points10000plus"},
    {5001, "game_points5000plus"},
    {3001, "game_points3000plus"},
    {2001, "game_points2000plus"},
    {1001, "game_points1000plus"},
    {500, "game_points500plus"},
}};

using G = GUI_Controller;
// Indexed [season - 1][level - 1].
constexpr std::array<std::array<G::LevelImageField, progress::LevelsPerSeason>,
                     progress::SeasonCount>
    kLevelImages{{
        {&G::button_level_1s01, &G::button_level_2s01, &G::button_level_3s01, &G::button_level_4s01,
         &G::button_level_5s01, &G::button_level_6s01, &G::button_level_7s01,
         &G::button_level_8s01},
        {&G::button_level_1s02, &G::button_level_2s02, &G::button_level_3s02, &G::button_level_4s02,
         &G::button_level_5s02, &G::button_level_6s02, &G::button_level_7s02,
         &G::button_level_8s02},
        {&G::button_level_1s03, &G::button_level_2s03, &G::button_level_3s03, &G::button_level_4s03,
         &G::button_level_5s03, &G::button_level_6s03, &G::button_level_7s03,
         &G::button_level_8s03},
        {&G::button_level_1s04, &G::button_level_2s04, &G::button_level_3s04, &G::button_level_4s04,
         &G::button_level_5s04, &G::button_level_6s04, &G::button_level_7s04,
         &G::button_level_8s04},
    }};

AndroidNativeSound* sound() {
    return AndroidNativeSound::Instance.get();
}

}  // namespace

GUI_Controller::LevelImageField GUI_Controller::LevelButtonImage(int n, int s) {
    if (n < 1 || n > progress::LevelsPerSeason || s < 1 || s > progress::SeasonCount)
        return nullptr;
    return kLevelImages[static_cast<size_t>(s - 1)][static_cast<size_t>(n - 1)];
}

// --- Level buttons -----------------------------------------------------------------------------

void GUI_Controller::LockedLevelButton(int levelID) {
    if (!progress::is_level_id(levelID)) {
        log().error("Level button for " + std::to_string(levelID) + ": no such level");
        return;
    }
    if (progress::is_level_open(engine().services().store, levelID)) {
        Load_ID_Level(levelID);
        return;
    }
    if (AndroidNativeSound* s = sound()) s->Access_Denied();
    // Its padlock shakes, where the scene gave it one.
    const std::string lock = progress::level_button_name(levelID) + "_Lock";
    if (kvx::Object* padlock = engine().find_object(lock))
        engine().send_message(*padlock, "Shake", {}, kvx::Receiver::Optional);
}

void GUI_Controller::Level2_button() {
    LockedLevelButton(2);
}
void GUI_Controller::Level3_button() {
    LockedLevelButton(3);
}
void GUI_Controller::Level4_button() {
    LockedLevelButton(4);
}
void GUI_Controller::Level5_button() {
    LockedLevelButton(5);
}
void GUI_Controller::Level6_button() {
    LockedLevelButton(6);
}
void GUI_Controller::Level7_button() {
    LockedLevelButton(7);
}
void GUI_Controller::Level8_button() {
    LockedLevelButton(8);
}
void GUI_Controller::Level2_S02_button() {
    LockedLevelButton(10);
}
void GUI_Controller::Level3_S02_button() {
    LockedLevelButton(11);
}
void GUI_Controller::Level4_S02_button() {
    LockedLevelButton(12);
}
void GUI_Controller::Level5_S02_button() {
    LockedLevelButton(13);
}
void GUI_Controller::Level6_S02_button() {
    LockedLevelButton(14);
}
void GUI_Controller::Level7_S02_button() {
    LockedLevelButton(15);
}
void GUI_Controller::Level8_S02_button() {
    LockedLevelButton(16);
}
void GUI_Controller::Level2_S03_button() {
    LockedLevelButton(18);
}
void GUI_Controller::Level3_S03_button() {
    LockedLevelButton(19);
}
void GUI_Controller::Level4_S03_button() {
    LockedLevelButton(20);
}
void GUI_Controller::Level5_S03_button() {
    LockedLevelButton(21);
}
void GUI_Controller::Level6_S03_button() {
    LockedLevelButton(22);
}
void GUI_Controller::Level7_S03_button() {
    LockedLevelButton(23);
}
void GUI_Controller::Level8_S03_button() {
    LockedLevelButton(24);
}
void GUI_Controller::Level2_S04_button() {
    LockedLevelButton(26);
}
void GUI_Controller::Level3_S04_button() {
    LockedLevelButton(27);
}
void GUI_Controller::Level4_S04_button() {
    LockedLevelButton(28);
}
void GUI_Controller::Level5_S04_button() {
    LockedLevelButton(29);
}
void GUI_Controller::Level6_S04_button() {
    LockedLevelButton(30);
}
void GUI_Controller::Level7_S04_button() {
    LockedLevelButton(31);
}
void GUI_Controller::Level8_S04_button() {
    LockedLevelButton(32);
}

// Tints only: a level never locks again, and a button tinted once stays so while the panel lives.
void GUI_Controller::LevelUnlockLogic() {
    for (int s = 1; s <= progress::SeasonCount; ++s) {
        for (int n = 2; n <= progress::LevelsPerSeason; ++n) {
            const int id = progress::level_id_of(n, s);
            if (!progress::is_level_open(engine().services().store, id)) continue;
            // Locked buttons keep the colour the scene gives them.
            if (kvx::Image* image = refs_.get(*this, this->*LevelButtonImage(n, s),
                                              progress::level_button_name(id)))
                image->color = hub_colours::LevelOpen;
        }
    }
}

// Hooks of the season pages; nothing to do.
void GUI_Controller::GA_LC_S02() {}
void GUI_Controller::GA_LC_S03() {}
void GUI_Controller::GA_LC_S04() {}

// --- Menu start ---------------------------------------------------------------------------------

// Sent at every menu start, not once per milestone.
void GUI_Controller::CheckHowManyPoints() {
    const int32_t points = GetInt(keys::SumPoints);
    for (const PointsBand& band : kPointsBands) {
        if (points < band.from) continue;
        LogAnalyticsEvent(engine(), band.event);
        return;
    }
}

// Every level finished at least once: the seven unlocks of each season and its finished flag.
void GUI_Controller::CheckIfCongrats() {
    for (const keys::LevelFlag& flag : keys::all_level_flags())
        if (!HasKey(flag.key)) return;
    Open_Congratulations();
}

// --- The completion prize ----------------------------------------------------------------------

// Leaves the menu state as it is: the back key still opens the quit dialog over the panel.
void GUI_Controller::Open_Congratulations() {
    if (HasKey(keys::_1000_Prize)) return;
    HUB_SHOW(GUI_Congratulations);
    SetMainMenuButtonsAndLogo(false);
    LogAnalyticsEvent(engine(), "panel_congratulations");
}

// Grants the prize whenever it is called; only the prize panel's button calls it.
void GUI_Controller::Exit_Congratulations() {
    HUB_HIDE(GUI_Congratulations);
    SetMainMenuButtonsAndLogo(true);
    if (kvx::Store* store = engine().services().store)
        progress::set_flag(*store, keys::_1000_Prize);
    UpdateScoreForCongratulations();
    if (!HasKey(keys::User_OpenURL_Rating))
        if (kvx::RateUsDialog* rate_us = engine().services().rate_us) rate_us->show();
}

void GUI_Controller::UpdateScoreForCongratulations() {
    score = progress::wrapping_add(score, progress::CompletionPrize);
    if (kvx::Store* store = engine().services().store)
        progress::add_to_counter(*store, keys::SaveTotalScore, progress::CompletionPrize);
    ScoreChanged();
    if (AndroidNativeSound* s = sound()) s->Unlocked_Character();
    LogAnalyticsEvent(engine(), "game_updateScoreCongrats");
}
