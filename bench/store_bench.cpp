// Store speed: committed writes on the SQLite backend (target: 10,000 a second or more) and reads
// from its mirror (target: under 100 ns), with the memory backend as the baseline.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"

namespace {

// A database in a fresh temp folder, removed afterwards.
class TempStore {
public:
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvx3-bench-XXXXXX");
        dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
        store_ = kvx::SqliteStore::open(dir_ + "/progress.db", log_);
    }
    ~TempStore() {
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    kvx::SqliteStore& store() { return *store_; }

private:
    std::string dir_;
    kvx::Log log_;
    std::unique_ptr<kvx::SqliteStore> store_;
};

// About as many keys as a player's store holds after a full game.
void fill(kvx::Store& store) {
    for (int i = 0; i < 200; ++i) store.set_int("Level" + std::to_string(i) + "_S01_score", i);
    store.set_int("SaveTotalScore", 1250);
}

template <typename S>
void set_int(benchmark::State& state, S& store) {
    fill(store);
    int32_t n = 0;
    for (auto _ : state) store.set_int("SaveTotalScore", ++n);  // a new value each time
    state.SetItemsProcessed(state.iterations());
}

template <typename S>
void get_int(benchmark::State& state, S& store) {
    fill(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.get_int("SaveTotalScore"));
    state.SetItemsProcessed(state.iterations());
}

void BM_SqliteSetInt(benchmark::State& state) {
    TempStore temp;
    if (!temp.store().persistent()) state.SkipWithError("no database");
    set_int(state, temp.store());
}

void BM_SqliteGetInt(benchmark::State& state) {
    TempStore temp;
    get_int(state, temp.store());
}

void BM_MemorySetInt(benchmark::State& state) {
    kvx::MemoryStore store;
    set_int(state, store);
}

void BM_MemoryGetInt(benchmark::State& state) {
    kvx::MemoryStore store;
    get_int(state, store);
}

// Wall time: a commit waits on write(), which CPU time does not count.
BENCHMARK(BM_SqliteSetInt)->UseRealTime();
BENCHMARK(BM_SqliteGetInt);
BENCHMARK(BM_MemorySetInt);
BENCHMARK(BM_MemoryGetInt);

}  // namespace

BENCHMARK_MAIN();
