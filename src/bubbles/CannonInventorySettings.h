#pragma once
// Editor values of the cannon's inventory: how the queue around the cannon looks and moves, and
// the throw that clears the cannon's remaining bubbles at a win. The record lives with the
// bubbles, which fly the throw, so that cannon/ depends on bubbles/ and not the other way round.
#include <cstddef>
#include <vector>

namespace Tolva::Glimmer {

struct CannonInventorySettings {
    // The display scale of the bubble in each queue slot; slot 0 is the loaded bubble.
    std::vector<float> bubbleScaleArray = {1.0f, 0.8f, 0.66f};
    float reloadDuration = 0.22f;  // seconds, the reload's and the swap's animations
    // Where slots 1 and 2 sit on the circle about the cannon's centre point, in degrees
    // counter-clockwise: slot 1 from slot 0, slot 2 from slot 1.
    float angleBetweenMainAndSecondBubble = 55;
    float angleBetweenSecondAndThirdBubble = 38;

    float throwForCleaningMinAngle = 60;   // degrees above the horizontal
    float throwForCleaningMaxAngle = 120;
    float throwForCleaningGravity = 9.8f;  // world units per second²
    float throwForCleaningAdditionalTimeWhenReachingTop = 0.35f;  // seconds added to the ballistic time
    float throwForCleaningDelayBetweenShoots = 0.12f;             // seconds between two throws

    // The scale of slot i (0 past the end of the list).
    float ScaleOfSlot(int slot) const {
        return slot >= 0 && slot < static_cast<int>(bubbleScaleArray.size()) ? bubbleScaleArray[static_cast<size_t>(slot)]
                                                                              : 0.0f;
    }
};

}  // namespace Tolva::Glimmer
