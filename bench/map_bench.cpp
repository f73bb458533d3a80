// The stage map: a relayout (the camera crossing into another loop section, so the generator
// moves its sections and 81 nodes and fills each node in again), and a frame of the map scene
// while the finger drags, with the heap allocations of each (none once warm). The real map scene
// in the headless App, as the game composes it.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "BenchFolder.h"
#include "composition/GameApp.h"
#include "composition/GameSceneInstaller.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/StageGenerator.h"
#include "map/MapInput.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"

using namespace Tolva::Glimmer;
using namespace Tolva::Platform;

namespace {

struct MapScene {
    Bench::BenchFolder folder;
    std::unique_ptr<App> app;

    explicit MapScene(int level) {
        AppSettings s;
        s.backend = AppSettings::BackendChoice::Headless;
        s.dataDir = folder.pPath();
        s.assetRoot = GLIMMER_BENCH_ASSET_ROOT;
        s.seed = 3;
        s.logLevel = "error";
        app = std::make_unique<App>(s, "");
        InstallGameApp(*app, SafeAreaInset{}, *SimulatedAdNetworksSettings::Parse("off"), nullptr);
        app->pPreferences().SetInt(Constants::PREFS_LAST_LEVEL_ID, level);
        app->pPreferences().SetInt(Constants::PREFS_CURRENT_LEVEL_ID, level);
        GlobalData::OpenedMapCountCurrentSession = 1;  // no popup opens by itself
        app->Start();
        app->pScenes().LoadSceneNow(SceneIndices::MAP);
        app->pLoop().RunFrames(60);
    }
    Container& Scope() { return *app->pScenes().pActiveContainer(); }
};

void BM_MapRelayout(benchmark::State& state) {
    MapScene map(1200);
    StageGenerator& generator = map.Scope().Resolve<StageGenerator>();
    CameraMapMoving& camera = map.Scope().Resolve<CameraMapMoving>();
    const float top = generator.GetPreloadPathBoundMaxY(), H = generator.pLoopPathBoundHeight();
    const int c = generator.pCurrentLoopStagePathIndex();
    // Between the middles of two neighbouring sections: every step crosses and lays out again.
    const float ys[2] = {top + (static_cast<float>(c) + 0.5f) * H, top + (static_cast<float>(c) + 1.5f) * H};
    for (int i = 0; i < 4; ++i) {
        camera.Show(ys[i % 2]);
        generator.Tick();
    }
    const int layouts = generator.pLayoutCount();
    long steps = 0;
    const long before = Bench::g_allocations.load();
    for (auto _ : state) {
        camera.Show(ys[++steps % 2]);
        generator.Tick();
    }
    state.counters["layouts/step"] =
        static_cast<double>(generator.pLayoutCount() - layouts) / static_cast<double>(steps > 0 ? steps : 1);
    state.counters["allocs/step"] =
        static_cast<double>(Bench::g_allocations.load() - before) / static_cast<double>(steps > 0 ? steps : 1);
}
BENCHMARK(BM_MapRelayout)->Unit(benchmark::kMicrosecond);

// A whole frame of the map with the finger dragging it 6 pixels a frame, up and down.
void BM_MapDragFrame(benchmark::State& state) {
    MapScene map(600);
    HeadlessBackend& backend = *map.app->pHeadless();
    float y = 200, step = 6;
    backend.pPointer().PressAt(backend.pFrame() + 1, {270, y});
    map.app->pLoop().RunFrames(1);
    auto frame = [&] {
        y += step;
        if (y > 800 || y < 200) step = -step;
        backend.pPointer().MoveTo(backend.pFrame() + 1, {270, y});
        map.app->pLoop().RunFrames(1);
    };
    for (int i = 0; i < 400; ++i) frame();
    long frames = 0;
    const long before = Bench::g_allocations.load();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(Bench::g_allocations.load() - before) / static_cast<double>(frames > 0 ? frames : 1);
}
BENCHMARK(BM_MapDragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
