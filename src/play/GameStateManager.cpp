/*
 * Runs one level state at a time and forwards the frame ticks to it. The states come either as a
 * ready list or from a source called once in Initialize, which then enters Startup. ChangeState
 * leaves the old state, tells the listeners, then enters the new one.
 */
#include "play/GameStateManager.h"

#include <cassert>
#include <utility>

#include "platform/log/Format.h"
#include "platform/log/Log.h"

namespace Tolva::Glimmer {

namespace {
// The position in the list doubles as the enum value, which lets the message name the missing
// state.
void CheckStates(const GameStateManager::StateList& states) {
    for (size_t i = 0; i < states.size(); ++i) {
        if (!states[i])
            throw std::invalid_argument(Tolva::Platform::Format("GameStateManager: no object for state {0}",
                                                                ToText(static_cast<GameStates>(i))));
    }
}
}  // namespace

GameStateManager::GameStateManager(const StateList& states) : _states(states) { CheckStates(_states); }

GameStateManager::GameStateManager(StateSource source) : _source(std::move(source)) {
    if (!_source) throw std::invalid_argument("GameStateManager: no source of states");
}

void GameStateManager::Initialize() {
    assert(_currentState == GameStates::None && _currentStateHandler == nullptr);
    if (_source) {
        // Checked in a local first, so a list with a null entry throws before _states is touched.
        StateList states = _source();
        CheckStates(states);
        _states = states;
        _source = nullptr;
    }
    ChangeState(GameStates::Startup);
}

void GameStateManager::ChangeState(GameStates state) {
    // Asking for the current state does nothing: it is neither left nor entered again.
    if (state == _currentState) return;
    int index = static_cast<int>(state);
    // Checked before anything moves, so a bad request leaves the current state running.
    if (index < 0 || index >= GAME_STATE_COUNT)
        throw std::out_of_range(Tolva::Platform::Format("ChangeState: {0} is not a state that can be entered", index));

    Tolva::Platform::Log::Trace(
        Tolva::Platform::Format("Game state: {0} -> {1}", ToText(_currentState), ToText(state)));
    IGameState* previous = _currentStateHandler;
    const GameStates previousState = _currentState;
    // Set before ExitState, so the old state and the listeners already see the new value.
    _currentState = state;
    if (previous) {
        previous->ExitState();
        // While the listeners run no handler is set, so a Tick in that window reaches no state.
        _currentStateHandler = nullptr;
    }
    for (const ChangeListener& listener : _listeners) listener(previousState, state);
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
