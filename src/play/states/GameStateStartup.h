#pragma once
#include "play/states/GameStateBase.h"

namespace Tolva::Glimmer {

class GameStateStartup final : public GameStateBase {};

}  // namespace Tolva::Glimmer
