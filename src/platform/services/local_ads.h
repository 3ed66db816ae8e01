#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/services/ad_consent.h"
#include "platform/services/ads.h"
#include "platform/services/reachability.h"

namespace kvx {

struct LocalAdOptions {
    std::string data_dir;  // where the consent file lives; ":memory:" or empty keeps nothing
    double interstitial_close_after = 5.0;  // seconds before the close button appears
    double rewarded_length = 15.0;          // seconds of video before the reward
};

enum class AdPanelKind { None, Interstitial, Rewarded };
const char* ad_panel_kind_name(AdPanelKind kind);  // "none", "interstitial", "rewarded"

// The service's own full-screen advertisement while one is up. The renderer draws it from this.
struct AdPanel {
    AdPanelKind kind = AdPanelKind::None;
    std::string placement;
    double remaining = 0.0;     // seconds left of the countdown (real time, not game time)
    bool completed = false;     // rewarded: watched to the end, reward granted
    bool personalised = false;  // consent given and sale of data not refused
    bool test_mode = false;
    double length = 0.0;        // the whole countdown, for the progress bar
    // Rewarded: the player asked to close before the end and has not answered yet.
    bool confirming_close = false;

    // The close button: an interstitial after its countdown; a rewarded video at any time
    // (closing before the end forfeits the reward).
    bool closable() const {
        return kind == AdPanelKind::Rewarded ||
               (kind == AdPanelKind::Interstitial && remaining <= 0);
    }
};

struct BannerState {
    bool loaded = false;
    bool visible = false;
    BannerSize size = BannerSize::Standard;
    BannerPosition position = BannerPosition::Top;
};

// How the runner ends the advertisement on screen.
enum class AdOutcome { Completed, ClosedEarly, Failed };
std::optional<AdOutcome> parse_ad_outcome(std::string_view word);  // "rewarded|closed|failed"

// The local ad service: fills from a setting per ad kind while the device is reachable, shows its
// own panel with a countdown, and keeps the user's consent and metadata in a small file of the data
// folder. Main thread only; callbacks go through the engine's main-thread queue, so a handler
// runs at the start of the frame after the call that raised it.
class LocalAdService : public AdService {
public:
    LocalAdService(MainThreadQueue& queue, Log& log, const Reachability& reachability,
                   LocalAdOptions options = {});
    ~LocalAdService() override;

    // --- AdService ----------------------------------------------------------------------------
    void initialise(std::string_view app_key, const std::vector<AdUnit>& units,
                    bool test_mode = false) override;

    void load_banner(BannerSize size = BannerSize::Standard,
                     BannerPosition position = BannerPosition::Top) override;
    void show_banner() override;
    void hide_banner() override;
    void destroy_banner() override;

    bool interstitial_ready() override;
    void load_interstitial() override;
    void show_interstitial() override;
    void show_interstitial(std::string_view placement) override;

    bool rewarded_available() override;
    void show_rewarded(std::string_view placement) override;

    void set_consent(bool given) override;
    void set_metadata(std::string_view key, std::string_view value) override;

    void validate_integration() override;
    void set_adapters_debug(bool on) override;

    AdSubscription subscribe(AdEvent event, AdHandler handler) override;

    // --- Settings (scenario runner, developer overlay) ---------------------------------------
    // Whether the network has an ad of this kind to give. On for every kind at start.
    void set_fill(AdUnit unit, bool on);
    bool fill(AdUnit unit) const { return fill_[index(unit)]; }

    // --- The frame ----------------------------------------------------------------------------
    // Runs the panel's countdown by the frame's real (unscaled) length and reports changes of
    // rewarded availability. Call once per frame.
    void update(double unscaled_delta_time);

    // --- The panel ----------------------------------------------------------------------------
    AdPanelKind showing() const { return panel_.kind; }
    const AdPanel& panel() const { return panel_; }
    // Closes the panel now: false while it is not closable (interstitial countdown, no panel).
    bool press_close();
    // The close button as the player taps it: an unfinished rewarded video asks first
    // (confirming_close) and goes on meanwhile; anything else closable closes. False when the
    // button is not there.
    bool tap_close();
    // The answer to "close the video?": yes closes it without the reward, no lets it go on.
    bool answer_close(bool close);
    // The back key while an advertisement shows: nothing until it is closable; then as the
    // close button, or "no" while the question is up. False when nothing happened.
    bool press_back();
    // The player taps the advertisement (the panel, or the banner when no panel is up).
    void press_ad();
    // Ends the panel as the runner says: Completed (a rewarded video is rewarded, then closed; an
    // interstitial closes), ClosedEarly (closed, no reward), Failed (show failed). False with a
    // warning when no panel is up.
    bool finish(AdOutcome outcome);

    // --- State ------------------------------------------------------------------------------
    bool initialised() const { return initialised_; }
    bool initialised(AdUnit unit) const { return units_[index(unit)]; }
    bool test_mode() const { return test_mode_; }
    const BannerState& banner() const { return banner_; }
    std::optional<bool> consent() const { return consent_.state().consent; }
    std::string metadata(std::string_view key) const;
    // Personalised ads: consent given and "do_not_sell" not "true".
    bool personalised() const;
    bool adapters_debug() const { return adapters_debug_; }
    const std::string& consent_path() const { return consent_.path(); }

private:
    static size_t index(AdUnit unit) { return static_cast<size_t>(unit); }
    void post(AdEvent event);
    void post_error(AdEvent event, AdErrorCode code, std::string message);
    void post_placement(AdEvent event, const std::string& placement);
    // Why an ad of this kind cannot be had now, or AdErrorCode::None.
    AdErrorCode refusal(AdUnit unit) const;
    static std::string refusal_text(AdErrorCode code, AdUnit unit);
    void open_panel(AdPanelKind kind, std::string_view placement, double countdown);
    void close_panel();  // with the closed callback of its kind
    void complete_rewarded();
    void report_availability();

    MainThreadQueue& queue_;
    Log& log_;
    const Reachability& reachability_;
    LocalAdOptions options_;
    std::shared_ptr<AdCallbackHub> hub_ = AdCallbackHub::create();
    AdConsentFile consent_;

    bool initialised_ = false;
    std::string app_key_;
    std::array<bool, 3> units_{};
    std::array<bool, 3> fill_{true, true, true};
    bool test_mode_ = false;
    bool adapters_debug_ = false;

    BannerState banner_;
    bool interstitial_loaded_ = false;
    std::optional<bool> reported_available_;
    AdPanel panel_;
};

}  // namespace kvx
