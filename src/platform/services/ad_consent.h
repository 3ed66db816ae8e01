#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/log.h"

namespace kvx {

// What the user told the ad service: consent to personalised ads (absent until asked) and
// metadata pairs such as "do_not_sell" = "true".
struct AdConsentState {
    std::optional<bool> consent;
    std::map<std::string, std::string, std::less<>> metadata;

    bool operator==(const AdConsentState&) const = default;
};

// Limits on what is kept: the file stays small and a runaway caller cannot grow it.
inline constexpr size_t ad_metadata_key_max = 64;
inline constexpr size_t ad_metadata_value_max = 256;
inline constexpr size_t ad_metadata_entries_max = 32;
inline constexpr size_t ad_consent_file_max = 64 * 1024;

// The file's JSON: {"consent":true,"metadata":{"do_not_sell":"false"}}; "consent" is left out
// while never given.
std::string format_ad_consent(const AdConsentState& state);
// Strict reading of that form (unknown members are skipped). False with a one-line reason.
bool parse_ad_consent(std::string_view text, AdConsentState& out, std::string& error);

// The service's own small file in the data folder, rewritten whole (through a temporary file and
// a rename) at every change. ":memory:" or an empty folder keeps the state for the run only. A
// file that cannot be read is moved aside with an error line, and the service starts as never
// asked.
class AdConsentFile {
public:
    static constexpr std::string_view file_name = "ads_consent.json";

    AdConsentFile(const std::string& data_dir, Log& log);

    const AdConsentState& state() const { return state_; }
    bool persistent() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    void set_consent(bool given);
    // False (with a warning) when the key or value is out of bounds.
    bool set_metadata(std::string_view key, std::string_view value);

private:
    void load();
    void save();

    Log& log_;
    std::string path_;
    AdConsentState state_;
};

}  // namespace kvx
