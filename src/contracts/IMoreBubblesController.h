#pragma once
// The more-bubbles icon: the offer it shows now, read when the player taps it.

namespace Tolva::Glimmer {

class IMoreBubblesController {
public:
    virtual ~IMoreBubblesController() = default;
    // The bubbles the shown offer gives.
    virtual int pBubbleAmount() const = 0;
    // The offer is the start-of-level one (a hard level), not the five-bubbles-left one.
    virtual bool pIsBeginingGame() const = 0;
};

}  // namespace Tolva::Glimmer
