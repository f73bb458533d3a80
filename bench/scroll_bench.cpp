// A frame of the board's scroll: what every frame costs while the board glides after a turn or
// slides in at a level's start. The real board (entities with their colliders and sprites) on its
// stage, the largest board the game plays — 21 columns and 30 rows, every lattice cell filled —,
// the scroll task's step, the speed control and the scene's draw list; with the heap allocations
// per frame, which must be none once the board is warm (a scroll runs every turn).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "composition/HeadlessAimBoard.h"
#include "platform/render/SpriteRecipes.h"
#include "platform/scene/SceneDrawer.h"

using namespace Tolva::Glimmer;
using namespace Tolva::Platform;

namespace {

void BM_ScrollFrame(benchmark::State& state) {
    const auto type = static_cast<MovingType>(state.range(0));
    HeadlessAimBoard world{Bench::DenseLevel()};
    BoardStage& stage = world.pStage();
    SceneDrawer drawer;
    DrawList list;
    CancellationTokenSource cts;
    Task<void> scroll;
    // A scroll from below the screen; restarted (outside the timing) whenever it arrives.
    auto restart = [&] {
        stage.moving.SetupPositionOnGameStarting();
        scroll = stage.moving.MoveToCorrectPosition(cts.Token(), type);
    };
    restart();
    for (int i = 0; i < 30; ++i) {  // warm: the scheduler's slots, the drawer's lists
        world.RunFrame();
        stage.Tick();
        drawer.Collect(world.pScene(), world.pCamera(), SpriteRecipes::Shared(), list);
    }
    long frames = 0, restarts = 0;
    const long before = Bench::g_allocations.load();
    for (auto _ : state) {
        if (scroll.pIsDone()) {
            state.PauseTiming();
            const long outside = Bench::g_allocations.load();
            restart();
            restarts += Bench::g_allocations.load() - outside;
            state.ResumeTiming();
        }
        world.RunFrame();
        stage.Tick();
        drawer.Collect(world.pScene(), world.pCamera(), SpriteRecipes::Shared(), list);
        benchmark::DoNotOptimize(list.items.data());
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(Bench::g_allocations.load() - before - restarts) / static_cast<double>(frames > 0 ? frames : 1);
    state.counters["items"] = static_cast<double>(list.items.size());
}
// 0: the glide after a turn; 1: the slide at a level's start (with its speed control).
BENCHMARK(BM_ScrollFrame)->Arg(0)->Arg(1);

}  // namespace
