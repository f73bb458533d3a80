// What aiming a booster costs every frame: each booster's calculation and the
// drops after it on a dense 21-column, 30-row board, and one turn of water and
// ice spreading with ten sources. Allocations are counted per call: once the
// board's scratch is warm the boosters should need none.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "board/Board.h"
#include "board/support/TestSpawner.h"
#include "platform/app/FrameLoop.h"


using namespace Tolva::Glimmer;
using namespace Tolva::Platform;

namespace {

using Bench::BenchView;

constexpr int COLUMNS = 21;
constexpr int ROWS = 30;

// Every lattice cell of 30 rows in four colours with a sprinkling of shields and special bubbles
// (a fixed generator, so every run sees the same board). `sources` ice and water cells sit among
// the lowest rows, each next to bare bubbles.
struct DenseBoard : Bench::BenchLoop {
    Scene scene{"bench"};
    GameObject& container = scene.CreateObject("Bubbles");
    BenchView view{container.transform()};
    Testing::TestSpawner spawner{scene};
    Board board{view, spawner, BoardRowSettings{8, 30}};

    explicit DenseBoard(int sources = 0) {
        BoardData data;
        data.rows = ROWS;
        uint32_t seed = 4242;
        auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 16; };
        for (int y = 0; y < ROWS; ++y)
            for (int x = y % 2; x < COLUMNS; x += 2) {
                BoardData_Bubble b;
                b.x = x;
                b.y = y;
                b.bubbleColor = static_cast<BubbleColor>(next() % 4);
                const uint32_t roll = next() % 40;
                if (roll == 0) b.shieldType = ShieldType::Chains;
                else if (roll == 1) b.shieldType = ShieldType::DoubleChains;
                else if (roll == 2) b.bubbleType = BubbleType::Metal, b.bubbleColor = BubbleColor::None;
                data.bubbles.push_back(b);
            }
        // Sources spread over the lowest rows, alternating ice and water.
        for (int k = 0; k < sources; ++k) {
            const int y = ROWS - 1 - (k % 3) * 2;
            const int x = (y % 2) + 4 * (k / 3 * 2 + k % 2);
            for (BoardData_Bubble& b : data.bubbles)
                if (b.x == x && b.y == y) {
                    b.bubbleType = BubbleType::Color;
                    b.bubbleColor = BubbleColor::Red;
                    b.shieldType = k % 2 == 0 ? ShieldType::Ice : ShieldType::Water;
                }
        }
        Task<void> t = board.LoadLevel(data);
        while (!t.pIsDone()) loop.RunFrame();
    }
};

enum Booster { BOMB, LIGHTNING, RAINBOW, FIREBALL };

void BM_Booster(benchmark::State& state) {
    DenseBoard f;
    const auto booster = static_cast<Booster>(state.range(0));
    const int shot = 10 + ROWS * COLUMNS;  // just under the middle of the board (row 30)
    // The fireball's band: straight up the middle, two columns wide, every cell met twice.
    std::vector<int> band;
    for (int y = ROWS - 1; y >= 0; --y)
        for (int x = 9; x <= 11; ++x)
            if ((x + y) % 2 == 0) band.insert(band.end(), {x + y * COLUMNS, x + y * COLUMNS});
    const Vec3 cannon = f.board.GetWorldPosition(10, ROWS + 8);
    auto run = [&] {
        switch (booster) {
            case BOMB: f.board.CalculatePoppingBubblesAfterShootingBomb(1, 2, shot); break;
            case LIGHTNING: f.board.CalculatePoppingBubblesAfterShootingLightning(1, 2, shot - COLUMNS + 1); break;
            case RAINBOW: f.board.CalculatePoppingBubblesAfterShootingRainbow(1, 2, shot); break;
            case FIREBALL: f.board.CalculatePoppingBubblesAfterShootingFireball(band, cannon, 24); break;
        }
        f.board.CalculateDroppableBubblesAfterShooting();
        f.board.CalculateWavingBubbles(booster == FIREBALL ? -1 : shot);
        f.board.CalculateUniqueColorsInCheckingBoard();
    };
    run();  // warm the scratch up
    const size_t actions = f.board.pMatchingActions().size();
    const long before = Bench::g_allocations.load();
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(f.board.pMatchingActions().data());
    }
    state.counters["actions"] = static_cast<double>(actions);
    state.counters["allocs/call"] =
        static_cast<double>(Bench::g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Booster)
    ->ArgName("booster")  // 0 bomb, 1 lightning (a full row), 2 rainbow, 3 fireball
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->DisplayAggregatesOnly(true);

// One turn of spreading with ten awake sources. Each iteration then melts what it spread (breaking
// the new shields on the current board), so every turn finds bare bubbles next to its sources;
// the ice's memory of what it froze keeps growing, as in a real level.
void BM_SpreadTurnTenSources(benchmark::State& state) {
    DenseBoard f(10);
    f.board.CopyCurrentDataToCheckingData();
    long spread = 0, turns = 0;
    for (auto _ : state) {
        const bool awake = f.board.CheckAndSpread();
        benchmark::DoNotOptimize(awake);
        spread += static_cast<long>(f.board.pSpreadChanges().size());
        ++turns;
        state.PauseTiming();
        for (const ShieldChange& change : f.board.pSpreadChanges()) f.board.BreakBubbleShield(change.cell);
        state.ResumeTiming();
    }
    state.counters["changes/turn"] = static_cast<double>(spread) / static_cast<double>(turns);
}
BENCHMARK(BM_SpreadTurnTenSources)->Unit(benchmark::kMicrosecond)->Repetitions(9)->DisplayAggregatesOnly(true);

}  // namespace
