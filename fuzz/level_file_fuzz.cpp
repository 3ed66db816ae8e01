// Any text read as a level file: never crashes, and what it accepts is a level that can be
// built and finished.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/level_file.h"

namespace {

void check(std::string_view text) {
    const content::LevelFileResult result = content::parse_level_file(text, "fuzz.lvl");
    if (!result) {
        // One line naming the file.
        if (result.error.rfind("fuzz.lvl", 0) != 0) std::abort();
        if (result.error.find('\n') != std::string::npos) std::abort();
        return;
    }
    const content::LevelFile& level = *result.level;
    if (level.cells.size() != static_cast<size_t>(level.columns) * static_cast<size_t>(level.rows))
        std::abort();
    if (!level.is_floor(level.player_column, level.player_row)) std::abort();
    for (const content::PlacedItem& item : level.items) {
        if (!level.is_floor(item.column, item.row)) std::abort();
    }
    const content::PlacedItem& exit = level.exit();
    if (!content::floor_distance(level, level.player_column, level.player_row, exit.column,
                                 exit.row)) {
        std::abort();
    }
}

// Random bytes seldom get past the header: also try them as the grid and items of a level
// whose header is good.
constexpr std::string_view Header =
    "scene level2_s03\ntheme autumn\nstartPointsNumber 300\npointSlowerNumber 20\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text);
    check(std::string(Header) + "grid\n" + std::string(text));
    check(std::string(Header) + "grid\n#####\n#PSE#\n#.c.#\n#####\nend\n" + std::string(text));
    return 0;
}
