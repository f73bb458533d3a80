/*
 * Puts the end-of-level popups and the more-bubbles icon into the scene's container as factories,
 * so the install call itself makes none of these objects and their services are looked up when a
 * factory runs. The shared groundwork (popup theme, coins, booster stocks) is installed first,
 * then come four guarded bindings that do not depend on each other's outcome. Every guard tests
 * the interface the rest of the game asks for, so a replacement has to be bound before this call
 * to be noticed.
 */
#include "composition/OutOfMovesInstaller.h"

#include <memory>

#include "board/BoardView.h"
#include "cannon/CannonSettings.h"
#include "cannon/CannonView.h"
#include "contracts/IHardLevelController.h"
#include "contracts/INewObstacleLevels.h"
#include "contracts/ITutorialController.h"
#include "composition/BoosterInstaller.h"
#include "ingame/MoreBubbles.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "platform/signals/SignalBus.h"
#include "platform/time/FrameTime.h"
#include "play/GameStateManager.h"
#include "popups/GUIPopupLose.h"
#include "popups/GUIPopupOutOfMoves.h"
#include "rewards/CoinController.h"
#include "rewards/RewardingInstaller.h"
#include "services/ads/IAdManager.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr int MORE_BUBBLES_SORTING_ORDER = 1130;  // over the cannon's queue, beside the booster buttons

}  // namespace

void InstallOutOfMovesAndLose(Container& c) {
    // These three run on every call, even when both popups are already answered by someone else.
    // The coins serve the out-of-moves popup and the booster stocks the lose popup, whose
    // factories resolve them without first testing for a binding.
    InstallPopupTheme(c);
    InstallCoins(c);
    InstallBoosterInventories(c);
    if (!c.HasBinding<IPopupShownBy<GUIPopupOutOfMoves_Show>>())
        c.Bind<GUIPopupOutOfMoves>()
            .FromFactory([](Container& c) {
                return std::make_unique<GUIPopupOutOfMoves>(
                    c.Resolve<Scene>(), PopupServicesFrom(c),
                    GUIPopupOutOfMoves::Services{.signals = c.Resolve<SignalBus>(),
                                                 .coins = c.Resolve<CoinController>(),
                                                 .ads = c.Resolve<IAdManager>(),
                                                 .prefs = c.Resolve<IPreferences>(),
                                                 .reachability = c.Resolve<IReachability>(),
                                                 .time = c.Resolve<FrameTime>()});
            })
            .As<IPopupShownBy<GUIPopupOutOfMoves_Show>>();
    if (!c.HasBinding<IPopupShownBy<PopupLose_Show>>())
        c.Bind<GUIPopupLose>()
            .FromFactory([](Container& c) {
                // The state manager goes in as a lazy handle while the other services are resolved
                // at once. Making the popup therefore does not pull the game states into being,
                // and the lookup waits until the popup first uses the handle.
                return std::make_unique<GUIPopupLose>(
                    c.Resolve<Scene>(), PopupServicesFrom(c),
                    GUIPopupLose::Services{.signals = c.Resolve<SignalBus>(),
                                           .manager = c.ResolveLazy<GameStateManager>(),
                                           .prefs = c.Resolve<IPreferences>(),
                                           .boosters = c.Resolve<SelectBoosterInventoryController>(),
                                           .ads = c.Resolve<IAdManager>(),
                                           .reachability = c.Resolve<IReachability>(),
                                           .time = c.Resolve<FrameTime>(),
                                           .random = c.Resolve<Random>()});
            })
            .As<IPopupShownBy<PopupLose_Show>>();
    // The fallback that lets the more-bubbles controller resolve INewObstacleLevels in a scene
    // with no such source. It sits outside the guard below, so it is bound even when another
    // IMoreBubblesController is in place.
    if (!c.HasBinding<INewObstacleLevels>())
        c.Bind<NoNewObstacleLevels>()
            .FromFactory([](Container&) { return std::make_unique<NoNewObstacleLevels>(); })
            .As<INewObstacleLevels>();
    // One guard covers both view and controller: where a foreign controller answers, no icon view
    // is bound either.
    if (!c.HasBinding<IMoreBubblesController>()) {
        c.Bind<MoreBubblesView>().FromFactory([](Container& c) {
            return std::make_unique<MoreBubblesView>(c.Resolve<Scene>(), c.Resolve<BoardView>().pCamera(),
                                                     c.Resolve<TweenManager>(),
                                                     c.Resolve<CannonInputHandlerSettings>().moreBubblesButtonTag,
                                                     CannonLayers::BUTTON, MORE_BUBBLES_SORTING_ORDER);
        });
        // Resolving the view here makes the icon before its controller, which keeps using it. The
        // controller is the only binding in this function that asks for lifecycle calls; the view
        // is bound under its own type alone.
        c.Bind<MoreBubblesController>()
            .FromFactory([](Container& c) {
                return std::make_unique<MoreBubblesController>(
                    MoreBubblesController::Services{.signals = c.Resolve<SignalBus>(),
                                                    .view = c.Resolve<MoreBubblesView>(),
                                                    .tutorial = c.Resolve<ITutorialController>(),
                                                    .newObstacles = c.Resolve<INewObstacleLevels>(),
                                                    .hardLevels = c.Resolve<IHardLevelController>(),
                                                    .prefs = c.Resolve<IPreferences>()});
            })
            .As<IMoreBubblesController>()
            .WithLifecycle();
    }
}

}  // namespace Tolva::Glimmer
