// What the aim costs every frame while the finger moves: one full evaluation of a
// colour shot (match, drops, nudges, colours left) on a dense 21-column board of 30
// rows (and of 100 and 200, and the loader's largest, 41 x 200), and the cannon's fit test over 54 candidate shots,
// serially and on worker threads. The evaluation also counts heap allocations per shot: once the
// scratch collections are warm the shot should need none of its own.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "board/Board.h"
#include "board/support/TestSpawner.h"
#include "platform/app/FrameLoop.h"
#include "platform/parallel/ParallelFor.h"


using namespace Tolva::Glimmer;
using namespace Tolva::Platform;

namespace {

using Bench::BenchView;


struct Candidate {
    int cell;
    BubbleColor color;
};

// Every lattice cell of 30 rows filled with four colours in irregular patches (a fixed
// generator, so every run sees the same board), a few shields among them.
struct DenseBoard : Bench::BenchLoop {
    Scene scene{"bench"};
    GameObject& container = scene.CreateObject("Bubbles");
    BenchView view{container.transform()};
    Testing::TestSpawner spawner{scene};
    Board board{view, spawner};
    std::vector<Candidate> candidates;  // free cells under the board with each colour
    Candidate biggest{};                // the candidate that pops the most

    explicit DenseBoard(int columns = 21, int rows = 30) {
        const int COLUMNS = columns, ROWS = rows;
        const BoardData data = Bench::PatchyLevel(4, columns, rows);
        Task<void> t = board.LoadLevel(data);
        while (!t.pIsDone()) loop.RunFrame();

        board.CopyCurrentDataToCheckingData();
        int best = -1;
        for (int x = ROWS % 2; x < COLUMNS; x += 2)
            for (int c = 0; c < 6; ++c) {
                Candidate k{x + ROWS * COLUMNS, static_cast<BubbleColor>(c)};
                if (candidates.size() < 54) candidates.push_back(k);
                int n = board.CalculateMatchableBubblesCountIfShootedTo(1, BubbleType::Color, k.color, k.cell);
                if (n > best) best = n, biggest = k;
            }
    }

    void Evaluate(Candidate k) {
        board.CalculatePoppingBubblesAfterShooting(1, -1, BubbleType::Color, k.color, k.cell);
        board.CalculateDroppableBubblesAfterShooting();
        board.CalculateWavingBubbles(k.cell);
        board.CalculateUniqueColorsInCheckingBoard();
    }
};

void BM_FullShotEvaluation(benchmark::State& state) {
    DenseBoard f(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    f.Evaluate(f.biggest);  // warm the scratch collections up
    const size_t actions = f.board.pMatchingActions().size();
    const long before = Bench::g_allocations.load();
    for (auto _ : state) {
        f.Evaluate(f.biggest);
        benchmark::DoNotOptimize(f.board.pMatchingActions().data());
    }
    state.counters["cells"] = static_cast<double>(f.board.pLeftBubbleAmount());
    state.counters["actions"] = static_cast<double>(actions);
    state.counters["allocs/shot"] =
        static_cast<double>(Bench::g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullShotEvaluation)
    ->ArgNames({"rows", "columns"})
    ->Args({30, 21})
    ->Args({100, 21})
    ->Args({BoardData::MAX_ROWS, 21})
    ->Args({30, BoardData::MAX_COLUMNS})
    ->Args({BoardData::MAX_ROWS, BoardData::MAX_COLUMNS})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

void BM_MatchCount54Candidates(benchmark::State& state) {
    DenseBoard f(static_cast<int>(state.range(2)), static_cast<int>(state.range(1)));
    const bool parallel = state.range(0) != 0;
    std::vector<int> counts(f.candidates.size());
    for (auto _ : state) {
        ParallelFor(
            f.candidates.size(),
            [&](size_t i) {
                counts[i] = f.board.CalculateMatchableBubblesCountIfShootedTo(1, BubbleType::Color,
                                                                              f.candidates[i].color,
                                                                              f.candidates[i].cell);
            },
            parallel);
        benchmark::DoNotOptimize(counts.data());
    }
    long matches = 0;
    for (int n : counts) matches += n > 0;
    state.counters["matching"] = static_cast<double>(matches);
}
BENCHMARK(BM_MatchCount54Candidates)
    ->ArgNames({"parallel", "rows", "columns"})
    ->Args({0, 30, 21})
    ->Args({1, 30, 21})
    ->Args({0, BoardData::MAX_ROWS, BoardData::MAX_COLUMNS})
    ->Args({1, BoardData::MAX_ROWS, BoardData::MAX_COLUMNS})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

}  // namespace
