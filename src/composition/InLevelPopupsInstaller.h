#pragma once
// The popups of the game scene that open during a level: the new-obstacle introduction
// (GUINewObstaclePopup), the offer to buy a booster (GUIBuyBoosterPopup) and the free random
// booster greeting (GUIFreeRandomBoosterPopup), each with its settings record unless one is bound,
// and each unless something already answers its showing record (a test's answer stays); needs
// the popup theme's services, the cannon, the
// booster stocks, the coins, the ad manager, the reachability, the preferences and the level loader.
#include "platform/container/Container.h"

namespace Tolva::Glimmer {

void InstallInLevelPopups(Tolva::Platform::Container& c);

// The introductions' settings record (unless one is bound) and, unless one is bound, the list of
// levels that open with a new-obstacle popup read from it, so what must stay quiet while an
// introduction is up (the start-of-level more-bubbles offer) knows the same levels the popup opens
// on. Call before the out-of-moves install, which otherwise binds "no level opens with one".
void InstallNewObstacleLevels(Tolva::Platform::Container& c);

}  // namespace Tolva::Glimmer
