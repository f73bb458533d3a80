#include "play/GameStateManager.h"

#include <cassert>

#include "platform/log/Format.h"

namespace Tolva::Glimmer {

GameStateManager::GameStateManager(const StateList& states) : _states(states) {
    for (size_t i = 0; i < _states.size(); ++i) {
        if (!_states[i])
            throw std::invalid_argument(Tolva::Platform::Format("GameStateManager: no object for state {0}",
                                                                ToText(static_cast<GameStates>(i))));
    }
}

void GameStateManager::Initialize() {
    assert(_currentState == GameStates::None && _currentStateHandler == nullptr);
    ChangeState(GameStates::Startup);
}

void GameStateManager::ChangeState(GameStates state) {
    if (state == _currentState) return;
    int index = static_cast<int>(state);
    // Checked before anything moves, so a bad request leaves the current state running.
    if (index < 0 || index >= GAME_STATE_COUNT)
        throw std::out_of_range(Tolva::Platform::Format("ChangeState: {0} is not a state that can be entered", index));

    IGameState* previous = _currentStateHandler;
    _currentState = state;
    if (previous) {
        previous->ExitState();
        _currentStateHandler = nullptr;
    }
    _currentStateHandler = _states[static_cast<size_t>(index)];
    _currentStateHandler->EnterState();
}

void GameStateManager::Tick() {
    if (_currentStateHandler) _currentStateHandler->Tick();
}

void GameStateManager::LateTick() {
    if (_currentStateHandler) _currentStateHandler->LateTick();
}

}  // namespace Tolva::Glimmer
