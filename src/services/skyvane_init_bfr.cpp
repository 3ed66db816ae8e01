/*
 * Brings up the analytics platform and copies remote switches into the store. first_frame() asks
 * for a dependency check; a good answer leads to InitializeSkyvane, which sets defaults, opens the
 * guard used by LogAnalyticsEvent and starts a fetch. When the fetch reports back, FetchComplete
 * activates the values and the RC_ methods write them as flags. Both answers arrive through
 * callbacks that hold a reference to this object and do nothing if it is gone.
 */
#include "services/skyvane_init_bfr.h"

#include <chrono>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/operations.h"
#include "platform/services/analytics.h"
#include "platform/services/flat_json.h"
#include "platform/services/service_time.h"
#include "platform/store/store.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"

// Static, so it outlives the object that set it: events go on being sent after a scene change, and
// none are sent before InitializeSkyvane has run.
bool skyvane_init_bfr::isSkyvaneInit = false;

namespace {

constexpr const char* kMoreTime = "rconf_moretime";
constexpr const char* kUnlockAll = "rconf_unlockall";
constexpr const char* kNoInterstitial = "rconf_nointerstitial_global";
constexpr const char* kNoGpgs = "rconf_no_gpgs";

// A switch that stores its flag when on and removes it when off.
void apply_switch(kvx::Store* store, bool on, const keys::Flag& flag) {
    if (!store) return;
    if (on)
        progress::set_flag(*store, flag);
    else
        progress::clear_flag(*store, flag.key);
}

}  // namespace

void LogAnalyticsEvent(kvx::Engine& engine, std::string_view name) {
    if (!skyvane_init_bfr::isSkyvaneInit) return;
    if (auto* sink = engine.services().analytics) sink->log_event(name);
}

// Null when this object is detached or no platform is wired, so callers that can run at such a
// time test the result.
kvx::AnalyticsPlatform* skyvane_init_bfr::Platform() const {
    return attached() ? engine().services().analytics_platform : nullptr;
}

void skyvane_init_bfr::first_frame() {
    kvx::AnalyticsPlatform* platform = Platform();
    if (!platform) {
        // No check has run on this path, so the message shows whatever status the member already
        // held.
        log().error(std::string("Could not resolve all Skyvane dependencies: ") +
                    kvx::dependency_status_name(dependencyStatus));
        return;
    }
    // The answer comes in a later frame; this object may be gone by then.
    const kvx::Ref<skyvane_init_bfr> self = engine().ref(*this);
    platform->check_dependencies([self](kvx::DependencyStatus status) {
        skyvane_init_bfr* me = self.get();
        if (!me) return;
        me->dependencyStatus = status;
        if (status == kvx::DependencyStatus::Available)
            me->InitializeSkyvane();
        else
            me->log().error(std::string("Could not resolve all Skyvane dependencies: ") +
                            kvx::dependency_status_name(status));
    });
}

void skyvane_init_bfr::InitializeSkyvane() {
    kvx::AnalyticsPlatform* platform = Platform();
    if (!platform) return;
    // The defaults go in before the fetch starts, so each switch has a defined value, off, until
    // fetched values are activated.
    platform->remote_config().set_defaults(kvx::FlatBools{
        {kMoreTime, false}, {kUnlockAll, false}, {kNoInterstitial, false}, {kNoGpgs, false}});
    isSkyvaneInitialized = true;
    isSkyvaneInit = true;
    FetchDataAsync();
}

// Lets a bound operation repeat the fetch, which applies the switches again if it succeeds.
void skyvane_init_bfr::FetachData() {
    FetchDataAsync();
}

void skyvane_init_bfr::FetchDataAsync() {
    kvx::AnalyticsPlatform* platform = Platform();
    if (!platform) return;
    const kvx::Ref<skyvane_init_bfr> self = engine().ref(*this);
    platform->remote_config().fetch(std::chrono::seconds(0),
                                    [self](const kvx::FetchTaskResult& task) {
                                        if (skyvane_init_bfr* me = self.get())
                                            me->FetchComplete(task);
                                    });
}

void skyvane_init_bfr::FetchComplete(const kvx::FetchTaskResult& task) {
    // The task's own outcome is only logged. What happens next depends on the configuration's last
    // fetch status, so this branch does not return.
    if (task.cancelled())
        log().info("Fetch canceled.");
    else if (task.faulted())
        log().info("Fetch encountered an error.");

    kvx::AnalyticsPlatform* platform = Platform();
    if (!platform) return;
    kvx::RemoteConfig& config = platform->remote_config();
    const kvx::FetchInfo& info = config.info();
    switch (info.last_fetch_status) {
        case kvx::LastFetchStatus::Pending:
            log().info("Latest Fetch call still pending.");
            return;
        case kvx::LastFetchStatus::Failure:
            // Other failure reasons end here without a log line. In each failure case the stored
            // flags stay as the last successful fetch left them.
            if (info.last_failure_reason == kvx::FetchFailureReason::Throttled)
                log().info("Fetch throttled until " + kvx::iso8601_utc(info.throttled_until));
            else if (info.last_failure_reason == kvx::FetchFailureReason::Error)
                log().info("Fetch failed for unknown reason");
            return;
        case kvx::LastFetchStatus::Success: {
            // Read before the switches run: they only write the store.
            const std::string fetched_at = kvx::iso8601_utc(info.last_fetch_time);
            // Activation has to come before the switches are applied, because they read the active
            // values through get_bool.
            config.activate_fetched();
            Set_Remote_Config_Settings();
            log().info("Remote data loaded and ready (last fetch time " + fetched_at + ").");
            return;
        }
    }
}

// The four methods use Platform() without testing it, so a caller must first have made sure it is
// not null, as FetchComplete does.
void skyvane_init_bfr::Set_Remote_Config_Settings() {
    RC_MoreTime();
    RC_UnlockAllLevels();
    RC_Disable_Interstitial();
    RC_NO_GPGS();
}

// A fetched true stores the flag, and a later fetched false removes it again, so the store follows
// the latest activated value.
void skyvane_init_bfr::RC_MoreTime() {
    apply_switch(engine().services().store, Platform()->remote_config().get_bool(kMoreTime),
                 keys::RCONF_MORETIMEx2);
}

void skyvane_init_bfr::RC_UnlockAllLevels() {
    // Only ever unlocks: switching it off later locks nothing again.
    kvx::Store* store = engine().services().store;
    if (!store || !Platform()->remote_config().get_bool(kUnlockAll)) return;
    // Writes one flag per level, so the unlock persists in the store without the remote value
    // being read again.
    for (const keys::LevelFlag& flag : keys::all_level_unlocks()) progress::set_flag(*store, flag);
}

void skyvane_init_bfr::RC_Disable_Interstitial() {
    apply_switch(engine().services().store, Platform()->remote_config().get_bool(kNoInterstitial),
                 keys::RCONF_NOINTERSTITIAL_ADS);
}

void skyvane_init_bfr::RC_NO_GPGS() {
    apply_switch(engine().services().store, Platform()->remote_config().get_bool(kNoGpgs),
                 keys::RCONF_NO_GPGS);
}

// Reports the more-time switch alone, and prints False when there is no platform to ask.
void skyvane_init_bfr::DisplayData() {
    kvx::AnalyticsPlatform* platform = Platform();
    const bool more_time = platform && platform->remote_config().get_bool(kMoreTime);
    log().info("Current Data:");
    log().info(std::string("config_test_bool: ") + (more_time ? "True" : "False"));
}

const kvx::OperationTable* skyvane_init_bfr::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(skyvane_init_bfr, FetachData),
        KVX_OP(skyvane_init_bfr, DisplayData),
    };
    return &table;
}
