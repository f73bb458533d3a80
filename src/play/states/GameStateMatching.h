#pragma once
#include "play/states/GameStateBase.h"

namespace Tolva::Glimmer {

class GameStateMatching final : public GameStateBase {};

}  // namespace Tolva::Glimmer
