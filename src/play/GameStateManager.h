#pragma once
// Owns the game scene's ten states and keeps exactly one of them current.
//
// ChangeState stores the new state object before calling its EnterState and does
// nothing after it, so a state may change state from inside its own EnterState:
// the nested change exits the state that was just entered and enters the next,
// and the outer call returns without touching anything again.
#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

#include "contracts/GameStates.h"
#include "platform/container/Lifecycle.h"
#include "play/IGameState.h"

namespace Tolva::Glimmer {

class GameStateManager final : public Tolva::Platform::IInitializable,
                               public Tolva::Platform::ITickable,
                               public Tolva::Platform::ILateTickable {
public:
    // The ten states in GameStates order: Startup, LoadingLevel, Rewarding, WaitingForInput,
    // Shooting, Matching, Replay, BackToMap, GameOver, Win.
    using StateList = std::array<IGameState*, GAME_STATE_COUNT>;

    // Where the list comes from when the states are built with the manager in hand (each state
    // changes state through it): read once, at Initialize, before Startup is entered.
    using StateSource = std::function<StateList()>;

    explicit GameStateManager(const StateList& states);
    explicit GameStateManager(StateSource source);

    GameStates CurrentState() const { return _currentState; }

    // Switches to `state`. A change to the current state does nothing. A value outside
    // Startup..Win throws std::out_of_range and changes nothing.
    void ChangeState(GameStates state);

    // Told of each change after the old state has exited and before the new one is entered (what
    // the old state left is still there): the simulator reads a turn's end here.
    using ChangeListener = std::function<void(GameStates from, GameStates to)>;
    void AddChangeListener(ChangeListener listener) { _listeners.push_back(std::move(listener)); }

    // At scene start: takes the list from the source, if there is one, and enters Startup.
    void Initialize() override;
    void Tick() override;
    void LateTick() override;

private:
    IGameState* _currentStateHandler = nullptr;
    GameStates _currentState = GameStates::None;
    StateList _states{};
    StateSource _source;
    std::vector<ChangeListener> _listeners;
};

}  // namespace Tolva::Glimmer
