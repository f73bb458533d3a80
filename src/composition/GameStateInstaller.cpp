/*
 * Wires the course of a level: ten states and the GameStateManager that holds them, each state
 * handed its services when it is built. InstallGameStates only records factories; the container
 * makes the objects when they are resolved, and the manager fetches its states through a callback.
 * The states meet in the board, the cannon's inventory, the score and the signals, which they
 * resolve from one container. Replay and the way home also share one recipe for emptying the
 * level. Whatever a factory resolves must be bound by the time it runs.
 */
#include "composition/GameStateInstaller.h"

#include "bubbles/IBubbleSpawner.h"
#include "cannon/CannonView.h"
#include "composition/BoardStage.h"
#include "composition/GameSceneInstaller.h"
#include "composition/WorldPointer.h"
#include "contracts/IHardLevelController.h"
#include "contracts/IMoreBubblesController.h"
#include "contracts/IStarChestController.h"
#include "contracts/ITutorialController.h"
#include "ingame/InGameEffectsInstaller.h"
#include "ingame/LevelScoreHolder.h"
#include "ingame/WinFirework.h"
#include "platform/app/SceneManager.h"
#include "platform/input/Pointer.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "platform/time/FrameTime.h"
#include "play/GameStateManager.h"
#include "play/states/GameStateBackToMap.h"
#include "play/states/GameStateGameOver.h"
#include "play/states/GameStateLoadingLevel.h"
#include "play/states/GameStateMatching.h"
#include "play/states/GameStateReplay.h"
#include "play/states/GameStateRewarding.h"
#include "play/states/GameStateShooting.h"
#include "play/states/GameStateStartup.h"
#include "play/states/GameStateWaitingForInput.h"
#include "play/states/GameStateWin.h"
#include "services/ads/IAdManager.h"
#include "services/shell/IFrameRateController.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

using Tolva::Platform::Container;
using Tolva::Platform::FrameTime;
using Tolva::Platform::IPreferences;
using Tolva::Platform::IReachability;
using Tolva::Platform::Random;
using Tolva::Platform::SceneManager;
using Tolva::Platform::SignalBus;

namespace {

// What a replay and the way home empty: the level's board, cannon and spawner, its roof and the
// effects still playing.
LevelClearing ClearingOf(Container& c) {
    // Looked up now, while the sweep runs only when the state calls for it. The lambda keeps
    // references to this stage and to the container, so both must outlive the state that holds the
    // result.
    BoardStage& stage = c.Resolve<BoardStage>();
    // Built anew for each caller, over the same level objects. The designated initialisers here
    // and in the factories below must keep the order in which the struct declares its members, or
    // the code does not compile.
    return LevelClearing{
        .board = c.Resolve<Board>(),
        .spawner = c.Resolve<IBubbleSpawner>(),
        .inventory = c.Resolve<CannonInventoryHandler>(),
        .sweep = [&stage, &c] {
            // Whatever else has to go on both a replay and the way home can be added to this
            // sweep, since both states get it from here.
            stage.bounds.ReleaseRoof();
            DespawnInGameEffects(c);
        },
    };
}

}  // namespace

// None of these bindings asks HasBinding first, unlike the settings records and the declared
// services, so a scene should call this once.
void InstallGameStates(Container& c) {
    // The states hold the manager and the manager holds the states: the manager is made first
    // and takes its list at scene start, once every state exists.
    c.Bind<GameStateManager>()
        .FromFactory([](Container& c) {
            // Only the callback is handed over here. Resolving the states in this factory would go
            // round in a circle: GameStateStartup's factory, for one, resolves a manager that is
            // still being made. The callback refers to the container, which must still be there
            // when the manager calls it.
            return std::make_unique<GameStateManager>([&c] {
                // Resolving a state here runs its factory below. A new state needs both a binding
                // and an entry in this list; one that is only bound never reaches the manager this
                // way.
                return GameStateManager::StateList{
                    &c.Resolve<GameStateStartup>(),  &c.Resolve<GameStateLoadingLevel>(),
                    &c.Resolve<GameStateRewarding>(), &c.Resolve<GameStateWaitingForInput>(),
                    &c.Resolve<GameStateShooting>(), &c.Resolve<GameStateMatching>(),
                    &c.Resolve<GameStateReplay>(),   &c.Resolve<GameStateBackToMap>(),
                    &c.Resolve<GameStateGameOver>(), &c.Resolve<GameStateWin>(),
                };
            });
        })
        .WithLifecycle();
    c.Bind<GameStateStartup>().FromFactory([](Container& c) {
        return std::make_unique<GameStateStartup>(c.Resolve<GameStateManager>(), c.Resolve<HighlightBubbleHandler>(),
                                                  c.Resolve<CannonAimHandler>());
    });
    // InstallDeclaredServices puts null versions of the frame rate, hard level, sound and ad
    // services where nothing else is bound, so they are resolved outright, with no case for a
    // missing one.
    c.Bind<GameStateLoadingLevel>().FromFactory([](Container& c) {
        // Fetched once for five of the services below: the board's movement, the camera size, the
        // background, the bounds and the cannon's properties are all members of the stage. The
        // roof that ClearingOf releases belongs to the same bounds.
        BoardStage& stage = c.Resolve<BoardStage>();
        return std::make_unique<GameStateLoadingLevel>(GameStateLoadingLevel::Services{
            .manager = c.Resolve<GameStateManager>(),
            .board = c.Resolve<Board>(),
            .boardMoving = stage.moving,
            .spawner = c.Resolve<IBubbleSpawner>(),
            .inventory = c.Resolve<CannonInventoryHandler>(),
            .score = c.Resolve<ScoreController>(),
            .cameraSize = stage.cameraSize,
            .background = stage.background,
            .bounds = stage.bounds,
            .cannonView = c.Resolve<CannonView>(),
            .cannonProperties = stage.properties,
            .levels = c.Resolve<LevelLoader>(),
            .frameRate = c.Resolve<IFrameRateController>(),
            .hardLevels = c.Resolve<IHardLevelController>(),
            .tutorial = c.Resolve<ITutorialController>(),
            .sound = c.Resolve<ISoundController>(),
            .ads = c.Resolve<IAdManager>(),
            .signals = c.Resolve<SignalBus>(),
        });
    });
    // Takes the container's Random instead of making one, as the win state does, so its draws come
    // from the run's seed and a replayed run can end with the same GameDigest.
    c.Bind<GameStateRewarding>().FromFactory([](Container& c) {
        return std::make_unique<GameStateRewarding>(c.Resolve<GameStateManager>(), c.Resolve<LevelLoader>(),
                                                    c.Resolve<SignalBus>(), c.Resolve<Random>());
    });
    // InstallBannerClearance allows a refit during play only while this state is the current one.
    // The three settings records come from the bindings InstallGameSettings made or found, so a
    // designer's set reaches the state as well as the cannon.
    c.Bind<GameStateWaitingForInput>().FromFactory([](Container& c) {
        return std::make_unique<GameStateWaitingForInput>(GameStateWaitingForInput::Services{
            .manager = c.Resolve<GameStateManager>(),
            .boardView = c.Resolve<BoardView>(),
            .board = c.Resolve<Board>(),
            .input = c.Resolve<CannonInputHandler>(),
            .aim = c.Resolve<CannonAimHandler>(),
            .inventory = c.Resolve<CannonInventoryHandler>(),
            .cannonView = c.Resolve<CannonView>(),
            .inputSettings = c.Resolve<CannonInputHandlerSettings>(),
            .aimSettings = c.Resolve<CannonAimHandlerSettings>(),
            .shootingSettings = c.Resolve<ShootingSettings>(),
            .highlights = c.Resolve<HighlightBubbleHandler>(),
            .moreBubbles = c.Resolve<IMoreBubblesController>(),
            .signals = c.Resolve<SignalBus>(),
            .ads = c.Resolve<IAdManager>(),
            .reachability = c.Resolve<IReachability>(),
            .prefs = c.Resolve<IPreferences>(),
            .levels = c.Resolve<LevelLoader>(),
        });
    });
    // Resolves the same ShootingSettings and CannonAimHandlerSettings as the waiting state. Giving
    // either state a record of its own would let the aiming and the shot follow different values.
    c.Bind<GameStateShooting>().FromFactory([](Container& c) {
        return std::make_unique<GameStateShooting>(GameStateShooting::Services{
            .manager = c.Resolve<GameStateManager>(),
            .board = c.Resolve<Board>(),
            .boardView = c.Resolve<BoardView>(),
            .spawner = c.Resolve<IBubbleSpawner>(),
            .inventory = c.Resolve<CannonInventoryHandler>(),
            .aim = c.Resolve<CannonAimHandler>(),
            .cannonView = c.Resolve<CannonView>(),
            .settings = c.Resolve<ShootingSettings>(),
            .aimSettings = c.Resolve<CannonAimHandlerSettings>(),
            .sound = c.Resolve<ISoundController>(),
        });
    });
    // The board's movement is taken from the BoardStage, as in the loading state, and it is also
    // what the banner's refit asks before it touches the layout.
    c.Bind<GameStateMatching>().FromFactory([](Container& c) {
        return std::make_unique<GameStateMatching>(GameStateMatching::Services{
            .manager = c.Resolve<GameStateManager>(),
            .board = c.Resolve<Board>(),
            .boardMoving = c.Resolve<BoardStage>().moving,
            .spawner = c.Resolve<IBubbleSpawner>(),
            .effects = c.Resolve<IPopEffectHandler>(),
            .inventory = c.Resolve<CannonInventoryHandler>(),
            .score = c.Resolve<ScoreController>(),
            .sound = c.Resolve<ISoundController>(),
            .signals = c.Resolve<SignalBus>(),
            .settings = c.Resolve<MatchingSettings>(),
            .time = c.Resolve<FrameTime>(),
        });
    });
    // A replay stays in this scene, so besides the clearing it needs the GameStateManager to go on
    // to another state.
    c.Bind<GameStateReplay>().FromFactory([](Container& c) {
        return std::make_unique<GameStateReplay>(c.Resolve<GameStateManager>(), ClearingOf(c), c.Resolve<SignalBus>());
    });
    // Gets the SceneManager in place of the GameStateManager, because it leaves the scene. The
    // target is a build index: SceneIndices::MAP is 1, the number InstallGameApp registers the map
    // under.
    c.Bind<GameStateBackToMap>().FromFactory([](Container& c) {
        return std::make_unique<GameStateBackToMap>(ClearingOf(c), c.Resolve<SignalBus>(), c.Resolve<IAdManager>(),
                                                    c.Resolve<SceneManager>(), SceneIndices::MAP);
    });
    // No GameStateManager is among these services, so the state cannot ask for its successor
    // through them; that change has to come from elsewhere.
    c.Bind<GameStateGameOver>().FromFactory([](Container& c) {
        return std::make_unique<GameStateGameOver>(GameStateGameOver::Services{
            .signals = c.Resolve<SignalBus>(),
            .sound = c.Resolve<ISoundController>(),
            .ads = c.Resolve<IAdManager>(),
            .levels = c.Resolve<LevelLoader>(),
            .reachability = c.Resolve<IReachability>(),
            .prefs = c.Resolve<IPreferences>(),
        });
    });
    // The best scores may live in a parent scope: InstallGameScene binds a holder of the scene's
    // own only where none is bound yet, so do not assume the holder ends with the scene.
    c.Bind<GameStateWin>().FromFactory([](Container& c) {
        return std::make_unique<GameStateWin>(GameStateWin::Services{
            .manager = c.Resolve<GameStateManager>(),
            .board = c.Resolve<Board>(),
            .inventory = c.Resolve<CannonInventoryHandler>(),
            .levelScores = c.Resolve<ILevelScoreHolder>(),
            .score = c.Resolve<ScoreController>(),
            .levels = c.Resolve<LevelLoader>(),
            .cannonView = c.Resolve<CannonView>(),
            .cannonProperties = c.Resolve<BoardStage>().properties,
            .fireworks = c.Resolve<WinFirework::Factory>(),
            .signals = c.Resolve<SignalBus>(),
            .sound = c.Resolve<ISoundController>(),
            .starChest = c.Resolve<IStarChestController>(),
            .ads = c.Resolve<IAdManager>(),
            .reachability = c.Resolve<IReachability>(),
            .prefs = c.Resolve<IPreferences>(),
            .random = c.Resolve<Random>(),
            .time = c.Resolve<FrameTime>(),
            .pointer = WorldPointer(c),  // a tap the UI claims (the pause button) hurries nothing
        });
    });
}

}  // namespace Tolva::Glimmer
