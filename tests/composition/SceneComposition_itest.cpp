// The scenes as `glimmer` composes them (InstallGameApp), headless on the virtual clock: every
// service of the loading, map and game scenes is made from its container, the project-wide ones
// come from the project scope, every pool of the game scene starts with its size, and no pool of
// the game scene makes an object while a whole level is played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BestAim.h"
#include "HeadlessGame.h"
#include "board/Board.h"
#include "board/BoardView.h"
#include "bubbles/BubbleCollider.h"
#include "bubbles/BubbleHalfColorFacade.h"
#include "bubbles/BubbleKinds.h"
#include "bubbles/BubbleSpawner.h"
#include "bubbles/ShieldFacade.h"
#include "cannon/AimDot.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInputHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "composition/BoardStage.h"
#include "composition/GameApp.h"
#include "composition/GameSettingsInstaller.h"
#include "composition/GameSceneInstaller.h"
#include "composition/support/GameFinger.h"
#include "contracts/GlobalData.h"
#include "contracts/IBoosterInventoryController.h"
#include "contracts/IHardLevelController.h"
#include "contracts/IStarChestController.h"
#include "contracts/PopupSignals.h"
#include "ingame/BoosterTrail.h"
#include "ingame/BubbleHighlight.h"
#include "ingame/ColorBubbleTrail.h"
#include "ingame/HeaderStarAnimation.h"
#include "ingame/HighlightBubbleHandler.h"
#include "ingame/LevelScoreHolder.h"
#include "ingame/MoreBubbles.h"
#include "ingame/PopEffectHandler.h"
#include "ingame/PopEffects.h"
#include "ingame/ScoreController.h"
#include "ingame/WinFirework.h"
#include "contracts/Constants.h"
#include "map/MapController.h"
#include "map/MapInstaller.h"
#include "map/MapView.h"
#include "map/StageNode.h"
#include "map/StagePath.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/support/HeadlessSettings.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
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
#include "play/tutorial/TutorialController.h"
#include "play/tutorial/TutorialView.h"
#include "popups/GUIBeginningGameRewards.h"
#include "rewards/CoinController.h"
#include "rewards/GUIRewarding.h"
#include "rewards/GUIStarChestStarTrail.h"
#include "services/ads/IAdManager.h"
#include "services/shell/IFrameRateController.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// One pool of the game scene: its object's name, its initial size, and how many objects it holds.
struct PoolRow {
    std::string name;
    size_t initialSize;
    std::function<bool(Container&, size_t& initial, size_t& total)> read;
};

template <class T>
PoolRow Pool(std::string name, size_t initialSize) {
    return {std::move(name), initialSize, [](Container& c, size_t& initial, size_t& total) {
                MemoryPool<T>* pool = c.TryResolve<MemoryPool<T>>();
                if (!pool) return false;
                initial = pool->pInitialSize();
                total = pool->pTotalCount();
                return true;
            }};
}

// The game scene's pools and the sizes they start with: the short-lived objects a level shows,
// each made before the first frame. Where a size is larger than the first plan's, the plan's size
// made objects during play on the shipped levels (docs/architecture.md, "The game scene's
// composition", gives each reason). What a level needs in proportion to its board — bubbles,
// colliders, shields, colour pops and shield breaks — is made when it loads
// (IBubbleSpawner::ReserveForShots), so those pools start at their first sizes.
std::vector<PoolRow> GamePools() {
    return {
        Pool<AimDot>("AimDot", 120),
        Pool<BubbleCollider>("BubbleCollider", 10),
        Pool<BubbleColorFacade>("BubbleColorFacade", 10),
        Pool<BubbleMetalFacade>("BubbleMetalFacade", 2),
        Pool<BubbleDiamondFacade>("BubbleDiamondFacade", 2),
        Pool<BubbleBlackHoleFacade>("BubbleBlackHoleFacade", 2),
        Pool<BubbleSniperFacade>("BubbleSniperFacade", 2),
        Pool<BubbleLightningFacade>("BubbleLightningFacade", 1),
        Pool<BubbleBombFacade>("BubbleBombFacade", 1),
        Pool<BubbleRainbowFacade>("BubbleRainbowFacade", 1),
        Pool<BubbleFireballFacade>("BubbleFireballFacade", 1),
        Pool<BubbleHalfColorFacade>("BubbleHalfColorFacade", 20),
        Pool<ShieldChainFacade>("ShieldChainFacade", 1),
        Pool<ShieldDoubleChainsFacade>("ShieldDoubleChainsFacade", 1),
        Pool<ShieldSlimeFacade>("ShieldSlimeFacade", 1),
        Pool<ShieldWaterFacade>("ShieldWaterFacade", 1),
        Pool<ShieldIceFacade>("ShieldIceFacade", 1),
        Pool<BubbleHighlight>("BubbleHighlight", 21),
        Pool<PopEffectColorBlue>("PopEffectColorBlue", 10),
        Pool<PopEffectColorDarkBlue>("PopEffectColorDarkBlue", 10),
        Pool<PopEffectColorGreen>("PopEffectColorGreen", 10),
        Pool<PopEffectColorYellow>("PopEffectColorYellow", 10),
        Pool<PopEffectColorRed>("PopEffectColorRed", 10),
        Pool<PopEffectColorViolet>("PopEffectColorViolet", 10),
        Pool<BreakIceEffect>("BreakIceEffect", 1),
        Pool<BreakWaterEffect>("BreakWaterEffect", 1),
        Pool<BreakChainEffect>("BreakChainEffect", 1),
        Pool<BreakDoubleChainEffect>("BreakDoubleChainEffect", 1),
        Pool<PopEffectBomb>("PopEffectBomb", 6),
        Pool<PopEffectRainbow>("PopEffectRainbow", 6),
        Pool<PopEffectLightning>("PopEffectLightning", 1),
        Pool<PopEffectByLightning>("PopEffectByLightning", 6),
        Pool<PopEffectByFireball>("PopEffectByFireball", 5),
        Pool<PopEffectBySniper>("PopEffectBySniper", 1),
        Pool<DropBubbleEffect>("DropBubbleEffect", 6),
        Pool<ColorBubbleTrail>("ColorBubbleTrail", 1),
        Pool<BoosterTrail>("BoosterTrail", 1),
        Pool<Header_StarAnimation>("Header_StarAnimation", 3),
        Pool<WinFirework>("WinFirework", 4),
        Pool<GUIStarChestStarTrail>("GUIStarChestStarTrail", 3),
        Pool<GUIBeginningGameRewards_Item>("GUIBeginningGameRewards_Item", 6),
        // The reward presentation's flying and landing icons, shared with the map.
        Pool<GUIRewarding_ItemFlyEffect>("GUIRewarding_ItemFlyEffect", 12),
        Pool<GUIRewarding_ItemReceivedEffect>("GUIRewarding_ItemReceivedEffect", 12),
    };
}

struct PoolCount {
    std::string name;
    size_t initial = 0;
    size_t total = 0;
};

class SceneComposition : public ::testing::Test {
protected:
    SceneComposition() { GlobalData::ResetForTests(); }
    ~SceneComposition() override {
        app.reset();
        GlobalData::ResetForTests();
    }

    // `beforeStart` may bind more in the project scope.
    void Launch(const std::function<void(Container&)>& beforeStart = {}) {
        AppSettings s = Platform::Testing::HeadlessSettings(folder.pPath(), 7, GLIMMER_TEST_ASSET_ROOT);
        s.network = "offline";
        app = std::make_unique<App>(s, "");
        auto ads = SimulatedAdNetworksSettings::Parse("off");
        ASSERT_TRUE(ads);
        InstallGameApp(*app, SafeAreaInset{}, *ads, nullptr);
        if (beforeStart) beforeStart(app->pProject());
        app->Start();
    }

    // Loads a scene at once; fails naming what its container could not make.
    void Load(int index) {
        ScopedLogCapture capture;
        app->pScenes().LoadSceneNow(index);
        app->pLoop().RunFrames(1);
        Container* scope = app->pScenes().pActiveContainer();
        ASSERT_NE(scope, nullptr) << "scene " << index;
        if (scope->pIsStarted()) return;
        std::string why;
        for (const LogLine& line : capture->Lines())
            if (line.level == LogLevel::Error) why += line.text + "\n";
        FAIL() << "scene " << index << " (" << scope->pName() << ") did not start:\n" << why;
    }

    Container& scope() { return *app->pScenes().pActiveContainer(); }
    Container& project() { return app->pProject(); }
    GameStates State() { return scope().Resolve<GameStateManager>().CurrentState(); }

    std::vector<PoolCount> CountPools() {
        std::vector<PoolCount> counts;
        for (const PoolRow& row : GamePools()) {
            PoolCount count{row.name};
            EXPECT_TRUE(row.read(scope(), count.initial, count.total)) << "the game scene has no pool of " << row.name;
            counts.push_back(count);
        }
        return counts;
    }

    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            app->pLoop().RunFrames(1);
        }
        return done();
    }

    Platform::Testing::TempFolder folder;
    std::unique_ptr<App> app;
};

// Resolves T from the scene; fails naming it when it cannot be made.
template <class T>
void ExpectMade(Container& c, const char* name) {
    try {
        c.Resolve<T>();
    } catch (const std::exception& e) {
        ADD_FAILURE() << name << " cannot be made in '" << c.pName() << "': " << e.what();
    }
}

// Resolves I from the scene and from the project; fails unless both are the one project-wide object.
template <class I>
void ExpectFromProject(Container& scene, Container& project, const char* name) {
    I* inScene = scene.TryResolve<I>();
    I* inProject = project.TryResolve<I>();
    EXPECT_NE(inProject, nullptr) << name << " is not bound project-wide";
    EXPECT_EQ(inScene, inProject) << name << " is made again in '" << scene.pName() << "'";
}

template <class... I>
struct ProjectWide {
    static void Check(Container& scene, Container& project, const std::vector<const char*>& names) {
        size_t i = 0;
        (ExpectFromProject<I>(scene, project, names[i++]), ...);
    }
};

using ProjectServices = ProjectWide<ISoundController, IAdManager, IFrameRateController, IHardLevelController,
                                    IBoosterInventoryController, IStarChestController, CoinController, LevelLoader,
                                    ILevelScoreHolder>;
const std::vector<const char*> PROJECT_SERVICE_NAMES = {
    "ISoundController",  "IAdManager",     "IFrameRateController", "IHardLevelController", "IBoosterInventoryController",
    "IStarChestController", "CoinController", "LevelLoader",         "ILevelScoreHolder"};

TEST_F(SceneComposition, EveryServiceOfEverySceneIsMadeAndTheProjectWideOnesAreTheProjects) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(Load(SceneIndices::LOADING));
    ProjectServices::Check(scope(), project(), PROJECT_SERVICE_NAMES);

    GlobalData::OpenedMapCountCurrentSession = 1;  // not the run's first visit: no popup opens by itself
    ASSERT_NO_FATAL_FAILURE(Load(SceneIndices::MAP));
    ExpectMade<MapController>(scope(), "MapController");
    ProjectServices::Check(scope(), project(), PROJECT_SERVICE_NAMES);

    SelectLevelToTry(app->pPreferences(), 9);
    ASSERT_NO_FATAL_FAILURE(Load(SceneIndices::GAME));
    Container& game = scope();
    // What the game scene registers, one of each.
    ExpectMade<TutorialView>(game, "TutorialView");
    ExpectMade<MoreBubblesView>(game, "MoreBubblesView");
    ExpectMade<BoardView>(game, "BoardView");
    ExpectMade<Board>(game, "Board");
    // The bounds, the scroll, the camera's and the background's fitting are the stage's parts.
    ExpectMade<BoardStage>(game, "BoardStage");
    ExpectMade<TutorialController>(game, "TutorialController");
    ExpectMade<MoreBubblesController>(game, "MoreBubblesController");
    ExpectMade<GameStateManager>(game, "GameStateManager");
    ExpectMade<GameStateStartup>(game, "GameStateStartup");
    ExpectMade<GameStateLoadingLevel>(game, "GameStateLoadingLevel");
    ExpectMade<GameStateRewarding>(game, "GameStateRewarding");
    ExpectMade<GameStateWaitingForInput>(game, "GameStateWaitingForInput");
    ExpectMade<GameStateShooting>(game, "GameStateShooting");
    ExpectMade<GameStateMatching>(game, "GameStateMatching");
    ExpectMade<GameStateReplay>(game, "GameStateReplay");
    ExpectMade<GameStateBackToMap>(game, "GameStateBackToMap");
    ExpectMade<GameStateGameOver>(game, "GameStateGameOver");
    ExpectMade<GameStateWin>(game, "GameStateWin");
    ExpectMade<HighlightBubbleHandler>(game, "HighlightBubbleHandler");
    ExpectMade<ScoreController>(game, "ScoreController");
    ExpectMade<CannonView>(game, "CannonView");
    ExpectMade<CannonInputHandler>(game, "CannonInputHandler");
    ExpectMade<CannonAimHandler>(game, "CannonAimHandler");
    ExpectMade<CannonInventoryHandler>(game, "CannonInventoryHandler");
    ExpectMade<BubbleSpawner>(game, "BubbleSpawner");
    ExpectMade<PopEffectHandler>(game, "PopEffectHandler");
    ProjectServices::Check(game, project(), PROJECT_SERVICE_NAMES);
}

TEST_F(SceneComposition, EveryPoolOfTheGameSceneStartsFilledToItsSize) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    SelectLevelToTry(app->pPreferences(), 9);
    ASSERT_NO_FATAL_FAILURE(Load(SceneIndices::GAME));
    const std::vector<PoolRow> rows = GamePools();
    const std::vector<PoolCount> counts = CountPools();
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(counts[i].initial, rows[i].initialSize) << counts[i].name << "'s initial size";
        EXPECT_EQ(counts[i].total, rows[i].initialSize) << counts[i].name << " made before the level loads";
    }
}

// Plays the level to its end at the autoplay's best aims, and then on to the popup that ends it.
// Counts every pool once the level is loaded and waits for its first shot, and again at its end.
struct PlayedLevel {
    std::vector<PoolCount> atFirstShot;
    std::vector<PoolCount> atEnd;
    bool won = false;
};

class LevelPlay : public SceneComposition, public ::testing::WithParamInterface<int> {
protected:
    bool ReadyToShoot() {
        if (State() != GameStates::WaitingForInput) return false;
        const CannonInventoryHandler& cannon = scope().Resolve<CannonInventoryHandler>();
        return !cannon.pIsReloading() && !cannon.pIsShooting();
    }

    void Play(int level, PlayedLevel& played) {
        SelectLevelToTry(app->pPreferences(), level);
        ASSERT_NO_FATAL_FAILURE(Load(SceneIndices::GAME));
        bool ended = false;
        SignalBus& bus = project().Resolve<SignalBus>();
        const Subscription win = bus.Subscribe<PopupWin_Show>(std::function<void()>([&] { ended = played.won = true; }));
        const Subscription outOfMoves =
            bus.Subscribe<GUIPopupOutOfMoves_Show>(std::function<void()>([&] { ended = true; }));
        ASSERT_TRUE(RunUntil([&] { return ReadyToShoot(); }, 60 * 120)) << "level " << level << " opens";
        played.atFirstShot = CountPools();
        for (int shot = 0; shot < 200 && !ended; ++shot) {
            ASSERT_TRUE(RunUntil([&] { return ended || ReadyToShoot(); }, 60 * 60)) << "shot " << shot;
            if (ended) break;
            CannonInventoryHandler& cannon = scope().Resolve<CannonInventoryHandler>();
            const BubbleFacade* loaded = cannon.pLoadedBooster() ? cannon.pLoadedBooster() : cannon.pLoadedBubble();
            ASSERT_NE(loaded, nullptr);
            const std::optional<Driver::Aim> aim = Driver::BestAim(scope(), *loaded, loaded->pBubbleColor());
            ASSERT_TRUE(aim) << "no aim reaches the board at shot " << shot;
            const Vec3 cannonAt = scope().Resolve<CannonView>().pCannonPosition();
            Testing::PressHoldRelease(*app, scope().Resolve<BoardView>().pCamera(),
                                      CannonAimHandler::PointTowards(cannonAt, aim->degrees, Driver::PRESS_DISTANCE),
                                      Driver::HOLD_FRAMES);
        }
        ASSERT_TRUE(RunUntil([&] { return ended; }, 60 * 120)) << "level " << level << " ends";
        app->pLoop().RunFrames(120);  // the popup's opening, the stars flying into their chest
        played.atEnd = CountPools();
        bus.Unsubscribe(win);
        bus.Unsubscribe(outOfMoves);
    }
};

TEST_P(LevelPlay, NoPoolOfTheGameSceneMakesAnObjectWhileALevelIsPlayed) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    PlayedLevel played;
    ASSERT_NO_FATAL_FAILURE(Play(GetParam(), played));
    std::string table;
    for (size_t i = 0; i < played.atEnd.size(); ++i) {
        const PoolCount& start = played.atFirstShot[i];
        const PoolCount& end = played.atEnd[i];
        table += start.name + ": " + std::to_string(start.initial) + " -> " + std::to_string(start.total) + " -> " +
                 std::to_string(end.total) + "\n";
        EXPECT_EQ(end.total, start.total) << end.name << " made objects during play";
    }
    RecordProperty("pools", table);
    RecordProperty("won", played.won ? "yes" : "no");
}

// Levels the autoplay plays to their end without a lesson or an introduction card waiting for a
// tap: plain ones, won and lost, chains and double chains (20, 38), water (22, 31, 36), ice (47),
// every shield at once (49), and large single-colour clears (9, 35, 71).
INSTANTIATE_TEST_SUITE_P(Levels, LevelPlay, ::testing::Values(9, 11, 20, 22, 31, 35, 36, 38, 47, 49, 53, 71));

// The map's pools (stage nodes, path sections, the reward presentation's icons) make nothing while
// the map idles and is dragged down by several sections and back.
TEST_F(SceneComposition, NoPoolOfTheMapMakesAnObjectWhileItIsScrolled) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    app->pPreferences().SetInt(Constants::PREFS_CURRENT_LEVEL_ID, 120);
    GlobalData::OpenedMapCountCurrentSession = 1;  // not the run's first visit: no popup opens by itself
    ASSERT_NO_FATAL_FAILURE(Load(SceneIndices::MAP));
    auto counts = [this] {
        Container& c = scope();
        return std::vector<size_t>{c.Resolve<MemoryPool<StageNode>>().pTotalCount(),
                                   c.Resolve<MemoryPool<StagePath>>("preload").pTotalCount(),
                                   c.Resolve<MemoryPool<StagePath>>("loop").pTotalCount(),
                                   c.Resolve<MemoryPool<GUIRewarding_ItemFlyEffect>>().pTotalCount(),
                                   c.Resolve<MemoryPool<GUIRewarding_ItemReceivedEffect>>().pTotalCount()};
    };
    const std::vector<size_t> atStart = counts();
    // The generator's 81 stage nodes, one preload and four loop sections, the presentation's 12 and 12.
    EXPECT_EQ(atStart, (std::vector<size_t>{81, 1, 4, 12, 12}));
    app->pLoop().RunFrames(300);
    HeadlessBackend& backend = *app->pHeadless();
    const Vec2 middle{backend.pScreen().width / 2.0f, backend.pScreen().height / 2.0f};
    const Transform& camera = scope().Resolve<MapView>().pCameraTransform();
    float lowest = camera.GetPosition().y;
    float highest = lowest;
    for (const float direction : {1.0f, -1.0f}) {
        for (int drag = 0; drag < 6; ++drag) {
            const int64_t at = backend.pFrame() + 1;
            backend.pPointer().PressAt(at, middle);
            for (int step = 1; step <= 20; ++step)
                backend.pPointer().MoveTo(at + step, {middle.x, middle.y + direction * 20.0f * static_cast<float>(step)});
            backend.pPointer().ReleaseAt(at + 21);
            app->pLoop().RunFrames(80);
            lowest = std::min(lowest, camera.GetPosition().y);
            highest = std::max(highest, camera.GetPosition().y);
        }
    }
    EXPECT_GT(highest - lowest, 10.0f) << "the drags scrolled the map";
    EXPECT_EQ(counts(), atStart);
}

// The settings given to the project reach the services that read them; a scene given none plays
// with the shipped records.
TEST_F(SceneComposition, TheGameScenesSettingsReachItsServices) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    SelectLevelToTry(app->pPreferences(), 9);
    ASSERT_NO_FATAL_FAILURE(Load(SceneIndices::GAME));
    EXPECT_EQ(scope().Resolve<CannonAimHandlerSettings>().dotCountLimit, CannonAimHandlerSettings{}.dotCountLimit);
    EXPECT_EQ(scope().Resolve<MemoryPool<AimDot>>().pTotalCount(), 120u);

    GameSettings given;
    given.cannon.aim.dotCountBasic = 7;
    given.cannon.aim.dotCountLimit = 9;
    given.effects.pop.colorPopDuration = 0.25f;
    app.reset();
    ASSERT_NO_FATAL_FAILURE(Launch([given](Container& project) {
        project.Bind<GameSettings>().FromFactory([given](Container&) { return std::make_unique<GameSettings>(given); });
    }));
    SelectLevelToTry(app->pPreferences(), 9);
    ASSERT_NO_FATAL_FAILURE(Load(SceneIndices::GAME));
    EXPECT_EQ(scope().Resolve<CannonAimHandlerSettings>().dotCountLimit, 9);
    EXPECT_FLOAT_EQ(scope().Resolve<PopEffectSettings>().colorPopDuration, 0.25f);
    EXPECT_EQ(scope().Resolve<MemoryPool<AimDot>>().pActiveCount(), 7u) << "the aim took the given basic dots";
}

}  // namespace
}  // namespace Tolva::Glimmer
