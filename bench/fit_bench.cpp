// The cannon's fit search while a shot is in flight: on the largest board the game plays (21
// columns, 30 rows, every lattice cell filled with six colours in patches), six colours traced
// at nine angles each from where the cannon will stand, and every kept candidate scored, serially
// and on oneTBB's workers. Also its two halves: the 54 traces alone (main thread) and the scores
// alone. It runs between two frames, so the whole search should stay under a millisecond.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "composition/HeadlessCannon.h"

using namespace Tolva::Glimmer;
using namespace Tolva::Platform;

namespace {

constexpr int REPETITIONS = 9;

struct DenseCannon {
    HeadlessCannon cannon{Bench::PatchyLevel(6)};
    CannonInventoryHandler& inventory = cannon.pInventory();
    HeadlessAimBoard& world = cannon.pWorld();
    std::vector<BubbleColor> colors =
        world.pBoard().CalculateUniqueColorsOnNearestRowsOfCheckingBoard(BubbleFitSearch::NEAREST_ROWS);
};

void Count(benchmark::State& state, const BubbleFitSearch& search, int bestScore) {
    state.counters["colors"] = static_cast<double>(search.pColors().size());
    state.counters["candidates"] = static_cast<double>(search.pCandidates().size());
    state.counters["best"] = bestScore;
}

// The whole search: colours, traces, scores and the choice (arg: 1 parallel, 0 serial).
void BM_FitSearch(benchmark::State& state) {
    DenseCannon f;
    f.inventory.SetParallelFitEvaluation(state.range(0) != 0);
    BubbleFitChoice best = f.inventory.SearchFit(-1);  // warm the scratch of every thread
    for (auto _ : state) {
        best = f.inventory.SearchFit(-1);
        benchmark::DoNotOptimize(best);
    }
    Count(state, f.inventory.pFitSearch(), best.score);
}
BENCHMARK(BM_FitSearch)->ArgName("parallel")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);

// The 54 traces and their landing cells.
void BM_FitTraces(benchmark::State& state) {
    DenseCannon f;
    BubbleFitSearch search(f.world.pBoard(), f.world.pAim(), f.world.pSettings().bubbleColliderTag);
    const Vec3 origin = f.world.pCannonPosition();
    for (auto _ : state) {
        search.CollectCandidates(-1, f.colors, origin);
        benchmark::DoNotOptimize(search.pCandidates().data());
    }
    Count(state, search, 0);
}
BENCHMARK(BM_FitTraces)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);

// The scores of the kept candidates and the choice (arg: 1 parallel, 0 serial).
void BM_FitEvaluation(benchmark::State& state) {
    DenseCannon f;
    BubbleFitSearch search(f.world.pBoard(), f.world.pAim(), f.world.pSettings().bubbleColliderTag);
    search.CollectCandidates(-1, f.colors, f.world.pCannonPosition());
    const bool parallel = state.range(0) != 0;
    BubbleFitChoice best = search.Evaluate(parallel);
    for (auto _ : state) {
        best = search.Evaluate(parallel);
        benchmark::DoNotOptimize(best);
    }
    Count(state, search, best.score);
}
BENCHMARK(BM_FitEvaluation)->ArgName("parallel")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);

}  // namespace
