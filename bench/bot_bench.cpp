// How many whole plays of a mid-game level glimmer-bot gets through per second on one core: the
// figure the tuning run's wall time follows from. plays_per_cpu_s counts the process's CPU time,
// plays_per_wall_s the clock on the wall (the difference is what the plays wait for: the disk).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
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
    if (!text) {
        state.SkipWithError(text.ErrorMessage().c_str());
        return;
    }
    const Platform::Result<BoardData> level = ParseBoardDataText(text.Value(), file);
    if (!level) {
        state.SkipWithError(level.ErrorMessage().c_str());
        return;
    }
    uint64_t seed = 1;
    int shots = 0;
    const std::clock_t cpuStart = std::clock();
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const Bot::TryResult r = Bot::PlayOnce(level.Value(), text.Value(), number, seed++, Bot::PolicySettings{});
        shots += r.shots;
        benchmark::DoNotOptimize(r.score);
    }
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double plays = static_cast<double>(state.iterations());
    state.counters["plays_per_cpu_s"] = benchmark::Counter(cpu > 0 ? plays / cpu : 0);
    state.counters["plays_per_wall_s"] = benchmark::Counter(wall > 0 ? plays / wall : 0);
    state.SetItemsProcessed(state.iterations());
    state.counters["shots_per_play"] = benchmark::Counter(static_cast<double>(shots) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BotPlaysMidGameLevel)->Arg(1250)->Arg(600)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
