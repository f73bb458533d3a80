/*
 * Binds the popups and icons as container factories, so this code decides which objects a scope
 * offers and leaves the building to the container. Each feature is bound only when its controller
 * has a binding; without one, that feature is left out. A factory resolves what its object needs
 * from the container handed to it when it runs, not at install time. Popups are also bound as what
 * their showing signal opens, while icons are bound as plain classes that keep the rect they hang
 * under by reference.
 */
#include "popups/StarChestAndPiggyBankPopups.h"

#include <memory>

#include "platform/net/Reachability.h"
#include "platform/scene/Scene.h"
#include "popups/PiggyBankPopups.h"
#include "popups/StarChestPopups.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
// Connectivity is optional: a scope without a binding yields nullptr instead of a failed Resolve.
// The star chest's opening popup then skips its online check and goes straight to the video.
const IReachability* ReachabilityOf(Container& c) {
    return c.HasBinding<IReachability>() ? &c.Resolve<IReachability>() : nullptr;
}
}  // namespace

// The theme goes in before either controller is looked at, so it is installed even in a scope that
// ends up with no popup from here.
void InstallStarChestAndPiggyBankPopups(Container& c, bool coinDrop) {
    InstallPopupTheme(c);
    if (c.HasBinding<StarChestController>()) {
        c.Bind<GUIStarChestDescriptionPopup>()
            .FromFactory([](Container& c) {
                return std::make_unique<GUIStarChestDescriptionPopup>(c.Resolve<Scene>(), PopupServicesFrom(c),
                                                                      c.Resolve<SignalBus>(),
                                                                      c.Resolve<StarChestController>());
            })
            .As<IPopupShownBy<GUIStarChestDescriptionPopup_Showing>>();
        c.Bind<GUIStarChestOpenPopup>()
            .FromFactory([](Container& c) {
                return std::make_unique<GUIStarChestOpenPopup>(
                    c.Resolve<Scene>(), PopupServicesFrom(c),
                    GUIStarChestOpenPopup::Services{.signals = c.Resolve<SignalBus>(),
                                                    .chest = c.Resolve<StarChestController>(),
                                                    .ads = c.Resolve<IAdManager>(),
                                                    .reachability = ReachabilityOf(c),
                                                    .prefs = c.Resolve<IPreferences>()});
            })
            .As<IPopupShownBy<GUIStarChestOpenPopup_Showing>>();
    }
    // The star chest part above is independent of this test, so a scope may have either feature
    // alone. Leaving here also skips the coin drop, whatever `coinDrop` says, because its factory
    // resolves the same controller.
    if (!c.HasBinding<PiggyBankController>()) return;
    c.Bind<GUIPiggyBankDescriptionPopup>()
        .FromFactory([](Container& c) {
            return std::make_unique<GUIPiggyBankDescriptionPopup>(c.Resolve<Scene>(), PopupServicesFrom(c),
                                                                  c.Resolve<SignalBus>());
        })
        .As<IPopupShownBy<GUIPiggyBankDescriptionPopup_Showing>>();
    c.Bind<GUIPiggyBankPopup>()
        .FromFactory([](Container& c) {
            return std::make_unique<GUIPiggyBankPopup>(
                c.Resolve<Scene>(), PopupServicesFrom(c),
                GUIPiggyBankPopup::Services{.signals = c.Resolve<SignalBus>(),
                                            .bank = c.Resolve<PiggyBankController>(),
                                            .ads = c.Resolve<IAdManager>(),
                                            .reachability = ReachabilityOf(c),
                                            .prefs = c.Resolve<IPreferences>()});
        })
        .As<IPopupShownBy<GUIPiggyBankPopup_Showing>>();
    if (!coinDrop) return;
    c.Bind<GUIPiggyBankCollectCoin>()
        .FromFactory([](Container& c) {
            return std::make_unique<GUIPiggyBankCollectCoin>(
                c.Resolve<Scene>(), GUIPiggyBankCollectCoin::Services{.signals = c.Resolve<SignalBus>(),
                                                                      .tweens = c.Resolve<TweenManager>(),
                                                                      .sound = c.Resolve<ISoundController>(),
                                                                      .prefs = c.Resolve<IPreferences>(),
                                                                      .bank = c.Resolve<PiggyBankController>()});
        })
        .As<IPopupShownBy<GUIPiggyBankCollectCoin_Showing>>();
}

void InstallStarChestIcon(Container& c, RectTransform& parent, Vec2 position) {
    if (!c.HasBinding<StarChestController>()) return;
    // `parent` is captured by reference and `position` by value: the rect must still exist when
    // the factory runs, while the caller's vector need not.
    c.Bind<GUIStarChestIcon>().FromFactory([&parent, position](Container& c) {
        return std::make_unique<GUIStarChestIcon>(c.Resolve<Scene>(), parent, position, c.Resolve<SignalBus>(),
                                                  c.Resolve<ISoundController>(), c.Resolve<StarChestController>());
    });
}

// Rows are fixed, not packed: the star chest takes y 0 and the piggy bank y -rowHeight, so a
// `rowHeight` of 200 puts it at -200. Without a star chest controller the first row stays empty
// and the piggy bank does not move up.
void InstallFeatureIcons(Container& c, RectTransform& column, float rowHeight) {
    InstallStarChestIcon(c, column, {0, 0});
    if (!c.HasBinding<PiggyBankController>()) return;
    // `column` is held by reference until the factory runs, so it has to outlive that moment.
    c.Bind<GUIPiggyBankIcon>().FromFactory([&column, rowHeight](Container& c) {
        return std::make_unique<GUIPiggyBankIcon>(c.Resolve<Scene>(), column, Vec2{0, -rowHeight}, c.Resolve<SignalBus>(),
                                                  c.Resolve<ISoundController>(), c.Resolve<PiggyBankController>());
    });
}

}  // namespace Tolva::Glimmer
