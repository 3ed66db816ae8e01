// Reading a level file: the largest of the shipped levels, from text already in memory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "content/level_file.h"

namespace {

// Binary mode keeps the bytes as stored, so the text's size matches the file's. A path that does
// not open yields an empty string, not an error.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_ParseLargestLevel(benchmark::State& state) {
    const std::string text = read_text(std::string(KVX3_ASSETS_DIR) + "/levels/level8_s04.lvl");
    // One parse ahead of the timed loop, which never looks at its results: a failure here ends the
    // run with an error.
    if (!content::parse_level_file(text, "level8_s04.lvl")) {
        state.SkipWithError("level8_s04.lvl does not read");
        return;
    }
    for (auto _ : state) {
        content::LevelFileResult result = content::parse_level_file(text, "level8_s04.lvl");
        benchmark::DoNotOptimize(result);
    }
    // Total bytes over all passes, from which the library derives a rate: 1,000 passes over 50,000
    // bytes count as 50,000,000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseLargestLevel);

void BM_LoadLargestLevelFromDisk(benchmark::State& state) {
    const std::string path = std::string(KVX3_ASSETS_DIR) + "/levels/level8_s04.lvl";
    for (auto _ : state) {
        // Given the path, not the text, so getting at the file is timed too.
        content::LevelFileResult result = content::load_level_file(path);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_LoadLargestLevelFromDisk);

}  // namespace

BENCHMARK_MAIN();
