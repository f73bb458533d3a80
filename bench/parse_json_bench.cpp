// Cost of parsing and reading a level-sized record (a level load parses one).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/resources/JsonRecord.h"

namespace {

using namespace Tolva::Platform;

std::string LevelText(int bubbles) {
    nlohmann::json level{{"columns", 11}, {"speed", 2.5}, {"enable", true}, {"bubbles", nlohmann::json::array()}};
    for (int i = 0; i < bubbles; ++i)
        level["bubbles"].push_back({{"x", i % 11}, {"y", i / 11}, {"colour", i % 6}, {"shieldType", i % 3}});
    return level.dump();
}

void BM_ParseJsonLevel(benchmark::State& state) {
    const std::string text = LevelText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Result<nlohmann::json> parsed = ParseJson(text, "level.json");
        benchmark::DoNotOptimize(parsed.pOk());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseJsonLevel)->Arg(200)->Arg(2000);

enum class Shield : int { None, Wood, Steel };

void BM_ReadLevelRecord(benchmark::State& state) {
    const nlohmann::json json = nlohmann::json::parse(LevelText(static_cast<int>(state.range(0))));
    struct Bubble {
        int x = 0, y = 0, colour = 0;
        Shield shield = Shield::None;
    };
    for (auto _ : state) {
        JsonReader r(json, "level.json");
        int columns = 0;
        float speed = 0;
        bool enable = false;
        std::vector<Bubble> bubbles;
        r.Required("columns", columns);
        r.Required("speed", speed);
        r.Optional("enable", enable, false);
        r.Array("bubbles", [&](JsonReader& item, size_t) {
            Bubble b;
            item.Required("x", b.x);
            item.Required("y", b.y);
            item.Required("colour", b.colour);
            item.RequiredEnum("shieldType", b.shield, Shield::None, Shield::Steel);
            bubbles.push_back(b);
        });
        benchmark::DoNotOptimize(bubbles.data());
        benchmark::DoNotOptimize(r.pOk());
    }
}
BENCHMARK(BM_ReadLevelRecord)->Arg(200);

}  // namespace
