#include "composition/DeclaredServicesInstaller.h"

#include <memory>
#include <type_traits>

#include "contracts/IBoosterInventoryController.h"
#include "contracts/IHardLevelController.h"
#include "contracts/IStarChestController.h"
#include "popups/NoRewardPopups.h"
#include "services/ads/NullAdManager.h"
#include "services/shell/IFrameRateController.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

using Tolva::Platform::Container;
using Tolva::Platform::SignalBus;

namespace {

template <class Interface, class StandIn>
void BindUnlessBound(Container& c) {
    if (c.HasBinding<Interface>()) return;
    c.Bind<StandIn>()
        .FromFactory([](Container& owner) {
            if constexpr (std::is_constructible_v<StandIn, SignalBus&>)
                return std::make_unique<StandIn>(owner.Resolve<SignalBus>());
            else
                return std::make_unique<StandIn>();
        })
        .template As<Interface>();
}

template <class Popup>
void BindPopupUnlessBound(Container& c) {
    // The interface is found from the popup's own ShowingRecord, so a real popup for the same
    // record, bound earlier, keeps this one out.
    BindUnlessBound<IPopupShownBy<typename Popup::ShowingRecord>, Popup>(c);
}

}  // namespace

void InstallDeclaredServices(Container& c) {
    BindUnlessBound<ISoundController, NullSoundController>(c);
    BindUnlessBound<IAdManager, NullAdManager>(c);
    BindUnlessBound<IFrameRateController, NullFrameRateController>(c);
    BindUnlessBound<IHardLevelController, NullHardLevelController>(c);
    BindUnlessBound<IBoosterInventoryController, NullBoosterInventoryController>(c);
    BindUnlessBound<IStarChestController, NullStarChestController>(c);
}

void InstallDeclaredSceneServices(Container& c) {
    // The tutorial, the more-bubbles icon, the out-of-moves popup and the in-level offers are the
    // game scene's own, bound before this; only the piggy bank's coin drop needs the project's
    // PiggyBankController, which a tool or test may not have.
    BindPopupUnlessBound<PiggyBankCoinDropClosed>(c);
}

}  // namespace Tolva::Glimmer
