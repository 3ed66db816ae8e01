/*
 * Carries ad callbacks from the code that raises them to the handlers registered for their kind. A
 * subscription holds a weak reference to the hub and the id of its entry, so resetting it removes
 * that entry if the hub still exists. Posting only queues a closure; when the queue runs it,
 * delivery collects the matching entries and calls their handlers. The two name functions turn ad
 * units and callback kinds into fixed text.
 */
#include <algorithm>

#include "platform/core/main_thread_queue.h"
#include "platform/services/ads.h"

namespace kvx {

const char* ad_unit_name(AdUnit unit) {
    switch (unit) {
        case AdUnit::Banner:
            return "banner";
        case AdUnit::Interstitial:
            return "interstitial";
        case AdUnit::Rewarded:
            return "rewarded";
    }
    return "?";
}

// The return after the switch is reached only by a value that is no enumerator, such as a cast
// integer.
const char* ad_event_name(AdEvent event) {
    switch (event) {
        case AdEvent::InitSucceeded:
            return "init_succeeded";
        case AdEvent::InitFailed:
            return "init_failed";
        case AdEvent::BannerLoaded:
            return "banner_loaded";
        case AdEvent::BannerLoadFailed:
            return "banner_load_failed";
        case AdEvent::BannerClicked:
            return "banner_clicked";
        case AdEvent::BannerScreenPresented:
            return "banner_screen_presented";
        case AdEvent::BannerScreenDismissed:
            return "banner_screen_dismissed";
        case AdEvent::BannerLeftApplication:
            return "banner_left_application";
        case AdEvent::InterstitialReady:
            return "interstitial_ready";
        case AdEvent::InterstitialLoadFailed:
            return "interstitial_load_failed";
        case AdEvent::InterstitialShowSucceeded:
            return "interstitial_show_succeeded";
        case AdEvent::InterstitialShowFailed:
            return "interstitial_show_failed";
        case AdEvent::InterstitialClicked:
            return "interstitial_clicked";
        case AdEvent::InterstitialOpened:
            return "interstitial_opened";
        case AdEvent::InterstitialClosed:
            return "interstitial_closed";
        case AdEvent::RewardedOpened:
            return "rewarded_opened";
        case AdEvent::RewardedClosed:
            return "rewarded_closed";
        case AdEvent::RewardedAvailabilityChanged:
            return "rewarded_availability_changed";
        case AdEvent::RewardedStarted:
            return "rewarded_started";
        case AdEvent::RewardedEnded:
            return "rewarded_ended";
        case AdEvent::RewardedRewarded:
            return "rewarded_rewarded";
        case AdEvent::RewardedShowFailed:
            return "rewarded_show_failed";
        case AdEvent::RewardedClicked:
            return "rewarded_clicked";
    }
    return "?";
}

// The subscription held so far is ended first, or its handler would stay registered with nothing
// left to remove it. The source ends with no hub and id 0, so its destructor removes nothing. The
// self check keeps a move onto itself from unsubscribing.
AdSubscription& AdSubscription::operator=(AdSubscription&& other) noexcept {
    if (this != &other) {
        reset();
        hub_ = std::move(other.hub_);
        id_ = other.id_;
        other.hub_.reset();
        other.id_ = 0;
    }
    return *this;
}

// May be called repeatedly: after the first call the hub pointer is empty and lock() yields null.
void AdSubscription::reset() {
    if (auto hub = hub_.lock()) hub->unsubscribe(id_);
    hub_.reset();
    id_ = 0;
}

bool AdSubscription::active() const {
    auto hub = hub_.lock();
    return hub && hub->subscribed(id_);
}

// An empty handler gets an inactive subscription, since calling an empty std::function would throw
// at delivery. Ids only count up, so a stale id cannot remove a later entry.
AdSubscription AdCallbackHub::subscribe(AdEvent event, AdHandler handler) {
    if (!handler) return AdSubscription();
    const uint64_t id = next_id_++;
    entries_.push_back({id, event, std::make_shared<AdHandler>(std::move(handler))});
    return AdSubscription(weak_from_this(), id);
}

void AdCallbackHub::unsubscribe(uint64_t id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

bool AdCallbackHub::subscribed(uint64_t id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& e) { return e.id == id; });
}

size_t AdCallbackHub::handler_count(AdEvent event) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [event](const Entry& e) { return e.event == event; }));
}

void AdCallbackHub::post(MainThreadQueue& queue, AdCallback callback) {
    // The queue may outlive the service: a callback whose hub is gone is dropped.
    queue.post([hub = weak_from_this(), callback = std::move(callback)] {
        if (auto alive = hub.lock()) alive->deliver(callback);
    });
}

void AdCallbackHub::deliver(const AdCallback& callback) {
    // A handler may subscribe or unsubscribe others: run over a snapshot, skipping the dropped.
    std::vector<std::pair<uint64_t, std::shared_ptr<AdHandler>>> batch;
    // The shared pointer keeps a handler alive while it runs, even if it unsubscribes itself and
    // its entry is erased.
    for (const Entry& e : entries_)
        if (e.event == callback.event) batch.emplace_back(e.id, e.handler);
    // The id is looked up again just before the call: if handler 1 unsubscribes handler 2, 2 is
    // not called. A handler added meanwhile is not in the batch and first hears the next callback.
    for (auto& [id, handler] : batch)
        if (subscribed(id)) (*handler)(callback);
}

}  // namespace kvx
