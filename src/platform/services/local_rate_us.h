#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/services/rate_us.h"
#include "platform/store/store.h"

namespace kvx {

class Device;

enum class RateUsAnswer { Rate, Later, Never };
std::optional<RateUsAnswer> parse_rate_us_answer(std::string_view word);  // "rate|later|never"

// The dialog's own keys in the store (ints).
namespace rate_us_keys {
inline constexpr std::string_view Shown = "RateUs_Shown";  // times the dialog appeared
inline constexpr std::string_view Later = "RateUs_Later";  // times the player said later
inline constexpr std::string_view Never = "RateUs_Never";  // 1: never ask again
inline constexpr std::string_view Rated = "RateUs_Rated";  // 1: the store page was opened
}  // namespace rate_us_keys

// The local "rate this game" dialog, held as state for the renderer: it appears when asked unless
// the player has rated the game or said never, and following its store link writes the game's
// key (`rated_key`, given by the game) as well as its own.
class LocalRateUsDialog : public RateUsDialog {
public:
    LocalRateUsDialog(Store& store, Device& device, Log& log, std::string store_link,
                      std::string rated_key);

    void show() override;
    bool showing() const { return showing_; }
    // The player's answer; false when the dialog is not up.
    bool answer(RateUsAnswer answer);

    const std::string& store_link() const { return store_link_; }

private:
    void add_one(std::string_view key);

    Store& store_;
    Device& device_;
    Log& log_;
    std::string store_link_;
    std::string rated_key_;
    bool showing_ = false;
};

}  // namespace kvx
