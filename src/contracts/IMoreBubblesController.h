#pragma once
// The more-bubbles icon: the offer it shows now, read when the player taps it.
//
// NullMoreBubblesController stands in until the icon exists: it never shows, so it
// offers nothing.

namespace Tolva::Glimmer {

class IMoreBubblesController {
public:
    virtual ~IMoreBubblesController() = default;
    // The bubbles the shown offer gives.
    virtual int pBubbleAmount() const = 0;
    // The offer is the start-of-level one (a hard level), not the five-bubbles-left one.
    virtual bool pIsBeginingGame() const = 0;
};

class NullMoreBubblesController final : public IMoreBubblesController {
public:
    int pBubbleAmount() const override { return 0; }
    bool pIsBeginingGame() const override { return false; }
};

}  // namespace Tolva::Glimmer
