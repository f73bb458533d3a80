// The aim's per-frame work while the finger is down: a full trace against a dense board
// with real cell colliders, and the most a frame makes (three traces and the dots).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "BenchSupport.h"
#include "composition/HeadlessAimBoard.h"

using namespace Tolva::Glimmer;
using namespace Tolva::Platform;

namespace {

// The dense board on the real bubble entities with the walls, roof and cannon placed for it on a
// 9:16 screen, and a red bubble in the cannon.
struct DenseAimBoard {
    HeadlessAimBoard world{Bench::DenseLevel()};
    CannonAimHandler* aim = &world.pAim();
    DenseAimBoard() { world.LoadColorBubble(BubbleColor::Red); }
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
