// Cost of the preferences store on a real file: a Set is one committed SQLite
// write (WAL, synchronous=NORMAL); a Get is a cache lookup.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchFolder.h"
#include "platform/prefs/SqlitePreferences.h"

namespace {

using Tolva::Glimmer::Bench::BenchFolder;
using Tolva::Platform::SqlitePreferences;

std::unique_ptr<SqlitePreferences> OpenIn(const BenchFolder& folder, benchmark::State& state) {
    auto opened = SqlitePreferences::Open(folder.pPath() + "/prefs.db");
    if (!opened) {
        state.SkipWithError(opened.ErrorMessage().c_str());
        return nullptr;
    }
    return std::move(opened).Value();
}

void BM_SetInt(benchmark::State& state) {
    BenchFolder folder;
    auto store = OpenIn(folder, state);
    if (!store) return;
    int value = 0;
    for (auto _ : state) store->SetInt("coins", ++value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt);

void BM_GetInt(benchmark::State& state) {
    BenchFolder folder;
    auto store = OpenIn(folder, state);
    if (!store) return;
    for (int i = 0; i < 1000; ++i) store->SetInt("level." + std::to_string(i) + ".stars", i % 4);
    const std::string key = "level.500.stars";
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt(key));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

void BM_SetString100(benchmark::State& state) {
    BenchFolder folder;
    auto store = OpenIn(folder, state);
    if (!store) return;
    std::string text(100, 'a');
    size_t i = 0;
    for (auto _ : state) {
        text[i++ % text.size()] ^= 1;  // a different value each time, as a real save would be
        store->SetString("profile.name", text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetString100);

}  // namespace
