// The board model's per-frame work while the finger moves: restoring the checking
// board before a shot is evaluated, and walking neighbour rings over a full board.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "board/Board.h"
#include "board/support/TestSpawner.h"
#include "platform/app/FrameLoop.h"

using namespace Tolva::Glimmer;
using namespace Tolva::Platform;

namespace {

using Bench::BenchView;

// A 21-column, 30-row board with every lattice cell filled.
struct FullBoard : Bench::BenchLoop {
    Scene scene{"bench"};
    GameObject& container = scene.CreateObject("Bubbles");
    BenchView view{container.transform()};
    Testing::TestSpawner spawner{scene};
    Board board{view, spawner};

    FullBoard() {
        BoardData data;
        data.rows = 30;
        for (int y = 0; y < 30; ++y)
            for (int x = y % 2; x < 21; x += 2) {
                BoardData_Bubble b;
                b.x = x;
                b.y = y;
                b.bubbleColor = static_cast<BubbleColor>((x + y) % 6);
                data.bubbles.push_back(b);
            }
        Task<void> t = board.LoadLevel(data);
        while (!t.pIsDone()) loop.RunFrame();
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
