#include "composition/GameApp.h"

#include <memory>

#include "composition/GameSceneInstaller.h"
#include "composition/GlobalInstaller.h"
#include "contracts/Constants.h"
#include "popups/LuckyWheelInstaller.h"
#include "rewards/RewardGrant.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

void InstallGameApp(App& app, const SafeAreaInset& safeArea, const SimulatedAdNetworksSettings& ads,
                    const GUIRewarding_Showing* grantedReward) {
    const AppSettings& settings = app.pSettings();
    // Everything that lives for the whole run, then every scene by its build index. Each run
    // starts in the loading scene, which opens the first real scene.
    InstallGlobalSettings(app.pProject(), safeArea);
    InstallGlobal(app.pProject(), app.pScenes().pProjectScene(),
                  {settings, app.pDataDirectory(), ads, app.pRandom().pSeed()});
    app.pScenes().Register(SceneIndices::LOADING, "loading", [&app](SceneContext& ctx) {
        IPreferences* prefs = &app.pProject().Resolve<IPreferences>();
        const int level = app.pSettings().level;
        InstallLoadingScene(ctx, app.pBackend(), [prefs, level] { return ChooseStartScene(*prefs, level); });
    });
    if (grantedReward) {
        // Developer option: credit and present the reward once the first scene shows it.
        app.pProject().Bind<StartUpRewardGrant>().FromFactory([grantedReward](Container& c) {
            return std::make_unique<StartUpRewardGrant>(*grantedReward, c.Resolve<SignalBus>(),
                                                        c.Resolve<CoinController>(),
                                                        c.Resolve<IBoosterInventoryController>());
        }).WithLifecycle();
    }
    if (const auto way = LuckyWheelStartUpSpinRequest::ParseWay(settings.spinWheel)) {
        // Developer option: the first scene with the wheel opens it and spins it.
        app.pProject().Bind<LuckyWheelStartUpSpinRequest>().FromFactory([way = *way](Container&) {
            return std::make_unique<LuckyWheelStartUpSpinRequest>(LuckyWheelStartUpSpinRequest{.way = way});
        });
    }
    // The game scene plays the selected level.
    app.pScenes().Register(SceneIndices::GAME, "game",
                           [&app](SceneContext& ctx) { InstallGameScene(ctx, app.pBackend()); });
    app.pScenes().Register(SceneIndices::MAP, "map",
                           [&app](SceneContext& ctx) { InstallMapScene(ctx, app.pBackend()); });
}

}  // namespace Tolva::Glimmer
