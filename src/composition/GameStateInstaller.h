#pragma once
// Binds the ten states and the manager into the game scene's container, in the manager's fixed
// order, each state with the services it drives. Needs what the states use bound first: the
// board, its stage (BoardStage), the spawner, the cannon's view, aim and inventory, the
// highlights, the score, the level loader, the random generator, the signal bus and the
// declared services (composition/DeclaredServicesInstaller.h).
#include "platform/container/Container.h"

namespace Tolva::Glimmer {

void InstallGameStates(Tolva::Platform::Container& container);

}  // namespace Tolva::Glimmer
