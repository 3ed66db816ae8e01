/*
 * Simulates an ad service inside the game: banners, interstitials and rewarded videos are flags
 * and a countdown instead of real media. initialise() comes first, since refusal() turns down
 * loads and rewarded shows until then. A full-screen ad lives in panel_, one at a time: open_panel
 * fills it, update() runs its countdown, and the close, back and finish calls end it. Outcomes are
 * posted through hub_ with the main-thread queue. report_availability follows changes to the panel
 * and fill and runs on each update, posting only when the rewarded state differs from the last one
 * reported.
 */
#include "platform/services/local_ads.h"

#include <algorithm>

#include "platform/core/text_excerpt.h"
#include "platform/services/ad_app_key.h"

namespace kvx {

namespace {

std::string placement_note(std::string_view placement) {
    // An empty placement gives an empty note, so callers can append the result to a log line
    // without checking.
    return placement.empty() ? std::string() : " (placement " + text_excerpt(placement) + ")";
}

}  // namespace

const char* ad_panel_kind_name(AdPanelKind kind) {
    switch (kind) {
        case AdPanelKind::None:
            return "none";
        case AdPanelKind::Interstitial:
            return "interstitial";
        case AdPanelKind::Rewarded:
            return "rewarded";
    }
    // Reached only by a value outside the listed kinds. Callers build a std::string from the
    // result, so it must not be null.
    return "?";
}

// Matches whole words exactly; other input gives no value rather than a default outcome.
std::optional<AdOutcome> parse_ad_outcome(std::string_view word) {
    if (word == "rewarded") return AdOutcome::Completed;
    if (word == "closed") return AdOutcome::ClosedEarly;
    if (word == "failed") return AdOutcome::Failed;
    return std::nullopt;
}

LocalAdService::LocalAdService(MainThreadQueue& queue, Log& log, const Reachability& reachability,
                               LocalAdOptions options)
    : queue_(queue),
      log_(log),
      reachability_(reachability),
      options_(std::move(options)),
      consent_(options_.data_dir, log) {}

// Callbacks still queued are dropped with the hub.
LocalAdService::~LocalAdService() = default;

AdSubscription LocalAdService::subscribe(AdEvent event, AdHandler handler) {
    return hub_->subscribe(event, std::move(handler));
}

void LocalAdService::post(AdEvent event) {
    AdCallback callback;
    callback.event = event;
    hub_->post(queue_, std::move(callback));
}

void LocalAdService::post_error(AdEvent event, AdErrorCode code, std::string message) {
    AdCallback callback;
    callback.event = event;
    callback.error = AdError{code, std::move(message)};
    hub_->post(queue_, std::move(callback));
}

// The placement is copied into the callback, so it survives close_panel resetting panel_ straight
// afterwards.
void LocalAdService::post_placement(AdEvent event, const std::string& placement) {
    AdCallback callback;
    callback.event = event;
    callback.placement = placement;
    hub_->post(queue_, std::move(callback));
}

// --- Initialisation ----------------------------------------------------------------------------

void LocalAdService::initialise(std::string_view app_key, const std::vector<AdUnit>& units,
                                bool test_mode) {
    // Log lines show only this masked form of the key.
    const std::string masked = mask_ad_app_key(app_key);
    if (!valid_ad_app_key(app_key)) {
        log_.error("Ads: initialisation failed: the application key " + masked +
                   " is not 8 lower-case hexadecimal characters");
        post_error(AdEvent::InitFailed, AdErrorCode::InvalidKey, "invalid application key");
        return;
    }
    // A repeated call with the same key is allowed and can add units. A different key is refused
    // and leaves the running service as it was.
    if (initialised_ && app_key != app_key_) {
        log_.error("Ads: initialisation failed: already initialised with another application key");
        post_error(AdEvent::InitFailed, AdErrorCode::InvalidKey,
                   "already initialised with another application key");
        return;
    }
    initialised_ = true;
    app_key_ = std::string(app_key);
    // Test mode can be switched on by a later call but not off: on followed by off stays on.
    test_mode_ = test_mode_ || test_mode;
    std::string names;
    for (AdUnit unit : units) {
        // Units accumulate. Initialising with Interstitial and later with Rewarded leaves both
        // enabled.
        units_[index(unit)] = true;
        names += (names.empty() ? "" : ", ") + std::string(ad_unit_name(unit));
    }
    log_.info("Ads: initialised with application key " + masked + " for " +
              (names.empty() ? "no ad unit" : names) + (test_mode_ ? " (test mode)" : ""));
    post(AdEvent::InitSucceeded);
    // Comes after InitSucceeded, so the success is posted ahead of the first availability change.
    report_availability();
}

// Returns the first obstacle in a fixed order: unit, network, fill. Offline with fill off
// therefore reports NoNetwork. It does not look at the panel, so an interstitial can be loaded
// while another ad is showing.
AdErrorCode LocalAdService::refusal(AdUnit unit) const {
    // Banners need the service started but not a unit of their own: the game never names one.
    if (!initialised_ || (unit != AdUnit::Banner && !units_[index(unit)]))
        return AdErrorCode::NotInitialised;
    if (!reachability_.reachable()) return AdErrorCode::NoNetwork;
    if (!fill_[index(unit)]) return AdErrorCode::NoFill;
    return AdErrorCode::None;
}

// Only the NotInitialised and NoFill texts use the unit; for the other codes it is ignored. None
// gives an empty text.
std::string LocalAdService::refusal_text(AdErrorCode code, AdUnit unit) {
    switch (code) {
        case AdErrorCode::NotInitialised:
            return std::string("the ") + ad_unit_name(unit) + " unit is not initialised";
        case AdErrorCode::NoNetwork:
            return "no network";
        case AdErrorCode::NoFill:
            return std::string("no ") + ad_unit_name(unit) + " to show";
        case AdErrorCode::NotReady:
            return "no interstitial loaded";
        case AdErrorCode::AlreadyShowing:
            return "an advertisement is already showing";
        case AdErrorCode::Playback:
            return "the advertisement failed to play";
        case AdErrorCode::InvalidKey:
            return "invalid application key";
        case AdErrorCode::None:
            break;
    }
    return std::string();
}

// --- Banner ----------------------------------------------------------------------------------

void LocalAdService::load_banner(BannerSize size, BannerPosition position) {
    // Size and position are stored even if the load is then refused. A refusal leaves an already
    // loaded banner loaded and as visible as it was.
    banner_.size = size;
    banner_.position = position;
    if (AdErrorCode code = refusal(AdUnit::Banner); code != AdErrorCode::None) {
        post_error(AdEvent::BannerLoadFailed, code, refusal_text(code, AdUnit::Banner));
        return;
    }
    // A loaded banner shows at once, as mediation banners do.
    banner_.loaded = true;
    banner_.visible = true;
    post(AdEvent::BannerLoaded);
}

void LocalAdService::show_banner() {
    // Without a loaded banner the request is dropped, not remembered; a later load shows the
    // banner by itself.
    if (banner_.loaded) banner_.visible = true;
}

void LocalAdService::hide_banner() {
    // The banner stays loaded, so show_banner can bring it back without another load. After
    // destroy_banner a new load is needed.
    banner_.visible = false;
}

void LocalAdService::destroy_banner() {
    banner_.loaded = false;
    banner_.visible = false;
}

// --- Interstitial --------------------------------------------------------------------------

bool LocalAdService::interstitial_ready() {
    // Fill isn't checked because set_fill drops the cached interstitial when it goes off.
    return interstitial_loaded_ && panel_.kind == AdPanelKind::None && reachability_.reachable();
}

void LocalAdService::load_interstitial() {
    if (AdErrorCode code = refusal(AdUnit::Interstitial); code != AdErrorCode::None) {
        post_error(AdEvent::InterstitialLoadFailed, code, refusal_text(code, AdUnit::Interstitial));
        return;
    }
    // A flag, not a count: two loads before a show still allow only one show.
    interstitial_loaded_ = true;
    post(AdEvent::InterstitialReady);
}

void LocalAdService::show_interstitial() {
    show_interstitial(std::string_view());
}

void LocalAdService::show_interstitial(std::string_view placement) {
    AdErrorCode code = AdErrorCode::None;
    // The order picks the error: a second show during an ad reports AlreadyShowing even with
    // nothing loaded. A NoNetwork failure keeps the loaded interstitial, so it can be shown once
    // the network is back.
    if (panel_.kind != AdPanelKind::None)
        code = AdErrorCode::AlreadyShowing;
    else if (!interstitial_loaded_)
        code = AdErrorCode::NotReady;
    else if (!reachability_.reachable())
        code = AdErrorCode::NoNetwork;
    if (code != AdErrorCode::None) {
        post_error(AdEvent::InterstitialShowFailed, code, refusal_text(code, AdUnit::Interstitial));
        return;
    }
    interstitial_loaded_ = false;  // each loaded interstitial shows once
    open_panel(AdPanelKind::Interstitial, placement, options_.interstitial_close_after);
    post(AdEvent::InterstitialOpened);
    post(AdEvent::InterstitialShowSucceeded);
    // The open panel makes rewarded video unavailable, so this can post a change after the opening
    // events.
    report_availability();
}

// --- Rewarded video --------------------------------------------------------------------------

bool LocalAdService::rewarded_available() {
    return panel_.kind == AdPanelKind::None && refusal(AdUnit::Rewarded) == AdErrorCode::None;
}

void LocalAdService::show_rewarded(std::string_view placement) {
    // There is no separate load step for rewarded video: an enabled unit, a network, fill and no
    // open panel are enough.
    AdErrorCode code =
        panel_.kind != AdPanelKind::None ? AdErrorCode::AlreadyShowing : refusal(AdUnit::Rewarded);
    if (code != AdErrorCode::None) {
        post_error(AdEvent::RewardedShowFailed, code, refusal_text(code, AdUnit::Rewarded));
        return;
    }
    open_panel(AdPanelKind::Rewarded, placement, options_.rewarded_length);
    post(AdEvent::RewardedOpened);
    post(AdEvent::RewardedStarted);
    report_availability();
}

// Posts changes, not states. Opening a panel turns available into unavailable and posts once;
// updates while it stays open post nothing more.
void LocalAdService::report_availability() {
    // A game that never enabled the rewarded unit hears nothing about its availability.
    if (!units_[index(AdUnit::Rewarded)]) return;
    const bool now = rewarded_available();
    if (reported_available_ == now) return;
    reported_available_ = now;
    AdCallback callback;
    callback.event = AdEvent::RewardedAvailabilityChanged;
    callback.available = now;
    hub_->post(queue_, std::move(callback));
}

// --- The panel -------------------------------------------------------------------------------

void LocalAdService::open_panel(AdPanelKind kind, std::string_view placement, double countdown) {
    // Starting from a new panel clears `completed` and `confirming_close` from the previous ad.
    panel_ = AdPanel();
    panel_.kind = kind;
    panel_.placement = std::string(placement);
    // A negative countdown counts as zero. A rewarded video of zero length completes on the first
    // update with a positive time step.
    panel_.remaining = std::max(0.0, countdown);
    panel_.length = panel_.remaining;
    // Taken when the ad opens, so a consent change during the ad doesn't alter the panel on
    // screen.
    panel_.personalised = personalised();
    panel_.test_mode = test_mode_;
    log_.info(std::string("Ads: showing ") + ad_panel_kind_name(kind) + placement_note(placement));
}

// Shared ending for closes by the player and for finish(). It reads the placement and `completed`
// before panel_ is reset, so the reset must stay after the posts, and availability is worked out
// after that because an open panel counts as unavailable.
void LocalAdService::close_panel() {
    const AdPanelKind kind = panel_.kind;
    if (kind == AdPanelKind::Interstitial) post(AdEvent::InterstitialClosed);
    if (kind == AdPanelKind::Rewarded) {
        if (!panel_.completed)
            log_.info("Ads: rewarded video closed before its end, no reward" +
                      placement_note(panel_.placement));
        post_placement(AdEvent::RewardedClosed, panel_.placement);
    }
    panel_ = AdPanel();
    report_availability();
}

// Grants the reward but leaves the panel open; RewardedClosed follows when it is closed. Callers
// test `completed` first, and setting it here keeps the reward to one per video.
void LocalAdService::complete_rewarded() {
    panel_.completed = true;
    panel_.remaining = 0.0;
    panel_.confirming_close = false;  // nothing left to lose
    log_.info("Ads: rewarded video watched to the end" + placement_note(panel_.placement));
    post_placement(AdEvent::RewardedEnded, panel_.placement);
    post_placement(AdEvent::RewardedRewarded, panel_.placement);
}

// With 0.3 s left and a step of 0.5 s, the remaining time stops at 0 and a rewarded video
// completes in that same update. An interstitial only counts down; nothing here closes it.
void LocalAdService::update(double unscaled_delta_time) {
    // The video stands still while the player is asked whether to close it.
    if (panel_.kind != AdPanelKind::None && unscaled_delta_time > 0 && !panel_.confirming_close) {
        panel_.remaining = std::max(0.0, panel_.remaining - unscaled_delta_time);
        if (panel_.kind == AdPanelKind::Rewarded && !panel_.completed && panel_.remaining <= 0)
            complete_rewarded();
    }
    // Runs even with no panel or a zero time step, which is how a network loss or return is
    // noticed.
    report_availability();
}

// Closes at once without asking, so an unfinished rewarded video ends with no reward. tap_close is
// the variant that asks first.
bool LocalAdService::press_close() {
    if (panel_.kind == AdPanelKind::None || !panel_.closable()) return false;
    close_panel();
    return true;
}

bool LocalAdService::tap_close() {
    if (panel_.kind == AdPanelKind::None || !panel_.closable()) return false;
    // Losing a reward needs a confirmation, so this only raises the question, which also halts the
    // countdown in update(). The press counts as handled although the ad stays open.
    if (panel_.kind == AdPanelKind::Rewarded && !panel_.completed) {
        panel_.confirming_close = true;
        return true;
    }
    close_panel();
    return true;
}

// Returns whether a question was open, not whether the ad closed. Answering no clears the flag and
// the countdown continues from where it stopped.
bool LocalAdService::answer_close(bool close) {
    if (!panel_.confirming_close) return false;
    panel_.confirming_close = false;
    if (close) close_panel();
    return true;
}

bool LocalAdService::press_back() {
    // Back while the question is open means no. On an unfinished rewarded video that can be
    // closed, the first press asks and the second returns to the video.
    if (panel_.confirming_close) return answer_close(false);
    return tap_close();
}

// A full-screen ad takes the press ahead of the banner, so one press never counts for both.
void LocalAdService::press_ad() {
    switch (panel_.kind) {
        case AdPanelKind::Interstitial:
            post(AdEvent::InterstitialClicked);
            return;
        case AdPanelKind::Rewarded:
            post_placement(AdEvent::RewardedClicked, panel_.placement);
            return;
        case AdPanelKind::None:
            break;
    }
    if (!banner_.visible) return;
    // The advertiser's page would open over the game and the player come back from it.
    post(AdEvent::BannerClicked);
    post(AdEvent::BannerScreenPresented);
    post(AdEvent::BannerLeftApplication);
    post(AdEvent::BannerScreenDismissed);
}

// Ends the ad with a chosen outcome, without consulting closable() or asking for confirmation. The
// result only says whether an ad was showing.
bool LocalAdService::finish(AdOutcome outcome) {
    if (panel_.kind == AdPanelKind::None) {
        log_.warning("Ads: no advertisement is showing");
        return false;
    }
    if (outcome == AdOutcome::Failed) {
        const AdEvent event = panel_.kind == AdPanelKind::Interstitial
                                  ? AdEvent::InterstitialShowFailed
                                  : AdEvent::RewardedShowFailed;
        log_.info(std::string("Ads: ") + ad_panel_kind_name(panel_.kind) + " failed to play" +
                  placement_note(panel_.placement));
        // The unit passed here has no effect, since the Playback text doesn't use it; the same
        // call serves both kinds of ad.
        post_error(event, AdErrorCode::Playback,
                   refusal_text(AdErrorCode::Playback, AdUnit::Interstitial));
        // Resets the panel directly instead of calling close_panel, so a failure posts no closed
        // event. A failed interstitial was already used up when it was shown and must be loaded
        // again.
        panel_ = AdPanel();
        report_availability();
        return true;
    }
    // Completing a video early grants its reward before the closing event. If it had already
    // ended, the reward isn't posted again; an interstitial simply closes.
    if (outcome == AdOutcome::Completed && panel_.kind == AdPanelKind::Rewarded &&
        !panel_.completed)
        complete_rewarded();
    close_panel();
    return true;
}

// --- Settings ------------------------------------------------------------------------------

void LocalAdService::set_fill(AdUnit unit, bool on) {
    // Setting the current value again does nothing, so the log records only real changes.
    if (fill_[index(unit)] == on) return;
    fill_[index(unit)] = on;
    // The network has nothing to give: a cached interstitial goes with it.
    if (unit == AdUnit::Interstitial && !on) interstitial_loaded_ = false;
    log_.info(std::string("Ads: ") + ad_unit_name(unit) + " fill " + (on ? "on" : "off"));
    report_availability();
}

// --- Privacy ---------------------------------------------------------------------------------

void LocalAdService::set_consent(bool given) {
    consent_.set_consent(given);
    log_.info(std::string("Ads: consent to personalised ads ") + (given ? "given" : "refused"));
}

void LocalAdService::set_metadata(std::string_view key, std::string_view value) {
    // Logs only the entries that the consent store reports as accepted.
    if (consent_.set_metadata(key, value))
        log_.info("Ads: metadata " + text_excerpt(key) + " = " + text_excerpt(value));
}

std::string LocalAdService::metadata(std::string_view key) const {
    const auto& meta = consent_.state().metadata;
    auto it = meta.find(key);
    // A missing key and a stored empty value look the same to the caller.
    return it == meta.end() ? std::string() : it->second;
}

bool LocalAdService::personalised() const {
    // Comparing the optional with true makes "not asked" count as no, so personalised ads need an
    // explicit yes. A do_not_sell of "true" overrides that consent.
    return consent() == true && metadata("do_not_sell") != "true";
}

// --- Diagnostics -----------------------------------------------------------------------------

void LocalAdService::validate_integration() {
    if (!initialised_) {
        log_.warning("Ads: integration check: the service is not initialised");
        return;
    }
    std::string names;
    for (AdUnit unit : {AdUnit::Banner, AdUnit::Interstitial, AdUnit::Rewarded})
        if (units_[index(unit)])
            names += (names.empty() ? "" : ", ") + std::string(ad_unit_name(unit));
    // Kept as an optional so that the line can tell "not asked" from "refused".
    const std::optional<bool> given = consent();
    log_.info("Ads: integration check: application key " + mask_ad_app_key(app_key_) + ", units " +
              (names.empty() ? "none" : names) + ", consent " +
              (!given   ? "not asked"
               : *given ? "given"
                        : "refused") +
              ", consent file " +
              (consent_.persistent() ? consent_.path() : "none (kept in memory)") + ", test mode " +
              (test_mode_ ? "on" : "off"));
}

void LocalAdService::set_adapters_debug(bool on) {
    adapters_debug_ = on;
    log_.info(std::string("Ads: adapter debugging ") + (on ? "on" : "off"));
}

}  // namespace kvx
