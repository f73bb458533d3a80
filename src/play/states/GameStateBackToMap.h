#pragma once
#include "play/states/GameStateBase.h"

namespace Tolva::Glimmer {

class GameStateBackToMap final : public GameStateBase {};

}  // namespace Tolva::Glimmer
