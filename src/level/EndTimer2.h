#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "level/level_support.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"

namespace kvx {
class CameraShake;
class Object;
class Text;
}  // namespace kvx
class timer;

// The level's exit: when the player walks in, the run ends. The timer stops, the run's currency
// and points are banked, the end panel shows the figures, one to three stars are revealed, the
// next level is unlocked and the leaderboard is told.
class EndTimer2 : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(EndTimer2)

    // Stars by the level's place n (1 to 8) in its season: three from `three`, two above
    // `twoAbove`, one from 0 up to `twoAbove`, none below 0.
    struct StarThresholds {
        int32_t three;
        int32_t twoAbove;
    };
    static constexpr std::array<StarThresholds, 8> kStarThresholds{{
        {120, 60},
        {200, 100},
        {250, 100},
        {350, 200},
        {450, 200},
        {550, 200},
        {650, 200},
        {850, 400},
    }};
    // Level ids that bank flowers and show them (3, 11), and those that show mushrooms
    // (25, 26, 27, 32); every other id shows coins.
    static constexpr uint64_t kFlowerLevels = 0x808;
    static constexpr uint64_t kMushroomLevels =
        (uint64_t{1} << 25) | (uint64_t{1} << 26) | (uint64_t{1} << 27) | (uint64_t{1} << 32);

    // The number of stars the points earn on that level: 0 to 3 (0 off the level ids too).
    static int StarsFor(int32_t levelId, int32_t points);

    // --- State ----------------------------------------------------------------------------------
    int32_t score = 0;
    std::string scorePointsCurrentLevel;
    std::string LevelName;
    int32_t levelNumberID = 0;
    std::string levelNumberIDstring;
    int32_t sumPointsInt = 0;
    std::string sumPointsString;

    // --- Scene configuration --------------------------------------------------------------------
    kvx::Ref<timer> script2;
    kvx::Ref<kvx::Object> Popup_EndLab;
    kvx::Ref<kvx::Text> timeEndLab;
    kvx::Ref<kvx::Text> sumPoints;
    kvx::Ref<kvx::Text> earnedCoinsText;
    kvx::Ref<kvx::Text> numberLvl;
    kvx::Ref<kvx::Object> starLeft;
    kvx::Ref<kvx::Object> starMiddle;
    kvx::Ref<kvx::Object> starRight;
    kvx::Ref<kvx::CameraShake> camQuake;
    kvx::Ref<kvx::Object> finishTexture;
    kvx::Ref<kvx::Object> jostickObj;
    kvx::Ref<kvx::Object> onscreenGui;
    kvx::Ref<kvx::Object> onscreenGuiMap;
    kvx::Ref<kvx::Object> _GPautentication;  // may stay unset while there are no game services

    void first_frame() override;
    void trigger_enter(const kvx::TriggerContact& other) override;

    // For the end panel's buttons.
    void UnPauseEndTimer();

    // The steps of the finish, in their order.
    void LevelNumberText();
    void SetStars();
    void RecordBestStars();
    void UnlockNextLevel();
    kvx::Sequence WaitBetweenStars1st();
    kvx::Sequence WaitBetweenStars2nd();
    kvx::Sequence WaitBetweenStars3rd();
    kvx::Sequence RevealStars(int stars, std::string event);

    bool exit_reached() const { return exitReached_; }

    const kvx::OperationTable* operations() const override;

private:
    void FinishRun();
    void BankCurrency();
    void ShowStar(int index);
    void Shake(bool on);

    // The exit fires once per run. The player is stopped at the first entry, but a second
    // contact (another collider of the player, or being pushed back in) would otherwise bank the
    // run's currency and points a second time.
    bool exitReached_ = false;
    level::RequiredRefs refs_;
};
