// Any text read as a data file: never crashes, and a refusal is one line naming the file and,
// for a line's fault, the line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/data_file.h"

namespace {

using content::DataParam;
using content::DataType;

// Reads each input against a small set of line kinds whose parameters cover several data types,
// then aborts if the result breaks a rule. A refusal must carry a one-line error and no file,
// while an accepted file must keep to the limits declared here.
constexpr std::array<DataParam, 8> Params{{
    {"at", DataType::Vec2, true},
    {"spot", DataType::Vec3},
    {"tint", DataType::Colour},
    {"label", DataType::Text},
    {"count", DataType::Whole, false, {}, 1, 9},
    {"scale", DataType::Number},
    {"shown", DataType::YesNo},
    {"side", DataType::Choice, false, "left|right"},
}};
constexpr std::array<content::DataKind, 2> Kinds{{
    {"box", 1, 2, Params, "names"},
    {"end", 0, 0, {}, "words"},
}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The second form puts the input after a valid `box` start with its required `at`, so the
    // bytes reach the parameter rules sooner.
    for (const std::string& input : {std::string(text), "box a at=0,0 " + std::string(text)}) {
        const content::DataFileResult read = content::parse_data_file(input, "fuzz.dat", Kinds);
        if (!read) {
            if (read.error.rfind("fuzz.dat", 0) != 0) std::abort();
            if (read.error.find('\n') != std::string::npos) std::abort();
            if (read.file) std::abort();
            continue;
        }
        for (const content::DataLine& line : read.file->lines) {
            if (!line.has("at") && line.kind == "box") std::abort();
            // The fallback 1 is itself in range, so a line without `count` passes.
            const long long count = line.whole("count", 1);
            if (count < 1 || count > 9) std::abort();
        }
    }
    return 0;
}
