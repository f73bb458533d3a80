#pragma once
#include "play/IGameState.h"

namespace Tolva::Glimmer {

// A state whose behaviour arrives with the features that drive it: until then
// entering, leaving and ticking it do nothing.
class GameStateBase : public IGameState {
public:
    void EnterState() override {}
    void ExitState() override {}
    void Tick() override {}
    void LateTick() override {}
};

}  // namespace Tolva::Glimmer
