/*
 * Runs two countdowns against the wall clock: the cooldown on the daily video button and the
 * 24-hour wait for the reward popup. Each stores only its start moment and recomputes the end from
 * it, so a restart resumes the same countdown. created() picks up a stored start, frame() compares
 * the end with the current time, and expiry deletes the key. The cooldown then waits for another
 * StartCounter, while the 24-hour timer restarts itself.
 */
#include "services/ad_timers.h"

#include <chrono>
#include <cstdlib>
#include <optional>

#include "audio/AndroidNativeSound.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/operations.h"
#include "platform/services/wall_clock.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "progress/progress_keys.h"
#include "shell/GUI_Controller.h"

namespace ad_timers {

progress::Moment now(kvx::Engine& engine) {
    if (const kvx::WallClock* clock = engine.services().wall_clock)
        return progress::to_moment(clock->now());
    return progress::to_moment(std::chrono::system_clock::now());
}

std::string two_digits(int64_t value) {
    // The sign is set aside before padding, so that the zero lands between sign and digit: 7 gives
    // "07", -5 gives "-05" and 125 stays "125".
    const int64_t magnitude = std::llabs(value);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return value < 0 ? "-" + digits : digits;
}

}  // namespace ad_timers

namespace {

// The stored start moment of a timer. A value that does not parse is deleted: left in place it
// would keep the key "present" while no timer ever runs to remove it, and the daily video would
// be refused for good.
std::optional<progress::Moment> read_start(kvx::Engine& engine, std::string_view key) {
    kvx::Store* store = engine.services().store;
    if (!store || !store->has_key(key)) return std::nullopt;
    std::optional<progress::Moment> start = progress::read_moment(*store, key, engine.log());
    if (!start) store->delete_key(key);
    return start;
}

// Without a store nothing is written; the countdown then lives only in the object's members.
void write_start(kvx::Engine& engine, std::string_view key, progress::Moment moment) {
    if (kvx::Store* store = engine.services().store) progress::write_moment(*store, key, moment);
}

void delete_key(kvx::Engine& engine, std::string_view key) {
    if (kvx::Store* store = engine.services().store) store->delete_key(key);
}

constexpr progress::Ticks minutes(int n) {
    return std::chrono::duration_cast<progress::Ticks>(std::chrono::minutes(n));
}

}  // namespace

// --- countdownTimerAds -------------------------------------------------------------------------

void countdownTimerAds::created() {
    ReadCounter();
}

void countdownTimerAds::first_frame() {
    // The hub took the label on its own first frame, which runs before this one.
    if (GUI_Controller* hub = GUI_Controller::Instance.get()) {
        livesTimerAds = hub->TimerAdsString;
        // Kept apart from livesTimerAds, which frame() overwrites with the remaining time, so that
        // the label can be put back when the cooldown ends.
        saveTranslatedButtonTxt = hub->TimerAdsString;
    }
}

// Calling this during a cooldown replaces the stored start and begins the full ten minutes again.
void countdownTimerAds::StartCounter() {
    const progress::Moment start = ad_timers::now(engine());
    write_start(engine(), keys::AdsTimer, start);
    EndOfTimeSavedAds = start + minutes(CooldownMinutes);
    startCAds = true;
}

void countdownTimerAds::ReadCounter() {
    const std::optional<progress::Moment> start = read_start(engine(), keys::AdsTimer);
    if (!start) return;
    // May already lie in the past after a long break; the next frame() then ends the cooldown in
    // the ordinary way.
    EndOfTimeSavedAds = *start + minutes(CooldownMinutes);
    startCAds = true;
    if (GUI_Controller* hub = GUI_Controller::Instance.get()) hub->ColorFadeVideoAdGold();
}

void countdownTimerAds::frame() {
    if (!startCAds) return;
    tsAds = EndOfTimeSavedAds - ad_timers::now(engine());
    // The minutes and seconds parts of the remaining time (truncated, negative once it is over).
    const int64_t whole_seconds = std::chrono::duration_cast<std::chrono::seconds>(tsAds).count();
    // With 545 seconds left this gives 9 and 5, shown as "09:05".
    xMinutesAds = static_cast<int32_t>((whole_seconds / 60) % 60);
    xSecondsAds = static_cast<int32_t>(whole_seconds % 60);
    livesTimerAds = ad_timers::two_digits(xMinutesAds) + ":" + ad_timers::two_digits(xSecondsAds);
    GUI_Controller* hub = GUI_Controller::Instance.get();
    if (hub) hub->TimerAdsText();
    // Both parts come from whole seconds, so the cooldown ends as soon as less than one second
    // remains.
    if (xMinutesAds > 0 || xSecondsAds > 0) return;

    startCAds = false;
    // The saved label goes back before the hub's text call below, which would otherwise run while
    // the countdown text is still in place.
    livesTimerAds = saveTranslatedButtonTxt;
    if (hub) {
        hub->RestoreVideoAdGold();
        hub->TimerAdsText();
    }
    delete_key(engine(), keys::AdsTimer);
}

// Refuses with a sound while the cooldown runs. Asking for the video does not start the cooldown;
// that takes a separate call to StartCounter.
void countdownTimerAds::Button_WatchVideoGold() {
    if (startCAds) {
        PlaySoundEffect(&AndroidNativeSound::Access_Denied);
        return;
    }
    if (GUI_Controller* hub = GUI_Controller::Instance.get()) hub->Show_Rewarded_Video_Daily();
}

const kvx::OperationTable* countdownTimerAds::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(countdownTimerAds, StartCounter),
        KVX_OP(countdownTimerAds, ReadCounter),
        KVX_OP(countdownTimerAds, Button_WatchVideoGold),
    };
    return &table;
}

// --- countdownTimer24h -------------------------------------------------------------------------

void countdownTimer24h::created() {
    // Reading comes first because it deletes a start value that does not parse, which lets the
    // second call begin a fresh countdown. In the opposite order the bad key would make
    // StartCounter24h return early, and its deletion afterwards would leave no timer running.
    ReadCounter24h();
    StartCounter24h();
}

void countdownTimer24h::ReadCounter24h() {
    const std::optional<progress::Moment> start = read_start(engine(), keys::_24hTimer);
    if (!start) return;
    EndOfTimeSaved24h = *start + minutes(CountdownMinutes);
    startC24h = true;
}

void countdownTimer24h::StartCounter24h() {
    kvx::Store* store = engine().services().store;
    // A stored start is left alone, so repeated calls cannot postpone the popup.
    if (store && store->has_key(keys::_24hTimer)) return;
    const progress::Moment start = ad_timers::now(engine());
    write_start(engine(), keys::_24hTimer, start);
    EndOfTimeSaved24h = start + minutes(CountdownMinutes);
    startC24h = true;
}

void countdownTimer24h::frame() {
    if (!startC24h) return;
    ts24h = EndOfTimeSaved24h - ad_timers::now(engine());
    // After three days away the end is long past, yet the popup is opened once, not three times,
    // since the next countdown starts from the current time.
    if (ts24h > progress::Ticks::zero()) return;
    startC24h = false;
    KVX_SET_ACTIVE(refs_, _PopupMenu_DailyReward, true);
    // Must precede StartCounter24h, which returns early while the key exists and would leave the
    // timer stopped.
    delete_key(engine(), keys::_24hTimer);
    StartCounter24h();  // the next 24 hours count from now, not from the old end
}

const kvx::OperationTable* countdownTimer24h::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(countdownTimer24h, StartCounter24h),
        KVX_OP(countdownTimer24h, ReadCounter24h),
    };
    return &table;
}
