#pragma once
// The popups of the game scene that open during a level: the new-obstacle introduction
// (GUINewObstaclePopup), the offer to buy a booster (GUIBuyBoosterPopup) and the free random
// booster greeting (GUIFreeRandomBoosterPopup), each with its settings record unless one is bound,
// and each unless something already answers its showing record. Call before the declared scene
// stand-ins, so these replace the stand-ins; needs the popup theme's services, the cannon, the
// booster stocks, the coins, the ad manager, the reachability, the preferences and the level loader.
#include "platform/container/Container.h"

namespace Tolva::Glimmer {

void InstallInLevelPopups(Tolva::Platform::Container& c);

}  // namespace Tolva::Glimmer
