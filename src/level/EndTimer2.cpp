#include "level/EndTimer2.h"

#include "audio/AndroidNativeSound.h"
#include "level/timer.h"
#include "platform/core/engine.h"
#include "platform/core/operations.h"
#include "platform/render/camera_shake.h"
#include "platform/ui/text.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "progress/wrapping_add.h"
#include "services/analytics_event.h"
#include "shell/GUI_Controller.h"

namespace {

const kvx::Vec3 kPanelPosition{0.0f, 0.0f, -234.0f};
constexpr float kWideTabletScale = 23.71379f;  // 2800 to 3000 x 1440 screens

// Whether the id's bit is set; ids outside the mask's 64 bits are in no set.
constexpr bool in_set(uint64_t mask, int32_t id) {
    return id >= 0 && id < 64 && ((mask >> id) & 1u) != 0;
}

}  // namespace

int EndTimer2::StarsFor(int32_t levelId, int32_t points) {
    if (!progress::is_level_id(levelId) || points < 0) return 0;
    const StarThresholds& row = kStarThresholds[progress::level_in_season(levelId) - 1];
    if (points >= row.three) return 3;
    if (points > row.twoAbove) return 2;
    return 1;
}

void EndTimer2::first_frame() {
    LevelName = engine().active_scene_name();
    levelNumberID = engine().active_scene_index();
    kvx::Object* panel = KVX_REQUIRED(refs_, Popup_EndLab);
    if (!panel) return;
    panel->set_local_position(kPanelPosition);
    const int w = engine().screen_width;
    if (w >= 2800 && w <= 3000 && engine().screen_height == 1440)
        panel->set_local_scale(kvx::Vec3(kWideTabletScale));
}

void EndTimer2::trigger_enter(const kvx::TriggerContact& other) {
    if (other.tag != "Player" || exitReached_) return;
    exitReached_ = true;
    FinishRun();
}

void EndTimer2::FinishRun() {
    // 1-2. The timer stops; its points are the run's score.
    if (timer* clock = KVX_REQUIRED(refs_, script2)) clock->set_enabled(false);
    if (timer* clock = KVX_REQUIRED_STATIC(refs_, timer, Instance))
        score = clock->timePoints2;
    scorePointsCurrentLevel = timer::textTimePoints;
    // 3-7. Sound, and the level's controls go.
    PlaySoundEffect(&AndroidNativeSound::End_Level);
    KVX_SET_ACTIVE(refs_, finishTexture, false);
    KVX_SET_ACTIVE(refs_, jostickObj, false);
    level::message_class(engine(), "UltimateController", "StopMoveBecausePopup");
    level::message_class(engine(), "musicSwitcher", "StopVoices");
    level::message_class(engine(), "musicSwitcher", "StopMusic");
    KVX_SET_ACTIVE(refs_, onscreenGui, false);
    KVX_SET_ACTIVE(refs_, onscreenGuiMap, false);
    // 8-10. Currency.
    BankCurrency();
    // 11-13. The end panel.
    LevelNumberText();
    KVX_SET_ACTIVE(refs_, Popup_EndLab, true);
    if (GUI_Controller* hub = KVX_REQUIRED_STATIC(refs_, GUI_Controller, Instance))
        hub->ImInEndLevel();
    // 14-15. Points over all runs.
    kvx::Store* store = engine().services().store;
    sumPointsInt = progress::wrapping_add(score, store ? store->get_int(keys::SumPoints) : 0);
    sumPointsString = std::to_string(sumPointsInt);
    if (kvx::Text* t = KVX_REQUIRED(refs_, timeEndLab))
        t->text = scorePointsCurrentLevel;
    if (kvx::Text* t = KVX_REQUIRED(refs_, sumPoints)) t->text = sumPointsString;
    if (store) progress::add_to_counter(*store, keys::SumPoints, score);
    // 16-18. Stars, unlock, leaderboard (which reads the stored SumPoints).
    SetStars();
    UnlockNextLevel();
    if (kvx::Object* services = _GPautentication.get())
        engine().send_message(*services, "UpdateLeaderboardsEndLevel", {}, kvx::Receiver::Optional);
    // After every write above, which keep their order.
    RecordBestStars();
}

void EndTimer2::BankCurrency() {
    kvx::Store* store = engine().services().store;
    if (store) {
        progress::add_to_counter(*store, keys::SaveTotalScore, GUI_Controller::score);
        progress::add_to_counter(*store, keys::SaveTotalScoreMushrooms,
                                 GUI_Controller::scoreMushrooms);
    }
    int32_t earned = GUI_Controller::score;
    if (in_set(kFlowerLevels, levelNumberID)) {
        if (store)
            progress::add_to_counter(*store, keys::SaveTotalScoreFlowers,
                                     GUI_Controller::scoreFlowers);
        earned = GUI_Controller::scoreFlowers;
    } else if (in_set(kMushroomLevels, levelNumberID)) {
        earned = GUI_Controller::scoreMushrooms;
    }
    if (kvx::Text* t = KVX_REQUIRED(refs_, earnedCoinsText))
        t->text = "+" + std::to_string(earned);
}

// The level grid shows each level's best stars: kept only when this run beats them.
void EndTimer2::RecordBestStars() {
    kvx::Store* store = engine().services().store;
    const std::string key = keys::best_stars(levelNumberID);
    const int stars = StarsFor(levelNumberID, score);
    if (!store || key.empty() || stars <= 0) return;
    if (stars > store->get_int(key)) store->set_int(key, stars);
}

void EndTimer2::LevelNumberText() {
    const int32_t id = levelNumberID;
    int32_t shown;
    if (id <= 8)
        shown = id;
    else if (id <= 16)
        shown = id - 8;
    else if (id <= 24)
        shown = id - 16;
    else if (id <= 32)
        shown = id - 24;
    else
        return;
    levelNumberIDstring = std::to_string(shown);
    if (kvx::Text* t = KVX_REQUIRED(refs_, numberLvl)) t->text = levelNumberIDstring;
}

void EndTimer2::SetStars() {
    switch (StarsFor(levelNumberID, score)) {
        case 3:
            start_sequence(WaitBetweenStars1st());
            break;
        case 2:
            start_sequence(WaitBetweenStars2nd());
            break;
        case 1:
            start_sequence(WaitBetweenStars3rd());
            break;
        default:
            break;
    }
}

void EndTimer2::UnlockNextLevel() {
    // Only the 32 level scenes are in the unlock chain; any other name unlocks nothing.
    const std::optional<int> id = progress::scene_id_from_name(LevelName);
    if (!id) return;
    const std::optional<keys::LevelFlag> next = keys::written_on_finishing(*id);
    kvx::Store* store = engine().services().store;
    if (next && store) progress::set_flag(*store, *next);
}

void EndTimer2::UnPauseEndTimer() {
    engine().set_time_scale(1.0f);
}

// --- Stars: the first without a sound, each later one with a wink, a last wink with the shake's
// end ---------------------------------------------------------------------------------------------

// The stars in the order they come: left, middle, right.
void EndTimer2::ShowStar(int index) {
    if (index == 0)
        KVX_SET_ACTIVE(refs_, starLeft, true);
    else if (index == 1)
        KVX_SET_ACTIVE(refs_, starMiddle, true);
    else
        KVX_SET_ACTIVE(refs_, starRight, true);
}

void EndTimer2::Shake(bool on) {
    if (kvx::CameraShake* quake = KVX_REQUIRED(refs_, camQuake)) quake->set_enabled(on);
}

// The stars come one by one: the first after 0.4 s with the shake and no sound, each later one
// with a Wink 0.25 s apart, and one more Wink as the shake ends.
kvx::Sequence EndTimer2::RevealStars(int stars, std::string event) {
    co_await kvx::wait(0.4);
    ShowStar(0);
    Shake(true);
    for (int i = 1; i < stars; ++i) {
        co_await kvx::wait(0.25);
        PlaySoundEffect(&AndroidNativeSound::Wink);
        ShowStar(i);
    }
    co_await kvx::wait(0.25);
    PlaySoundEffect(&AndroidNativeSound::Wink);
    Shake(false);
    LogAnalyticsEvent(engine(), event);
}

kvx::Sequence EndTimer2::WaitBetweenStars1st() {
    return RevealStars(3, "game_finish3stars");
}
kvx::Sequence EndTimer2::WaitBetweenStars2nd() {
    return RevealStars(2, "game_finish2stars");
}
kvx::Sequence EndTimer2::WaitBetweenStars3rd() {
    return RevealStars(1, "game_finish1star");
}

const kvx::OperationTable* EndTimer2::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(EndTimer2, UnPauseEndTimer),
    };
    return &table;
}
