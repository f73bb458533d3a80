#pragma once
// Signals the cannon inventory fires.
#include "level/BubbleEnums.h"

namespace Tolva::Glimmer {

// After every reload decision: what the fit search found for the next bubble (all false / 0 when
// it did not run or found nothing that matches).
struct GUIDebugSignal_SpawningBubbleFit {
    bool justSpawnedBubbleFit = false;
    int fitAtRowFromBottom = 0;
    int fitAtColumn = 0;
    BubbleColor bubbleFitColor = BubbleColor::Blue;
    int matchingBubbleCount = 0;
};

}  // namespace Tolva::Glimmer
