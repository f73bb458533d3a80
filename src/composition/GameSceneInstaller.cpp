#include "composition/GameSceneInstaller.h"

#include <memory>

#include "cannon/CannonInventoryServices.h"
#include "composition/BoardSceneInstaller.h"
#include "composition/BoosterInstaller.h"
#include "composition/CannonInstaller.h"
#include "composition/DeclaredServicesInstaller.h"
#include "composition/GameStateInstaller.h"
#include "ingame/ScoreController.h"
#include "ingame/ScoreInstaller.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "play/Constants.h"
#include "play/LevelLoader.h"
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

// The swap's sound behind the player's sound switch.
class SoundOfInventory final : public IInventorySound {
public:
    explicit SoundOfInventory(ISoundController& sound) : _sound(sound) {}
    void PlaySwap() override { _sound.PlaySwap(); }
    void PlayPressedUsingBooster() override { _sound.PlayPressedUsingBooster(); }
    void PlayClick() override { _sound.PlayClick(); }

private:
    ISoundController& _sound;
};

}  // namespace

void InstallGameScene(SceneContext& ctx, const IBackend& backend) {
    Scene& scene = ctx.scene;
    Container& c = ctx.container;
    const BoardScene board = InstallBoardScene(ctx, backend);

    Canvas& canvas = scene.CreateObject("HUD").AddComponent<Canvas>();
    canvas.SetWorldCamera(&board.camera);
    InstallScoreAndHeader(c, canvas.transform());

    InstallBoosterInventories(c);
    InstallDeclaredServices(c);
    InstallDeclaredSceneServices(c);
    c.Bind<ScoreOfInventory>()
        .FromFactory([](Container& c) { return std::make_unique<ScoreOfInventory>(c.Resolve<ScoreController>()); })
        .As<IInventoryScore>();
    c.Bind<SoundOfInventory>()
        .FromFactory([](Container& c) { return std::make_unique<SoundOfInventory>(c.Resolve<ISoundController>()); })
        .As<IInventorySound>();
    InstallCannon(c, board.objects);
    InstallBoosterButtons(c);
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
