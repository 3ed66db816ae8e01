#pragma once

// The three privacy-policy documents the settings open. Set at build time
// (-DKVX3_PP_MAKER_URL="..." etc.); these are the defaults.
#ifndef KVX3_PP_MAKER_URL
#define KVX3_PP_MAKER_URL "https://kvx3.example.com/privacy-policy"
#endif
#ifndef KVX3_PP_ADS_URL
#define KVX3_PP_ADS_URL "https://ads-vendor.example.com/privacy-policy"
#endif
#ifndef KVX3_PP_ANALYTICS_URL
#define KVX3_PP_ANALYTICS_URL "https://analytics-vendor.example.com/privacy-policy"
#endif

namespace privacy_links {
inline constexpr const char* Maker = KVX3_PP_MAKER_URL;
inline constexpr const char* Ads = KVX3_PP_ADS_URL;
inline constexpr const char* Analytics = KVX3_PP_ANALYTICS_URL;
}  // namespace privacy_links
