#pragma once
#include "play/states/GameStateBase.h"

namespace Tolva::Glimmer {

class GameStateGameOver final : public GameStateBase {};

}  // namespace Tolva::Glimmer
