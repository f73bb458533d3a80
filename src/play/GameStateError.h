#pragma once
// A broken invariant met by a level state while a turn is played (a hit that is not a cell, a
// shot the cannon did not hold, an action naming a bubble the spawner does not know). Raised
// while aiming it ends that frame's aiming step; raised in a state's task it ends the task. Either
// way the engine logs it and the game goes on.
#include <stdexcept>

namespace Tolva::Glimmer {

class GameStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Tolva::Glimmer
