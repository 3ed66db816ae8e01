// The ad service's consent file: any text reads without a crash, and what reads back formats to a
// text that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/services/ad_consent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    kvx::AdConsentState state;
    std::string error;
    if (!kvx::parse_ad_consent(text, state, error)) return 0;
    kvx::AdConsentState again;
    if (!kvx::parse_ad_consent(kvx::format_ad_consent(state), again, error)) std::abort();
    if (again.consent != state.consent || again.metadata != state.metadata) std::abort();
    return 0;
}
