/*
 * Binds the popups around starting a level, plus the rewards banner. Shared services come first:
 * theme, coins, booster stocks and level loader. Three popups follow, each behind a check on the
 * showing record it answers. The start popup and the booster shop both take
 * SelectBoosterInventoryController from the container, which links what the shop sells to what the
 * start popup offers.
 */
#include "composition/LevelPopupsInstaller.h"

#include <memory>

#include "composition/BoosterInstaller.h"
#include "contracts/IHardLevelController.h"
#include "ingame/LevelScoreHolder.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/signals/SignalBus.h"
#include "platform/time/FrameTime.h"
#include "play/LevelLoader.h"
#include "popups/GUIBeginningGameRewards.h"
#include "popups/GUIPopupLevel.h"
#include "popups/GUISelectBoosterShopPopup.h"
#include "popups/GUISelectBoostersDescriptionPopup.h"
#include "rewards/RewardingInstaller.h"
#include "services/ads/IAdManager.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

// The shared services are installed even if all three popups are already answered, so callers can
// rely on them after this call.
void InstallLevelStartPopups(Container& c) {
    InstallPopupTheme(c);
    InstallCoins(c);
    InstallBoosterInventories(c);
    // An existing loader is kept, so the start popup uses the one already bound in the container.
    if (!c.HasBinding<LevelLoader>())
        c.Bind<LevelLoader>().FromFactory([](Container& c) {
            return std::make_unique<LevelLoader>(c.Resolve<Resources>(), c.Resolve<IPreferences>());
        });
    // The check and the As call below name the same interface. A second call therefore finds the
    // first one's binding and adds nothing, and a different popup bound earlier stays in charge.
    if (!c.HasBinding<IPopupShownBy<PopupLevel_Show>>())
        c.Bind<GUIPopupLevel>()
            .FromFactory([](Container& c) {
                return std::make_unique<GUIPopupLevel>(
                    c.Resolve<Scene>(), PopupServicesFrom(c),
                    GUIPopupLevel::Services{.signals = c.Resolve<SignalBus>(),
                                            .levels = c.Resolve<LevelLoader>(),
                                            .scores = c.Resolve<ILevelScoreHolder>(),
                                            .ads = c.Resolve<IAdManager>(),
                                            .boosters = c.Resolve<SelectBoosterInventoryController>(),
                                            .prefs = c.Resolve<IPreferences>(),
                                            .reachability = c.Resolve<IReachability>(),
                                            .time = c.Resolve<FrameTime>(),
                                            .random = c.Resolve<Random>()});
            })
            .As<IPopupShownBy<PopupLevel_Show>>();
    // Checked separately from the start popup, so replacing one leaves the other in place. The
    // shop also takes the coin controller.
    if (!c.HasBinding<IPopupShownBy<GUISelectBoostersShopPopup_Showing>>())
        c.Bind<GUISelectBoosterShopPopup>()
            .FromFactory([](Container& c) {
                return std::make_unique<GUISelectBoosterShopPopup>(
                    c.Resolve<Scene>(), PopupServicesFrom(c),
                    GUISelectBoosterShopPopup::Services{.signals = c.Resolve<SignalBus>(),
                                                        .coins = c.Resolve<CoinController>(),
                                                        .boosters = c.Resolve<SelectBoosterInventoryController>()});
            })
            .As<IPopupShownBy<GUISelectBoostersShopPopup_Showing>>();
    // The description popup needs only the signal bus besides the common popup services.
    if (!c.HasBinding<IPopupShownBy<GUISelectBoostersDescriptionPopup_Showing>>())
        c.Bind<GUISelectBoostersDescriptionPopup>()
            .FromFactory([](Container& c) {
                return std::make_unique<GUISelectBoostersDescriptionPopup>(c.Resolve<Scene>(), PopupServicesFrom(c),
                                                                           c.Resolve<SignalBus>());
            })
            .As<IPopupShownBy<GUISelectBoostersDescriptionPopup_Showing>>();
}

void InstallRewardsBanner(Container& c) {
    // One check covers the whole install: when something already answers the rewards record,
    // InstallBeginningGameRewards isn't called and nothing it would bind is added.
    if (c.HasBinding<IPopupShownBy<InGameRewards_Showing>>()) return;
    InstallBeginningGameRewards(c);
}

}  // namespace Tolva::Glimmer
