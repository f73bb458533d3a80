/*
 * Registers a factory for each level state, then one for the manager that receives pointers to all
 * of them. The states are resolved only when the manager's factory runs, and the manager does not
 * own them.
 */
#include "play/GameStateInstaller.h"

#include "play/GameStateManager.h"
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

namespace Tolva::Glimmer {

using Tolva::Platform::Container;

namespace {
// Each state is default-constructed, so a state type whose constructor takes arguments needs its
// own binding instead of this helper.
template <class S>
void BindState(Container& c) {
    c.Bind<S>().FromFactory([](Container&) { return std::make_unique<S>(); });
}
}  // namespace

void InstallGameStates(Container& c) {
    BindState<GameStateStartup>(c);
    BindState<GameStateLoadingLevel>(c);
    BindState<GameStateRewarding>(c);
    BindState<GameStateWaitingForInput>(c);
    BindState<GameStateShooting>(c);
    BindState<GameStateMatching>(c);
    BindState<GameStateReplay>(c);
    BindState<GameStateBackToMap>(c);
    BindState<GameStateGameOver>(c);
    BindState<GameStateWin>(c);
    c.Bind<GameStateManager>()
        .FromFactory([](Container& c) {
            // The order must follow the GameStates values, because the manager uses the enum value
            // as the index into this list. Swapping two entries would compile and still enter the
            // wrong state.
            GameStateManager::StateList states = {
                &c.Resolve<GameStateStartup>(),  &c.Resolve<GameStateLoadingLevel>(),
                &c.Resolve<GameStateRewarding>(), &c.Resolve<GameStateWaitingForInput>(),
                &c.Resolve<GameStateShooting>(), &c.Resolve<GameStateMatching>(),
                &c.Resolve<GameStateReplay>(),   &c.Resolve<GameStateBackToMap>(),
                &c.Resolve<GameStateGameOver>(), &c.Resolve<GameStateWin>(),
            };
            return std::make_unique<GameStateManager>(states);
        })
        .WithLifecycle();
}

}  // namespace Tolva::Glimmer
