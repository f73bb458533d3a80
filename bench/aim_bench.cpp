// The aim's per-frame work while the finger is down, the trace every aiming frame pays: a full trace against a dense board
// with real cell colliders (by board height: 30, 100 and 200 rows at 21 columns, and the loader's largest, 41 x 200; with
// the physics world's band index and, side by side, testing every collider), and the most a frame makes (three traces
// and the dots).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "BenchSupport.h"
#include "composition/HeadlessAimBoard.h"
#include "platform/physics/PhysicsWorld.h"

using namespace Tolva::Glimmer;
using namespace Tolva::Platform;

namespace {

// The dense board on the real bubble entities with the walls, roof and cannon placed for it on a
// 9:16 screen, and a red bubble in the cannon.
struct DenseAimBoard {
    HeadlessAimBoard world;
    CannonAimHandler* aim = &world.pAim();
    explicit DenseAimBoard(int columns = 21, int rows = 30) : world(Bench::DenseLevel(columns, rows)) {
        world.LoadColorBubble(BubbleColor::Red);
    }
    Vec3 Towards(float degrees) const { return CannonAimHandler::PointTowards(world.pCannonPosition(), degrees, 5); }
};

// One trace: straight up (one leg), 30° (one bounce) and 22° (two bounces) on to the bottom row.
void BM_AimTrace(benchmark::State& state) {
    DenseAimBoard world;
    const Vec3 touch = world.Towards(static_cast<float>(state.range(0)));
    if (!world.aim->CalculatePath(touch, false, BubbleColor::Red)) state.SkipWithError("the trace found nothing");
    state.counters["legs"] = static_cast<double>(world.aim->pAimSections().size());
    for (auto _ : state) {
        bool hit = world.aim->CalculatePath(touch, false, BubbleColor::Red);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_AimTrace)->Arg(90)->Arg(30)->Arg(22);

// The 30° trace (one bounce) by board height, indexed or testing every collider.
void BM_AimTraceByHeight(benchmark::State& state) {
    DenseAimBoard world(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    PhysicsWorld::For(world.world.pScene()).SetIndexed(state.range(2) != 0);
    const Vec3 touch = world.Towards(30);
    if (!world.aim->CalculatePath(touch, false, BubbleColor::Red)) state.SkipWithError("the trace found nothing");
    state.counters["legs"] = static_cast<double>(world.aim->pAimSections().size());
    for (auto _ : state) {
        bool hit = world.aim->CalculatePath(touch, false, BubbleColor::Red);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_AimTraceByHeight)
    ->ArgNames({"rows", "columns", "indexed"})
    ->Args({30, 21, 1})
    ->Args({100, 21, 1})
    ->Args({BoardData::MAX_ROWS, 21, 1})
    ->Args({30, BoardData::MAX_COLUMNS, 1})
    ->Args({BoardData::MAX_ROWS, BoardData::MAX_COLUMNS, 1})
    ->Args({30, 21, 0})
    ->Args({BoardData::MAX_ROWS, BoardData::MAX_COLUMNS, 0});

// The most a frame makes: three traces (the aim and the cannon's fit search from two roots)
// and the dots moved along the last one.
void BM_AimFrameOfThreeTraces(benchmark::State& state) {
    DenseAimBoard world;
    const Vec3 a = world.Towards(30), b = world.Towards(60), c = world.Towards(100);
    const Vec3 root = world.world.pCannonPosition() + Vec3{0.5f, 0, 0};
    for (auto _ : state) {
        bool ok = world.aim->CalculatePath(a, false, BubbleColor::Red);
        ok &= world.aim->CalculatePath(b, false, BubbleColor::Red, true, root);
        ok &= world.aim->CalculatePath(c, false, BubbleColor::Red);
        world.aim->DisplayPaths();
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_AimFrameOfThreeTraces);

}  // namespace
