// How many whole plays of a level glimmer-bot gets through per second on one core: the figure the
// tuning run's wall time follows from.
//
// Two rates, because they answer different questions. plays_per_wall_s counts plays per second
// of the clock on the wall: what a tuning run waits for, including any time a try spends blocked
// (on the disk, say) rather than computing. plays_per_cpu_s counts plays per second of CPU the
// whole process used (every thread, not only this one): what a try costs to compute. On an idle
// core the two agree when nothing blocks; a wall rate well under the CPU rate means the tries wait
// on something. Run it pinned to one core (`taskset -c 3 bench/bot_bench`) so that "per wall
// second" means one core's worth; a loaded machine lowers the wall rate, not the CPU rate.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <string>

#include "BotPlay.h"
#include "platform/resources/Resources.h"

namespace {

using namespace Tolva;
using namespace Tolva::Glimmer;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        const Bot::TryResult r = Bot::PlayOnce(level.Value(), text.Value(), number, seed++, Bot::PolicySettings{});
        shots += r.shots;
        benchmark::DoNotOptimize(r.score);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = ProcessCpuSeconds() - cpuStart;
    const auto plays = static_cast<double>(state.iterations());
    state.counters["plays_per_wall_s"] = benchmark::Counter(wall > 0 ? plays / wall : 0);
    state.counters["plays_per_cpu_s"] = benchmark::Counter(cpu > 0 ? plays / cpu : 0);
    state.counters["shots_per_play"] = benchmark::Counter(static_cast<double>(shots) / plays);
}
// Time and CPU columns are per play; MinTime is wall time, so a blocked try still ends the run.
BENCHMARK(BM_BotPlaysMidGameLevel)->Arg(1250)->Arg(600)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
