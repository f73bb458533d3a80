#pragma once
#include "play/IGameState.h"

namespace Tolva::Glimmer {

// Its behaviour arrives with the features that drive it; until then entering it does nothing.
class GameStateStartup final : public IGameState {
public:
    void EnterState() override {}
    void ExitState() override {}
    void Tick() override {}
    void LateTick() override {}
};

}  // namespace Tolva::Glimmer
