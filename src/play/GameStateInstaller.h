#pragma once
// Binds the ten states and the manager into a game-scene container, in the
// manager's fixed order.
#include "platform/container/Container.h"

namespace Tolva::Glimmer {

void InstallGameStates(Tolva::Platform::Container& container);

}  // namespace Tolva::Glimmer
