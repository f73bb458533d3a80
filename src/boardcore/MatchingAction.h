#pragma once
// The records a shot's calculation produces on the board and the Matching state plays.
#include <cstdint>

#include "level/BubbleEnums.h"
#include "platform/math/Vector.h"

namespace Tolva::Glimmer {

// One board action, copied by value into the board's action list.
struct MatchingAction {
    MatchingActionType type = MatchingActionType::PopColorBubble;
    BubbleColor matchingBubbleColor = BubbleColor::None;  // colour of the pop effect, where one is read
    int64_t bubbleId = -1;          // the entity the action is about (the shot itself first)
    int64_t colliderId = -1;        // the cell collider to despawn with it (−1 shield breaks, 0 zone actions)
    int bubbleIndexInBoard = -1;    // the cell the action is about
    int blackHoleBubbleIndexInBoard = -1;  // PopByBlackHole only
    int sniperBubbleIndexInBoard = -1;     // PopBySniper only
    float actionTime = 0;           // seconds after playback starts (0 but for fireball hits)

    bool operator==(const MatchingAction&) const = default;
};

// The nudge of a neighbour of a hit cell.
struct WavingBubbleAction {
    float actionTime = 0;             // seconds to wait before the nudge starts
    Tolva::Platform::Vec3 velocity;   // its direction (the length is not used)
};

}  // namespace Tolva::Glimmer
