/*
 * Binds the tutorial's view, its message and the controller that drives them, all placed under one
 * parent transform. The controller's factory is where the parts meet: it gathers the cannon,
 * board, highlight and time services and adds a test telling whether the game is idle and ready
 * for a shot. The state manager is reached only through that test, which keeps it out of the
 * construction order.
 */
#include "composition/TutorialInstaller.h"

#include <memory>

#include "board/Board.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "composition/BoardStage.h"
#include "contracts/GameStates.h"
#include "contracts/ITutorialController.h"
#include "ingame/HighlightBubbleHandler.h"
#include "platform/input/Pointer.h"
#include "platform/scene/Scene.h"
#include "platform/signals/SignalBus.h"
#include "platform/time/FrameTime.h"
#include "platform/tweens/TweenManager.h"
#include "play/GameStateManager.h"
#include "play/tutorial/GUITutorialMessage.h"
#include "play/tutorial/TutorialController.h"
#include "play/tutorial/TutorialView.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

void InstallTutorial(Container& c, Transform& parent) {
    // Tested before anything is bound, so a scene with its own controller gets neither the view
    // nor the message.
    if (c.HasBinding<ITutorialController>()) return;  // a scene that plays without lessons (the tools)
    Transform* under = &parent;
    c.Bind<TutorialView>().FromFactory([under](Container& c) {
        return std::make_unique<TutorialView>(c.Resolve<Scene>(), *under, c.Resolve<TweenManager>());
    });
    c.Bind<GUITutorialMessage>().FromFactory([under](Container& c) {
        return std::make_unique<GUITutorialMessage>(c.Resolve<Scene>(), *under, c.Resolve<SignalBus>(),
                                                    c.Resolve<TweenManager>());
    });
    c.Bind<TutorialController>()
        .FromFactory([](Container& c) {
            c.Resolve<GUITutorialMessage>();  // the message listens from scene start
            CannonInventoryHandler& inventory = c.Resolve<CannonInventoryHandler>();
            // This is the scene's raw pointer, not the one from WorldPointer, so a touch the UI
            // has claimed also counts as held in the test below.
            const PointerState& pointer = c.Resolve<PointerState>();
            // The states are bound last and made when they start: looked up when first asked.
            Lazy<GameStateManager> states = c.ResolveLazy<GameStateManager>();
            return std::make_unique<TutorialController>(TutorialController::Services{
                .signals = c.Resolve<SignalBus>(),
                .view = c.Resolve<TutorialView>(),
                .aim = c.Resolve<CannonAimHandler>(),
                .cannonProperties = c.Resolve<BoardStage>().properties,
                .cannonView = c.Resolve<CannonView>(),
                .inventory = inventory,
                .inventorySettings = c.Resolve<CannonInventorySettings>(),
                .board = c.Resolve<Board>(),
                .highlights = c.Resolve<HighlightBubbleHandler>(),
                .time = c.Resolve<FrameTime>(),
                .waitsForShot =
                    [states, &pointer, &inventory] {
                        // All four conditions must hold at the moment of the call. With the state
                        // at WaitingForInput but a finger still down from the last tap, the answer
                        // is false until the finger lifts; a reload or a shot under way gives
                        // false too. The lazy handle is copied into the lambda, while pointer and
                        // inventory are captured by reference so that current values are read, and
                        // both must outlive the controller.
                        return states->CurrentState() == GameStates::WaitingForInput && !pointer.pHeld() &&
                               !inventory.pIsReloading() && !inventory.pIsShooting();
                    },
            });
        })
        .As<ITutorialController>()
        .WithLifecycle();
}

}  // namespace Tolva::Glimmer
