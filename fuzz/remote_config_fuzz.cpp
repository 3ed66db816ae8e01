// Any bytes read as the remote values file: never crashes, and what it reads writes back to a
// text that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/services/flat_json.h"

namespace {

void check(std::string_view text) {
    kvx::FlatBools values;
    std::string error;
    if (!kvx::parse_flat_bools(text, values, error)) {
        if (error.empty() || !values.empty()) std::abort();  // a refusal says why, keeps nothing
        return;
    }
    kvx::FlatBools again;
    if (!kvx::parse_flat_bools(kvx::write_flat_bools(values), again, error)) std::abort();
    if (again != values) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text);
    // Random bytes seldom open an object: also read them as the inside of one, and as a key.
    check("{" + std::string(text) + "}");
    std::string key_text = "{\"" + std::string(text) + "\":true}";
    check(key_text);
    return 0;
}
