// Any stored text read as a string list: never crashes, and what it reads writes back to a text
// that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "progress/base64.h"
#include "progress/string_list.h"

namespace {

void check(std::string_view text) {
    kvx::Log log;
    const std::vector<std::string> elements = progress::decode_string_list("fuzz", text, log);

    const progress::StringListElements again(elements.begin(), elements.end());
    const auto encoded = progress::encode_string_list("fuzz", again, log);
    if (!encoded) std::abort();  // whatever was read must be writable
    const size_t lines = log.lines().size();
    if (progress::decode_string_list("fuzz", *encoded, log) != elements) std::abort();
    if (log.lines().size() != lines) std::abort();  // and reads back cleanly
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(std::string_view(reinterpret_cast<const char*>(data), size));

    // Random text seldom holds a valid header: also read the input as a few length bytes under
    // a well-formed header, followed by the elements' text.
    if (size == 0) return 0;
    const size_t count = std::min<size_t>(data[0] % 8, size - 1);
    std::vector<uint8_t> header{3};
    header.insert(header.end(), data + 1, data + 1 + count);
    std::string text = progress::base64_encode(header) + "|";
    text.append(reinterpret_cast<const char*>(data + 1 + count), size - 1 - count);
    check(text);
    return 0;
}
