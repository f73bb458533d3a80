#include "composition/GameSceneInstaller.h"

#include <memory>

#include "cannon/CannonInventoryServices.h"
#include "composition/BannerClearance.h"
#include "composition/BoardSceneInstaller.h"
#include "composition/BoosterInstaller.h"
#include "composition/CannonInstaller.h"
#include "composition/DeclaredServicesInstaller.h"
#include "composition/GameSettingsInstaller.h"
#include "composition/GameStateInstaller.h"
#include "composition/GlobalInstaller.h"
#include "composition/InLevelPopupsInstaller.h"
#include "composition/LevelPopupsInstaller.h"
#include "composition/OutOfMovesInstaller.h"
#include "composition/SettingsInstaller.h"
#include "composition/TutorialInstaller.h"
#include "composition/WinPopupInstaller.h"
#include "contracts/Constants.h"
#include "ingame/InGameStarSound.h"
#include "ingame/LevelScoreHolder.h"
#include "ingame/ScoreController.h"
#include "ingame/ScoreInstaller.h"
#include "map/MapInstaller.h"
#include "platform/input/Pointer.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
#include "popups/LuckyWheelInstaller.h"
#include "popups/StarChestAndPiggyBankPopups.h"
#include "rewards/GUIStarChestStarTrail.h"
#include "rewards/RewardingInstaller.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// A bubble thrown out of the cannon at a win scores as a cleared board bubble.
class ScoreOfInventory final : public IInventoryScore {
public:
    explicit ScoreOfInventory(ScoreController& score) : _score(score) {}
    void AddScoreByClearingBoard() override { _score.AddScoreByClearingBoard(); }

private:
    ScoreController& _score;
};

// The cannon's swap and booster presses and the header's stars, behind the player's sound switch.
class SceneSounds final : public IInventorySound, public IInGameStarSound {
public:
    explicit SceneSounds(ISoundController& sound) : _sound(sound) {}
    void PlaySwap() override { _sound.PlaySwap(); }
    void PlayInGameStar() override { _sound.PlayInGameStar(); }
    void PlayPressedUsingBooster() override { _sound.PlayPressedUsingBooster(); }
    void PlayClick() override { _sound.PlayClick(); }

private:
    ISoundController& _sound;
};

// The banner's strip kept clear of the game's controls; a change in play waits for a turn's
// quiet moment (waiting for a shot, no finger down, the board at rest).
void InstallBannerClearance(Container& c, CanvasSafeArea& hud, const IBackend& backend) {
    c.Bind<BannerClearance>()
        .FromFactory([&hud, &backend](Container& c) {
            BoardStage& stage = c.Resolve<BoardStage>();
            const PointerState& pointer = c.Resolve<PointerState>();
            // The states are bound last and made when they start: looked up at the first frame.
            Lazy<GameStateManager> states = c.ResolveLazy<GameStateManager>();
            return std::make_unique<BannerClearance>(BannerClearance::Services{
                .banner = c.TryResolve<IBannerArea>(),
                .stage = stage,
                .hud = hud,
                .screen = [&c, &backend] { return SafeScreen(c, backend); },
                .mayRefit =
                    [&stage, &pointer, states] {
                        return states->CurrentState() == GameStates::WaitingForInput && !pointer.pHeld() &&
                               !stage.moving.pIsMoving();
                    },
            });
        })
        .WithLifecycle();
}

}  // namespace

void InstallGameScene(SceneContext& ctx, const IBackend& backend) {
    Scene& scene = ctx.scene;
    Container& c = ctx.container;
    // The settings records first, so every installer below reads them: a set the project was
    // given (a designer's, a tool's), else the shipped one.
    InstallGameSettings(c, c.HasBinding<GameSettings>() ? c.Resolve<GameSettings>() : GameSettings{});
    const BoardScene board = InstallBoardScene(ctx, backend);

    Canvas& canvas = scene.CreateObject("HUD").AddComponent<Canvas>();
    canvas.SetWorldCamera(&board.camera);
    // The header and the pause button stand in the HUD's safe area, clear of the device's insets
    // and of a banner; the panels over the whole screen stay on the canvas itself.
    CanvasSafeArea& hudArea = canvas.gameObject().AddComponent<CanvasSafeArea>();
    Transform& controls = hudArea.Apply(SafeScreen(c, backend)).transform();
    c.Bind<SceneSounds>()
        .FromFactory([](Container& c) { return std::make_unique<SceneSounds>(c.Resolve<ISoundController>()); })
        .As<IInventorySound>()
        .As<IInGameStarSound>();
    InstallScoreAndHeader(c, controls);

    InstallBoosterInventories(c);
    InstallDeclaredServices(c);
    // Before the declared stand-ins, so the invisible out-of-moves stand-in and the silent
    // more-bubbles icon are left out.
    InstallNewObstacleLevels(c);
    InstallOutOfMovesAndLose(c);
    InstallCoins(c);
    InstallLevelStartPopups(c);
    InstallRewardsBanner(c);
    InstallTutorial(c, canvas.transform());
    InstallInLevelPopups(c);
    InstallStarChestAndPiggyBankPopups(c, true);
    InstallDeclaredSceneServices(c);
    InstallGameSceneSettings(c, canvas, controls, board.camera);
    InstallRewardPresentation(c, &board.camera);
    InstallStarChestStarTrails(c, canvas.transform());
    InstallWinPopup(c);
    // The win popup grants a free spin here.
    InstallLuckyWheelPopup(c);
    c.Bind<ScoreOfInventory>()
        .FromFactory([](Container& c) { return std::make_unique<ScoreOfInventory>(c.Resolve<ScoreController>()); })
        .As<IInventoryScore>();
    InstallCannon(c, board.objects);
    InstallBoosterButtons(c);
    InstallBannerClearance(c, hudArea, backend);
    // The best scores are the project's; a game scene started without them keeps its own.
    if (!c.HasBinding<ILevelScoreHolder>()) InstallLevelScores(c);
    if (!c.HasBinding<LevelLoader>())
        c.Bind<LevelLoader>().FromFactory([](Container& c) {
            return std::make_unique<LevelLoader>(c.Resolve<Resources>(), c.Resolve<IPreferences>());
        });
    // Last, so that everything the states drive has started before the first state is entered.
    InstallGameStates(c);
    InstallDebugOverlay(ctx, canvas);
}

void SelectLevelToTry(IPreferences& prefs, int level) {
    prefs.SetInt(Constants::PREFS_LAST_LEVEL_ID, level);
    // With level 5 unlocked, a request for 3 selects 3 and leaves 5 alone; a request for 8 stores
    // 8 in both entries. A missing entry counts as 1.
    if (prefs.GetInt(Constants::PREFS_CURRENT_LEVEL_ID, 1) < level) prefs.SetInt(Constants::PREFS_CURRENT_LEVEL_ID, level);
}

int ChooseStartScene(IPreferences& prefs, int level) {
    if (level > 0) {
        SelectLevelToTry(prefs, level);
        return SceneIndices::GAME;
    }
    // A first run has no entry and reads as 1, so it goes on to the game at level 1; an unlocked
    // level of 2 or more opens the map.
    if (prefs.GetInt(Constants::PREFS_CURRENT_LEVEL_ID, 1) > 1) return SceneIndices::MAP;
    SelectLevelToTry(prefs, 1);
    return SceneIndices::GAME;
}

void InstallMapScene(SceneContext& ctx, const IBackend& backend) {
    Container& c = ctx.container;
    const MapView::Parts map = InstallMap(c, ctx.scene, backend, SafeScreen(c, backend), SceneIndices::GAME);
    InstallDeclaredServices(c);
    InstallLevelStartPopups(c);
    InstallSettingPopup(c, map.uiCanvas->transform(), SettingScreen::Map);
    InstallRewardPresentation(c, map.camera);
    InstallStarChestAndPiggyBankPopups(c, false);
    InstallFeatureIcons(c, *map.featureIconContainer, MapView::FEATURE_ICON_ROW);
    InstallLuckyWheelPopup(c);
    InstallLuckyWheelIcon(c, *map.featureIconContainer, {0, -2 * MapView::FEATURE_ICON_ROW});
}

}  // namespace Tolva::Glimmer
