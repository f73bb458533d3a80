#pragma once
#include "play/states/GameStateBase.h"

namespace Tolva::Glimmer {

class GameStateWin final : public GameStateBase {};

}  // namespace Tolva::Glimmer
