#pragma once
#include "play/states/GameStateBase.h"

namespace Tolva::Glimmer {

class GameStateReplay final : public GameStateBase {};

}  // namespace Tolva::Glimmer
