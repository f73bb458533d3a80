// Cost of the game's random draws (used per shot, per spawn, per reward roll).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/random/Random.h"

namespace {

using Tolva::Platform::Random;

void BM_RandomNextU64(benchmark::State& state) {
    // The fixed seed starts each run from the same state, so timings can be compared between runs.
    Random random(12345);
    for (auto _ : state) benchmark::DoNotOptimize(random.NextU64());
}
BENCHMARK(BM_RandomNextU64);

void BM_RandomRangeInt(benchmark::State& state) {
    Random random(12345);
    for (auto _ : state) benchmark::DoNotOptimize(random.Range(0, 7));
}
BENCHMARK(BM_RandomRangeInt);

void BM_RandomRangeFloat(benchmark::State& state) {
    Random random(12345);
    // The float arguments make this a floating-point draw, unlike the integer one above.
    for (auto _ : state) benchmark::DoNotOptimize(random.Range(-1.5f, 2.5f));
}
BENCHMARK(BM_RandomRangeFloat);

void BM_RandomPick(benchmark::State& state) {
    Random random(12345);
    // Built before the loop, so the vector's allocation stays out of the timing and only the pick
    // is measured.
    const std::vector<int> colours{0, 1, 2, 3, 4, 5};
    for (auto _ : state) benchmark::DoNotOptimize(random.Pick(colours));
}
BENCHMARK(BM_RandomPick);

}  // namespace
