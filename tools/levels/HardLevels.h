#pragma once
// The hard levels the game marks when no remote list is stored: the generator makes exactly
// these harder and the level after each easier. The list is the hard-level controller's own
// default, so the game and the levels made for it cannot disagree.
#include <algorithm>
#include <vector>

#include "rewards/HardLevelController.h"

namespace Tolva::Glimmer::Levels {

// Ascending.
inline const std::vector<int>& DefaultHardLevels() { return HardLevelController::DefaultRemoteData().levels; }

inline bool IsHardLevel(int level) {
    const std::vector<int>& levels = DefaultHardLevels();
    return std::binary_search(levels.begin(), levels.end(), level);
}

}  // namespace Tolva::Glimmer::Levels
