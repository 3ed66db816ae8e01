#pragma once

#include <string>
#include <string_view>

// The ad service's application key is a build setting: the build passes KVX3_AD_APP_KEY; this
// default serves builds that do not.
#ifndef KVX3_AD_APP_KEY
#define KVX3_AD_APP_KEY "5f3c1a9e"
#endif

namespace kvx {

inline constexpr std::string_view build_ad_app_key = KVX3_AD_APP_KEY;

// Eight lower-case hexadecimal characters.
bool valid_ad_app_key(std::string_view key);
// The key as it may appear in a log line: every character but the last two starred out.
std::string mask_ad_app_key(std::string_view key);

}  // namespace kvx
