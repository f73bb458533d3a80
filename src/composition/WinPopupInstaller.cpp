/*
 * Binds the win popup behind the interface that answers PopupWin_Show, with a factory that gathers
 * its services when the popup is made. The popup theme is installed even if another popup already
 * answers, since the guard comes after it.
 */
#include "composition/WinPopupInstaller.h"

#include <memory>

#include "platform/random/RandomStreams.h"
#include "platform/scene/Scene.h"
#include "popups/GUIPopupWin.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

void InstallWinPopup(Container& c) {
    InstallPopupTheme(c);
    if (c.HasBinding<IPopupShownBy<PopupWin_Show>>()) return;
    c.Bind<GUIPopupWin>()
        .FromFactory([](Container& c) {
            // Services taken with Resolve are required. Those taken with TryResolve (reachability,
            // remote settings, star chest, piggy bank, star trails) arrive as null where the scene
            // lacks them, so the popup must check each before use. Moving one of them to Resolve
            // would make it a requirement for every scene that shows this popup.
            return std::make_unique<GUIPopupWin>(
                c.Resolve<Scene>(), PopupServicesFrom(c),
                GUIPopupWin::Services{.signals = c.Resolve<SignalBus>(),
                                      .prefs = c.Resolve<IPreferences>(),
                                      .score = c.Resolve<ScoreController>(),
                                      .ads = c.Resolve<IAdManager>(),
                                      .coins = c.Resolve<CoinController>(),
                                      .reachability = c.TryResolve<IReachability>(),
                                      .clock = c.Resolve<IWallClock>(),
                                      // Its own stream: the gift's draw leaves the game's random numbers as they were.
                                      .random = c.Resolve<RandomStreams>().Of(GUIPopupWin::RANDOM_STREAM),
                                      .remote = c.TryResolve<RemoteController>(),
                                      .chest = c.TryResolve<StarChestController>(),
                                      .piggyBank = c.TryResolve<PiggyBankController>(),
                                      .trails = c.TryResolve<GUIStarChestStarTrail::Factory>()});
        })
        .As<IPopupShownBy<PopupWin_Show>>();
}

}  // namespace Tolva::Glimmer
