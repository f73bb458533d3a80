#pragma once
#include "play/states/GameStateBase.h"

namespace Tolva::Glimmer {

class GameStateShooting final : public GameStateBase {};

}  // namespace Tolva::Glimmer
