#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/services/analytics_platform.h"
#include "platform/services/remote_config.h"
#include "services/analytics_event.h"

namespace kvx {
class Engine;
}

// Starts the analytics platform, holds the process-wide guard that every analytics event passes
// through, and turns the four fetched remote switches into stored flags. Every creation (each
// load of the scene carrying it) runs the whole start again: dependency check, defaults, a fetch.
class skyvane_init_bfr : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(skyvane_init_bfr)

    // True once the platform is usable; never set back to false during the run.
    static bool isSkyvaneInit;
    bool isSkyvaneInitialized = false;
    kvx::DependencyStatus dependencyStatus = kvx::DependencyStatus::UnavailableOther;

    static void reset_statics() { isSkyvaneInit = false; }

    void first_frame() override;
    const kvx::OperationTable* operations() const override;

    // Developer operations; nothing in the game calls them.
    void FetachData();
    void DisplayData();

private:
    void InitializeSkyvane();
    void FetchDataAsync();
    void FetchComplete(const kvx::FetchTaskResult& task);
    void Set_Remote_Config_Settings();
    void RC_MoreTime();
    void RC_UnlockAllLevels();
    void RC_Disable_Interstitial();
    void RC_NO_GPGS();

    kvx::AnalyticsPlatform* Platform() const;
};
