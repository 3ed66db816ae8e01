/*
 * Decides whether a request to show the rating dialog opens it, and turns the player's answer into
 * keys of the store. show() opens the dialog only when no stored key rules it out; answer() closes
 * it and writes the key that later show() calls look at, so a refusal or a rating lasts as long as
 * the store keeps it.
 */
#include "platform/services/local_rate_us.h"

#include "platform/services/device.h"

namespace kvx {

std::optional<RateUsAnswer> parse_rate_us_answer(std::string_view word) {
    if (word == "rate") return RateUsAnswer::Rate;
    if (word == "later") return RateUsAnswer::Later;
    if (word == "never") return RateUsAnswer::Never;
    return std::nullopt;
}

LocalRateUsDialog::LocalRateUsDialog(Store& store, Device& device, Log& log, std::string store_link,
                                     std::string rated_key)
    : store_(store),
      device_(device),
      log_(log),
      store_link_(std::move(store_link)),
      rated_key_(std::move(rated_key)) {}

void LocalRateUsDialog::show() {
    // Asking again while the dialog is up changes nothing, so one appearance is counted once in
    // Shown.
    if (showing_) return;
    // A player who rated (here or by the game's own record) or said never is not asked again.
    if (store_.has_key(rate_us_keys::Rated) || store_.has_key(rate_us_keys::Never) ||
        (!rated_key_.empty() && store_.has_key(rated_key_)))
        return;
    showing_ = true;
    add_one(rate_us_keys::Shown);
    log_.info("Rate-us dialog shown");
}

bool LocalRateUsDialog::answer(RateUsAnswer answer) {
    if (!showing_) return false;
    showing_ = false;
    switch (answer) {
        case RateUsAnswer::Rate:
            store_.set_int(rate_us_keys::Rated, 1);
            if (!rated_key_.empty()) store_.set_int(rated_key_, 1);
            log_.info("Rate-us dialog: rate");
            device_.open_link(store_link_);
            break;
        case RateUsAnswer::Later:
            // Later is only counted: no key that show() checks is set, so the next request opens
            // the dialog again.
            add_one(rate_us_keys::Later);
            log_.info("Rate-us dialog: later");
            break;
        case RateUsAnswer::Never:
            store_.set_int(rate_us_keys::Never, 1);
            log_.info("Rate-us dialog: never");
            break;
    }
    return true;
}

void LocalRateUsDialog::add_one(std::string_view key) {
    store_.set_int(key, store_.get_int(key) + 1);
}

}  // namespace kvx
