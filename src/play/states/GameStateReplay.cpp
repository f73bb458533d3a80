/*
 * Empties the scene before raising the transition message, then waits a frame before LoadingLevel
 * takes over; an unset `sweep` is skipped, so it is optional.
 */
#include "play/states/GameStateReplay.h"

#include "contracts/TransitionSignals.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

void LevelClearing::Clear() const {
    board.Reset();
    inventory.Reset();
    spawner.Reset();
    if (sweep) sweep();
}

Task<void> GameStateReplay::Run() {
    _clearing.Clear();
    _signals.Fire(GUITransition_Showing{.message = TRANSITION_MESSAGE, .duration = 0});
    co_await NextFrame();
    _manager.ChangeState(GameStates::LoadingLevel);
}

}  // namespace Tolva::Glimmer
