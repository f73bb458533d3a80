// How many whole plays of a mid-game level glimmer-bot gets through per second on one core: the
// figure the tuning run's wall time follows from.
#include <benchmark/benchmark.h>

#include <string>

#include "BotPlay.h"
#include "platform/resources/Resources.h"

namespace {

using namespace Tolva;
using namespace Tolva::Glimmer;

void BM_BotPlaysMidGameLevel(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    const std::string file = std::string(GLIMMER_BENCH_LEVELS) + "/level_" + std::to_string(number) + ".json";
    const Platform::Result<std::string> text = Platform::ReadRegularFile(file, BoardData::MAX_FILE_BYTES);
    // SkipWithError does not leave the function, so the return keeps a failed result from being
    // used below.
    if (!text) {
        state.SkipWithError(text.ErrorMessage().c_str());
        return;
    }
    const Platform::Result<BoardData> level = ParseBoardDataText(text.Value(), file);
    if (!level) {
        state.SkipWithError(level.ErrorMessage().c_str());
        return;
    }
    // Each iteration plays the next seed, starting again from 1 whenever the library calls this
    // function, so runs with equal iteration counts play the same seeds.
    uint64_t seed = 1;
    int shots = 0;
    for (auto _ : state) {
        const Bot::TryResult r = Bot::PlayOnce(level.Value(), text.Value(), number, seed++, Bot::PolicySettings{});
        shots += r.shots;
        benchmark::DoNotOptimize(r.score);
    }
    // One item is one play, so the reported items per second are plays per second.
    state.SetItemsProcessed(state.iterations());
    // A plain average, not a rate: 90 shots over 3 plays gives 30.
    state.counters["shots_per_play"] = benchmark::Counter(static_cast<double>(shots) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BotPlaysMidGameLevel)->Arg(1250)->Arg(600)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
