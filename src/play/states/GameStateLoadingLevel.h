#pragma once
#include "play/states/GameStateBase.h"

namespace Tolva::Glimmer {

class GameStateLoadingLevel final : public GameStateBase {};

}  // namespace Tolva::Glimmer
