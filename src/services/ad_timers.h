#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"
#include "progress/moment_text.h"

namespace kvx {
class Engine;
class Object;
}  // namespace kvx

// The two wall-clock timers of the rewarded videos. Both keep their start moment in the store, so
// they run on while the game is closed.

namespace ad_timers {
// The reward timers' clock reading; the system clock where no wall clock is wired.
progress::Moment now(kvx::Engine& engine);
// "{0:00}": at least two digits, the sign in front.
std::string two_digits(int64_t value);
}  // namespace ad_timers

// The 10-minute cooldown of the daily coin video, shown on its button.
class countdownTimerAds : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(countdownTimerAds)
    static constexpr int CooldownMinutes = 10;

    bool startCAds = false;
    progress::Moment EndOfTimeSavedAds{};
    progress::Ticks tsAds{};
    int32_t xMinutesAds = 0;
    int32_t xSecondsAds = 0;
    std::string livesTimerAds;
    std::string saveTranslatedButtonTxt;

    void created() override;
    void first_frame() override;
    void frame() override;
    const kvx::OperationTable* operations() const override;

    void StartCounter();
    void ReadCounter();
    void Button_WatchVideoGold();
};

// The 24-hour countdown that opens the daily-reward popup in the menu.
class countdownTimer24h : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(countdownTimer24h)
    static constexpr int CountdownMinutes = 1440;

    bool startC24h = false;
    progress::Moment EndOfTimeSaved24h{};
    progress::Ticks ts24h{};
    kvx::Ref<kvx::Object> _PopupMenu_DailyReward;

    void created() override;
    void frame() override;
    const kvx::OperationTable* operations() const override;

    void StartCounter24h();
    void ReadCounter24h();

private:
    kvx::RequiredRefs refs_;
};
