#pragma once
// The star chest and the piggy bank as project-wide services.
#include "platform/container/Container.h"

namespace Tolva::Glimmer {

// StarChestController (also IStarChestController) and PiggyBankController, each unless bound
// already. Needs SignalBus, IPreferences, Random, IWallClock and FrameTime (the App binds them).
void InstallStarChestAndPiggyBank(Tolva::Platform::Container& project);

}  // namespace Tolva::Glimmer
