#pragma once

#include <string>

#include "platform/core/log.h"

namespace kvx {

// The player's two collection switches of the analytics platform (events, crash reports), kept
// in a small JSON file of their own so they hold across runs. Both are on until switched off.
// A file that cannot be read turns both off: the player may have refused, and a refusal must
// not be lost to a damaged file.
class CollectionSettings {
public:
    static constexpr const char* file_name = "analytics_settings.json";

    // `path` empty: kept in memory only. `log` must outlive this.
    CollectionSettings(std::string path, Log& log);

    bool analytics() const { return analytics_; }
    bool crashes() const { return crashes_; }
    void set_analytics(bool on);
    void set_crashes(bool on);

private:
    void load();
    void save();

    std::string path_;
    Log& log_;
    bool analytics_ = true;
    bool crashes_ = true;
};

}  // namespace kvx
