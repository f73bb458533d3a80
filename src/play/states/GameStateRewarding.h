#pragma once
#include "play/states/GameStateBase.h"

namespace Tolva::Glimmer {

class GameStateRewarding final : public GameStateBase {};

}  // namespace Tolva::Glimmer
