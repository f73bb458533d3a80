#pragma once
// The signals the score header listens to. The score controller publishes the first two; the
// level states publish the others (the aim while the finger is down, the header's place once
// the level has loaded, the end of a level).
#include <vector>

#include "platform/math/Vector.h"

namespace Tolva::Glimmer {

// The level's goals (star thresholds), lowest first.
struct Header_GoalScoresUpdated {
    std::vector<int> goals;
};

// The number of the level being loaded, shown in the header.
struct Header_LevelUpdated {
    int level = 0;
};

// The running score. forceUpdate shows it at once (a level load) instead of counting up to it.
struct Header_ScoreUpdated {
    int score = 0;
    bool forceUpdate = false;
};

// Fired every frame the player holds the finger down to aim (true) and when the finger lifts
// or aiming is interrupted (false).
struct Header_Aiming {
    bool holding = false;
};

// The top edge of the playing area, in world units, once the level has loaded.
struct Header_PositionUpdated {
    Tolva::Platform::Vec3 position;
};

// The level is over (won, lost or left).
struct TutorialOnGameEnded {};

}  // namespace Tolva::Glimmer
