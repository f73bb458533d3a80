#pragma once
#include "play/states/GameStateBase.h"

namespace Tolva::Glimmer {

class GameStateWaitingForInput final : public GameStateBase {};

}  // namespace Tolva::Glimmer
