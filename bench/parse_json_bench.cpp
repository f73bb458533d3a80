// The level reader on real level files, what every level start pays before its board appears: LevelLoader::Load (the file
// read from the asset folder, parsed, read into the level record and checked) on each shipped level of the source tree,
// and on a generated file of the largest board the loader allows (41 columns, 200 rows, every cell filled).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "BenchFolder.h"
#include "BenchSupport.h"
#include "level/BoardData.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/resources/Resources.h"
#include "play/LevelLoader.h"

using namespace Tolva::Glimmer;
using namespace Tolva::Platform;

namespace {

constexpr int LARGEST = 1000;  // the generated level's number in the bench folder

void BM_LoadShippedLevel(benchmark::State& state) {
    Resources resources(GLIMMER_BENCH_ASSET_ROOT);
    auto prefs = SqlitePreferences::OpenInMemory();
    LevelLoader loader(resources, *prefs);
    const int level = static_cast<int>(state.range(0));
    if (!loader.Exists(level)) {
        state.SkipWithError("no such shipped level");
        return;
    }
    size_t cells = 0;
    for (auto _ : state) {
        std::optional<BoardData> data = loader.Load(level);
        cells = data ? data->bubbles.size() : 0;
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_LoadShippedLevel)->ArgName("level")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_LoadLargestLevel(benchmark::State& state) {
    Bench::BenchFolder folder;
    const std::filesystem::path levels = std::filesystem::path(folder.pPath()) / "Data/Levels";
    std::filesystem::create_directories(levels);
    const BoardData board = Bench::PatchyLevel(6, BoardData::MAX_COLUMNS, BoardData::MAX_ROWS);
    nlohmann::json level = {{"columns", board.columns}, {"rows", board.rows}, {"bubbleQuantity", 60},
                            {"goals", {1000, 2000, 3000}}, {"colorInQueue", {0, 1}}, {"bubbles", nlohmann::json::array()}};
    for (const BoardData_Bubble& b : board.bubbles)
        level["bubbles"].push_back({{"x", b.x}, {"y", b.y}, {"bubbleType", static_cast<int>(b.bubbleType)},
                                    {"bubbleColor", static_cast<int>(b.bubbleColor)}, {"halfColorType", 0},
                                    {"shieldType", static_cast<int>(b.shieldType)}});
    const std::string text = level.dump(2);
    std::ofstream(levels / ("level_" + std::to_string(LARGEST) + ".json")) << text;
    Resources resources(folder.pPath());
    auto prefs = SqlitePreferences::OpenInMemory();
    LevelLoader loader(resources, *prefs);
    size_t cells = 0;
    for (auto _ : state) {
        std::optional<BoardData> data = loader.Load(LARGEST);
        cells = data ? data->bubbles.size() : 0;
        benchmark::DoNotOptimize(cells);
    }
    if (cells == 0) state.SkipWithError("the largest level did not load");
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["KiB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_LoadLargestLevel)->Unit(benchmark::kMillisecond);

}  // namespace
