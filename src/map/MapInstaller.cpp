/*
 * Builds the map's objects in the scene and binds what works on them: settings, view, pools,
 * generator, input, camera scrolling and controller. The view's parts are made at once, because
 * the pool factories need its pool container. The other pieces come from factories that resolve
 * their dependencies from the container, ending in the controller, which is handed the generator,
 * the input and the camera. The fallback bindings come first, so that whatever a factory resolves
 * is already there.
 */
#include "map/MapInstaller.h"

#include <memory>

#include "contracts/IHardLevelController.h"
#include "contracts/StageGenerator.h"
#include "ingame/LevelScoreHolder.h"
#include "ingame/ScoreInstaller.h"
#include "map/MapController.h"
#include "map/MapInput.h"
#include "map/MapSettings.h"
#include "map/MapTemplates.h"
#include "map/StageNode.h"
#include "map/StagePath.h"
#include "platform/input/Pointer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/UIEventSystem.h"
#include "platform/time/FrameTime.h"
#include "rewards/CoinController.h"
#include "rewards/RewardingInstaller.h"
#include "services/shell/IFrameRateController.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

void InstallMapSettings(Container& c) {
    if (!c.HasBinding<MapSettings>())
        c.Bind<MapSettings>().FromFactory([](Container&) { return std::make_unique<MapSettings>(); });
}

namespace {
constexpr const char* PRELOAD = "preload";
constexpr const char* LOOP = "loop";
}  // namespace

MapView::Parts InstallMap(Container& c, Scene& scene, const IBackend& backend, const Screen& screen, int gameScene) {
    InstallMapSettings(c);
    if (!c.HasBinding<ILevelScoreHolder>()) InstallLevelScores(c);
    InstallCoins(c);
    if (!c.HasBinding<IHardLevelController>())
        c.Bind<NullHardLevelController>()
            .FromFactory([](Container&) { return std::make_unique<NullHardLevelController>(); })
            .As<IHardLevelController>();

    const MapView::Parts parts = BuildMapView(scene, screen);
    c.Bind<MapView>().FromFactory([parts](Container&) { return std::make_unique<MapView>(parts); });
    // The factories copy this pointer, not a reference to the local parts, because they can run
    // after InstallMap has returned.
    Transform* pool = parts.stagePoolContainer;

    c.BindPool<StageNode>(MapPoolSizes::STAGE_NODE, [pool](Container& owner) {
        return std::make_unique<StageNode>(BuildStageNode(owner.Resolve<Scene>(), *pool, MapView::STAGE_LAYER),
                                           owner.Resolve<MapSettings>(), owner.Resolve<IHardLevelController>());
    });
    c.BindPool<StagePath>(
        MapPoolSizes::PRELOAD_PATH,
        [pool](Container& owner) {
            return std::make_unique<PreloadStagePath>(BuildPreloadPath(owner.Resolve<Scene>(), *pool));
        },
        PRELOAD);
    // The count is shared by pointer so that copies of the factory go on from one number. The
    // first four sections get variants 0 to 3, which BuildLoopPath turns into scenery seeds 2 to
    // 5; the preload section uses seed 1.
    auto loopsMade = std::make_shared<int>(0);
    c.BindPool<StagePath>(
        MapPoolSizes::LOOP_PATH,
        [pool, loopsMade](Container& owner) {
            return std::make_unique<LoopStagePath>(BuildLoopPath(owner.Resolve<Scene>(), *pool, (*loopsMade)++));
        },
        LOOP);

    c.Bind<StageGenerator>().FromFactory([](Container& c) {
        // The generator's callbacks keep references to these pools, so the pools must outlive it.
        // The two path pools hold the same type and are told apart by name alone.
        MemoryPool<StageNode>& nodes = c.Resolve<MemoryPool<StageNode>>();
        MemoryPool<StagePath>& preload = c.Resolve<MemoryPool<StagePath>>(PRELOAD);
        MemoryPool<StagePath>& loop = c.Resolve<MemoryPool<StagePath>>(LOOP);
        // The callbacks spell out their reference return types; a deduced type would drop the
        // reference and try to return the pooled object by value.
        return std::make_unique<StageGenerator>(
            c.Resolve<ILevelScoreHolder>(), c.Resolve<IPreferences>(), c.Resolve<MapView>(),
            StageGenerator::Factories{.preloadPath = [&preload]() -> StagePath& { return preload.Spawn(); },
                                      .loopPath = [&loop]() -> StagePath& { return loop.Spawn(); },
                                      .stageNode = [&nodes]() -> StageNode& { return nodes.Spawn(); }});
    });
    // The backend is captured by reference and must live as long as this factory and the input
    // made from it. The UI system may be missing, which MapInput reads as a pointer that is not
    // over the UI.
    c.Bind<MapInput>().FromFactory([&backend](Container& c) {
        return std::make_unique<MapInput>(MapInput::Services{.pointer = c.Resolve<PointerState>(),
                                                             .ui = c.TryResolve<UIEventSystem>(),
                                                             .backend = backend,
                                                             .physics = PhysicsWorld::For(c.Resolve<Scene>()),
                                                             .signals = c.Resolve<SignalBus>(),
                                                             .view = c.Resolve<MapView>()});
    });
    c.Bind<CameraMapMoving>().FromFactory([](Container& c) {
        // The two numbers are copied into the camera object, so a later change to the settings
        // does not reach one already made.
        const MapSettings& settings = c.Resolve<MapSettings>();
        return std::make_unique<CameraMapMoving>(c.Resolve<MapView>(), settings.cameraSpeedFactor,
                                                 settings.cameraFriction, c.Resolve<FrameTime>());
    });
    // Among the bindings written out here, this one alone asks for a lifecycle. Sound and frame
    // rate are looked up with TryResolve, so the controller may be given null for either.
    c.Bind<MapController>()
        .FromFactory([gameScene](Container& c) {
            return std::make_unique<MapController>(MapController::Services{
                .view = c.Resolve<MapView>(),
                .generator = c.Resolve<StageGenerator>(),
                .input = c.Resolve<MapInput>(),
                .camera = c.Resolve<CameraMapMoving>(),
                .signals = c.Resolve<SignalBus>(),
                .sound = c.TryResolve<ISoundController>(),
                .frameRate = c.TryResolve<IFrameRateController>(),
                .coins = c.Resolve<CoinController>(),
                .preferences = c.Resolve<IPreferences>(),
                .scenes = c.Resolve<SceneManager>(),
                .gameScene = gameScene,
            });
        })
        .WithLifecycle();
    return parts;
}

}  // namespace Tolva::Glimmer
