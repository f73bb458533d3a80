#include "composition/GameSceneInstaller.h"

#include <algorithm>
#include <memory>

#include "cannon/AimDot.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInputHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "composition/BoardSceneInstaller.h"
#include "composition/DeclaredServicesInstaller.h"
#include "composition/GameStateInstaller.h"
#include "ingame/ScoreController.h"
#include "ingame/ScoreInstaller.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/random/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/UIEventSystem.h"
#include "play/Constants.h"
#include "play/LevelLoader.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// The aim asks what is loaded in the cannon, and the inventory traces through the aim: the aim is
// handed this, which reaches the inventory once it exists.
class InventoryLoadout final : public ICannonLoadout {
public:
    explicit InventoryLoadout(Lazy<CannonInventoryHandler> inventory) : _inventory(std::move(inventory)) {}
    const BubbleFacade* pLoadedBubble() const override { return _inventory->pLoadedBubble(); }
    const BubbleFacade* pLoadedBooster() const override { return _inventory->pLoadedBooster(); }

private:
    Lazy<CannonInventoryHandler> _inventory;
};

// A bubble thrown out of the cannon at a win scores as a cleared board bubble.
class ScoreOfInventory final : public IInventoryScore {
public:
    explicit ScoreOfInventory(ScoreController& score) : _score(score) {}
    void AddScoreByClearingBoard() override { _score.AddScoreByClearingBoard(); }

private:
    ScoreController& _score;
};

// The swap's sound behind the player's sound switch.
class SoundOfInventory final : public IInventorySound {
public:
    explicit SoundOfInventory(ISoundController& sound) : _sound(sound) {}
    void PlaySwap() override { _sound.PlaySwap(); }

private:
    ISoundController& _sound;
};

template <class T>
void BindDefaultUnlessBound(Container& c) {
    if (!c.HasBinding<T>()) c.Bind<T>().FromFactory([](Container&) { return std::make_unique<T>(); });
}

void InstallCannon(Container& c, Scene& scene, const BoardScene& board, const IBackend& backend) {
    BindDefaultUnlessBound<CannonInventorySettings>(c);
    BindDefaultUnlessBound<CannonAimHandlerSettings>(c);
    BindDefaultUnlessBound<CannonInputHandlerSettings>(c);
    const BoardSceneObjects objects = board.objects;
    c.Bind<CannonView>()
        .FromFactory([objects, &scene](Container& c) {
            const CannonInputHandlerSettings& input = c.Resolve<CannonInputHandlerSettings>();
            return std::make_unique<CannonView>(CreateCannonViewObjects(
                scene, *objects.cannon, *objects.aimDots, input.swapButtonTag, input.cancelBoosterButtonTag));
        })
        .As<ICannonView>();
    Transform* pool = objects.view.bubblePool;
    c.BindPool<AimDot>(0, [&scene, pool](Container&) { return std::make_unique<AimDot>(scene, pool); });
    c.Bind<InventoryLoadout>().FromFactory(
        [](Container& c) { return std::make_unique<InventoryLoadout>(c.ResolveLazy<CannonInventoryHandler>()); });
    c.Bind<CannonAimHandler>()
        .FromFactory([&scene](Container& c) {
            return std::make_unique<CannonAimHandler>(c.Resolve<CannonAimHandlerSettings>(), PhysicsWorld::For(scene),
                                                      c.Resolve<CannonView>(), c.Resolve<InventoryLoadout>(),
                                                      c.Resolve<MemoryPool<AimDot>>(), c.Resolve<FrameTime>(),
                                                      &c.Resolve<IPreferences>());
        })
        .WithLifecycle();
    Camera* camera = &board.camera;
    c.Bind<CannonInputHandler>()
        .FromFactory([&scene, camera, &backend](Container& c) {
            return std::make_unique<CannonInputHandler>(
                c.Resolve<PointerState>(), &c.Resolve<UIEventSystem>(), *camera,
                [&backend] { return backend.pScreen(); }, PhysicsWorld::For(scene));
        })
        .WithLifecycle();
    c.Bind<ScoreOfInventory>().FromFactory(
        [](Container& c) { return std::make_unique<ScoreOfInventory>(c.Resolve<ScoreController>()); });
    c.Bind<SoundOfInventory>().FromFactory(
        [](Container& c) { return std::make_unique<SoundOfInventory>(c.Resolve<ISoundController>()); });
    c.Bind<CannonInventoryHandler>()
        .FromFactory([](Container& c) {
            BoardStage& stage = c.Resolve<BoardStage>();
            return std::make_unique<CannonInventoryHandler>(
                CannonInventoryHandler::Services{.spawner = c.Resolve<IBubbleSpawner>(),
                                                 .cannonView = c.Resolve<CannonView>(),
                                                 .board = c.Resolve<Board>(),
                                                 .boardView = c.Resolve<BoardView>(),
                                                 .boardMoving = stage.moving,
                                                 .signals = c.Resolve<SignalBus>(),
                                                 .aim = c.Resolve<CannonAimHandler>(),
                                                 .score = c.Resolve<ScoreOfInventory>(),
                                                 .sound = c.Resolve<SoundOfInventory>(),
                                                 .random = c.Resolve<Random>(),
                                                 .prefs = &c.Resolve<IPreferences>()},
                c.Resolve<CannonInventorySettings>(), c.Resolve<CannonAimHandlerSettings>());
        })
        .WithLifecycle();
}

}  // namespace

void InstallGameScene(SceneContext& ctx, const IBackend& backend) {
    Scene& scene = ctx.scene;
    Container& c = ctx.container;
    const BoardScene board = InstallBoardScene(ctx, backend);

    Canvas& canvas = scene.CreateObject("HUD").AddComponent<Canvas>();
    canvas.SetWorldCamera(&board.camera);
    InstallScoreAndHeader(c, canvas.transform());

    InstallDeclaredServices(c);
    InstallDeclaredSceneServices(c);
    InstallCannon(c, scene, board, backend);
    if (!c.HasBinding<LevelLoader>())
        c.Bind<LevelLoader>().FromFactory([](Container& c) {
            return std::make_unique<LevelLoader>(c.Resolve<Resources>(), c.Resolve<IPreferences>());
        });
    // Last, so that everything the states drive has started before the first state is entered.
    InstallGameStates(c);
}

void SelectLevelToTry(IPreferences& prefs, int level) {
    prefs.SetInt(Constants::PREFS_LAST_LEVEL_ID, level);
    if (prefs.GetInt(Constants::PREFS_CURRENT_LEVEL_ID, 1) < level) prefs.SetInt(Constants::PREFS_CURRENT_LEVEL_ID, level);
}

}  // namespace Tolva::Glimmer
