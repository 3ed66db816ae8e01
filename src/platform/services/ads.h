#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

class MainThreadQueue;

// The kinds of advertisement the mediation service can be initialised for.
enum class AdUnit { Banner, Interstitial, Rewarded };
const char* ad_unit_name(AdUnit unit);

enum class BannerSize { Standard };
enum class BannerPosition { Top, Bottom };

// Every callback the service can raise, grouped by ad kind.
enum class AdEvent {
    InitSucceeded,
    InitFailed,  // error

    BannerLoaded,
    BannerLoadFailed,  // error
    BannerClicked,
    BannerScreenPresented,
    BannerScreenDismissed,
    BannerLeftApplication,

    InterstitialReady,
    InterstitialLoadFailed,  // error
    InterstitialShowSucceeded,
    InterstitialShowFailed,  // error
    InterstitialClicked,
    InterstitialOpened,
    InterstitialClosed,

    RewardedOpened,
    RewardedClosed,
    RewardedAvailabilityChanged,  // available
    RewardedStarted,
    RewardedEnded,
    RewardedRewarded,    // placement
    RewardedShowFailed,  // error
    RewardedClicked,     // placement
};
inline constexpr int ad_event_count = static_cast<int>(AdEvent::RewardedClicked) + 1;
// A stable lower-case name ("rewarded_rewarded"), for logs and the scenario dump.
const char* ad_event_name(AdEvent event);

enum class AdErrorCode {
    None = 0,
    InvalidKey,
    NotInitialised,
    NoNetwork,
    NoFill,
    NotReady,
    AlreadyShowing,
    Playback,
};

struct AdError {
    AdErrorCode code = AdErrorCode::None;
    std::string message;
};

// One callback as delivered: the fields its kind carries are set, the others left empty.
struct AdCallback {
    AdEvent event = AdEvent::InitSucceeded;
    std::string placement;   // rewarded: the placement the video was shown for
    AdError error;           // the failure kinds
    bool available = false;  // RewardedAvailabilityChanged
};

using AdHandler = std::function<void(const AdCallback&)>;

class AdCallbackHub;

// A handler's registration; dropping it (or reset()) unsubscribes. Safe to outlive the service.
class [[nodiscard]] AdSubscription {
public:
    AdSubscription() = default;
    AdSubscription(std::weak_ptr<AdCallbackHub> hub, uint64_t id) : hub_(std::move(hub)), id_(id) {}
    AdSubscription(AdSubscription&& other) noexcept { *this = std::move(other); }
    AdSubscription& operator=(AdSubscription&& other) noexcept;
    AdSubscription(const AdSubscription&) = delete;
    AdSubscription& operator=(const AdSubscription&) = delete;
    ~AdSubscription() { reset(); }

    void reset();
    bool active() const;

private:
    std::weak_ptr<AdCallbackHub> hub_;
    uint64_t id_ = 0;
};

// The handlers of every callback kind. Callbacks are posted to the engine's main-thread queue and
// reach the handlers subscribed at the moment of delivery, in the order they were raised.
class AdCallbackHub : public std::enable_shared_from_this<AdCallbackHub> {
public:
    static std::shared_ptr<AdCallbackHub> create() {
        return std::shared_ptr<AdCallbackHub>(new AdCallbackHub());
    }

    AdSubscription subscribe(AdEvent event, AdHandler handler);
    void unsubscribe(uint64_t id);
    bool subscribed(uint64_t id) const;
    size_t handler_count(AdEvent event) const;

    // Queues the callback; it is delivered when the queue is next drained (the next frame).
    void post(MainThreadQueue& queue, AdCallback callback);
    // Calls the handlers now (what a posted callback does when its turn comes).
    void deliver(const AdCallback& callback);

private:
    AdCallbackHub() = default;

    struct Entry {
        uint64_t id;
        AdEvent event;
        std::shared_ptr<AdHandler> handler;
    };
    std::vector<Entry> entries_;
    uint64_t next_id_ = 1;
};

// The advertising mediation service as the game asks it. Every call returns at once; results come
// back as callbacks on the main thread. This base answers no to every question and does nothing;
// the local implementation is LocalAdService (local_ads.h).
class AdService {
public:
    virtual ~AdService() = default;

    // Initialisation: may be called more than once, each call adding its units.
    virtual void initialise(std::string_view app_key, const std::vector<AdUnit>& units,
                            bool test_mode = false) {
        (void)app_key, (void)units, (void)test_mode;
    }

    // Banner.
    virtual void load_banner(BannerSize size = BannerSize::Standard,
                             BannerPosition position = BannerPosition::Top) {
        (void)size, (void)position;
    }
    virtual void show_banner() {}
    virtual void hide_banner() {}
    virtual void destroy_banner() {}

    // Interstitial.
    virtual bool interstitial_ready() { return false; }
    virtual void load_interstitial() {}
    virtual void show_interstitial() {}
    // With a placement name ("SplashAd"); the plain form shows with no placement.
    virtual void show_interstitial(std::string_view placement) {
        (void)placement;
        show_interstitial();
    }

    // Rewarded video.
    virtual bool rewarded_available() { return false; }
    virtual void show_rewarded(std::string_view placement) { (void)placement; }

    // Privacy: the user's consent to personalised ads, and metadata such as "do_not_sell".
    virtual void set_consent(bool given) { (void)given; }
    virtual void set_metadata(std::string_view key, std::string_view value) {
        (void)key, (void)value;
    }

    // Diagnostics.
    virtual void validate_integration() {}
    virtual void set_adapters_debug(bool on) { (void)on; }

    // One handler per callback kind; keep the subscription for as long as the handler may run.
    virtual AdSubscription subscribe(AdEvent event, AdHandler handler) {
        (void)event, (void)handler;
        return AdSubscription();
    }
};

}  // namespace kvx
