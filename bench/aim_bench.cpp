// The aim's per-frame work while the finger is down: a full trace against a dense board
// with real cell colliders, and the most a frame makes (three traces and the dots).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <cmath>
#include <memory>

#include "board/Board.h"
#include "bubbles/BubbleEntitiesInstaller.h"
#include "bubbles/BubbleSpawner.h"
#include "cannon/AimSceneInstaller.h"
#include "cannon/CannonAimHandler.h"
#include "platform/app/FrameLoop.h"
#include "platform/container/Container.h"
#include "platform/core/Lifetime.h"
#include "platform/random/Random.h"
#include "platform/scene/Camera.h"
#include "platform/tweens/TweenManager.h"
#include "play/BoardData.h"

using namespace Tolva::Glimmer;
using namespace Tolva::Platform;

namespace {

using Bench::BenchView;

struct Loadout final : ICannonLoadout {
    const BubbleFacade* bubble = nullptr;
    const BubbleFacade* pLoadedBubble() const override { return bubble; }
    const BubbleFacade* pLoadedBooster() const override { return nullptr; }
};

constexpr int COLUMNS = 21;
constexpr int ROWS = 30;

// A 21-column, 30-row board with every lattice cell filled, on the real bubble entities, with
// the walls, roof and cannon placed for it on a 9:16 screen.
struct DenseAimBoard : Bench::BenchLoop {
    Scene scene{"bench"};
    GameObject& bubbles = scene.CreateObject("Bubbles");
    GameObject& pool = scene.CreateObject("Pool");
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    BenchView view{bubbles.transform()};
    Random random{7};
    TweenManager tweens;
    Container container{"bench"};
    std::unique_ptr<LifetimeGuard> ambient;
    std::unique_ptr<Board> board;
    std::unique_ptr<AimScene> aimScene;
    CannonAimHandlerSettings settings;
    MemoryPool<AimDot> dots{[this] { return std::make_unique<AimDot>(scene, &pool.transform()); }, 0};
    Loadout loadout;
    std::unique_ptr<CannonAimHandler> aim;
    AimLayout layout;

    DenseAimBoard() {
        container.Bind<Scene>().FromInstance(scene);
        container.Bind<BenchView>().FromInstance(view).As<IBoardView>();
        container.Bind<FrameTime>().FromInstance(time);
        container.Bind<Random>().FromInstance(random);
        container.Bind<TweenManager>().FromInstance(tweens);
        InstallBubbleEntities(container, pool.transform());
        container.Start();
        ambient = std::make_unique<LifetimeGuard>(container.pLifetime());
        BubbleSpawner& spawner = container.Resolve<BubbleSpawner>();
        board = std::make_unique<Board>(view, spawner);
        aimScene = std::make_unique<AimScene>(scene, camera);

        BoardData data;
        data.columns = COLUMNS;
        data.rows = ROWS;
        for (int y = 0; y < ROWS; ++y)
            for (int x = y % 2; x < COLUMNS; x += 2)
                data.bubbles.push_back({x, y, BubbleType::Color, static_cast<BubbleColor>((x / 2 + y) % 6),
                                        HalfColorType::None, ShieldType::None});
        layout = ComputeAimLayout(COLUMNS, ROWS, 0.5625f, CannonProperties{});
        aimScene->Apply(layout, COLUMNS, bubbles.transform(), container.Resolve<MemoryPool<BubbleCollider>>());
        Task<void> loading = board->LoadLevel(data);
        while (!loading.pIsDone()) loop.RunFrame();
        loading.Result();
        loadout.bubble = &spawner.SpawnBubble(
            BubbleInBoard(BubbleType::Color, BubbleColor::Red, HalfColorType::None, ShieldType::None));
        aim = std::make_unique<CannonAimHandler>(settings, PhysicsWorld::For(scene), *aimScene, loadout, dots, time,
                                                 nullptr);
        aim->Initialize();
    }
    ~DenseAimBoard() {
        aim.reset();
        aimScene.reset();
        board.reset();
        ambient.reset();
    }
    Vec3 Towards(float degrees) const {
        const float r = degrees * 3.14159265f / 180;
        return layout.cannonPosition + Vec3{5 * std::cos(r), 5 * std::sin(r), 0};
    }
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
    const Vec3 root = world.layout.cannonPosition + Vec3{0.5f, 0, 0};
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
