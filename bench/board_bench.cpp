// The board model's per-frame work while the finger moves: restoring the checking
// board before a shot is evaluated, and walking neighbour rings over a full board; and what the
// first aim after a landed shot pays once: the copy that works out the changed board's summary
// (its colours, that it all hangs, which cells hang from above), by board height up to the largest.
#include <benchmark/benchmark.h>

#include "boardcore/BoardCore.h"

using namespace Tolva::Glimmer;

namespace {

// A board's core (21 columns, 30 rows unless told) with every lattice cell filled; no scene.
struct FullBoard {
    BoardCore board;

    explicit FullBoard(int columns = 21, int rows = 30) {
        BoardData data;
        data.columns = columns;
        data.rows = rows;
        for (int y = 0; y < rows; ++y)
            for (int x = y % 2; x < columns; x += 2) {
                BoardData_Bubble b;
                b.x = x;
                b.y = y;
                b.bubbleColor = static_cast<BubbleColor>((x + y) % 6);
                data.bubbles.push_back(b);
            }
        board.LoadLevelCells(data);
    }
};

void BM_CopyCurrentDataToCheckingData(benchmark::State& state) {
    FullBoard f;
    for (auto _ : state) {
        // A shot evaluated on the checking board changes a few cells; copying brings it back.
        f.board.pCheckingBoardDict().Remove(200);
        f.board.pCheckingBoardDict().TryGet(100)->shieldType = ShieldType::Ice;
        f.board.CopyCurrentDataToCheckingData();
    }
    state.counters["cells"] = static_cast<double>(f.board.pLeftBubbleAmount());
}
BENCHMARK(BM_CopyCurrentDataToCheckingData)->Unit(benchmark::kMicrosecond);

void BM_FirstCopyAfterALandedShot(benchmark::State& state) {
    FullBoard f(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    const int cell = f.board.pCurrentBoardDict().Keys().back();
    const BubbleInBoard same = *f.board.pCurrentBoardDict().TryGet(cell);
    for (auto _ : state) {
        // A landing changes the current board once; the next aim's copy works its summary out again.
        f.board.AddBubbleData(cell, same);
        f.board.CopyCurrentDataToCheckingData();
    }
    state.counters["cells"] = static_cast<double>(f.board.pLeftBubbleAmount());
}
BENCHMARK(BM_FirstCopyAfterALandedShot)
    ->ArgNames({"rows", "columns"})
    ->Args({30, 21})
    ->Args({BoardData::MAX_ROWS, 21})
    ->Args({BoardData::MAX_ROWS, BoardData::MAX_COLUMNS})
    ->Unit(benchmark::kMicrosecond);

void BM_RingWalkFullBoard(benchmark::State& state) {
    FullBoard f;
    std::vector<int> ring;
    ring.reserve(6);
    long occupied = 0;
    for (auto _ : state) {
        for (auto [index, cell] : f.board.pCurrentBoardDict()) {
            for (int n : f.board.GetValidNeighborIndexArrayByRound(index, 1, ring))
                if (n >= 0 && f.board.pCurrentBoardDict().Contains(n)) ++occupied;
        }
    }
    benchmark::DoNotOptimize(occupied);
}
BENCHMARK(BM_RingWalkFullBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
