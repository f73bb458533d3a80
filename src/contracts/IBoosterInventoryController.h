#pragma once
// The player's stocks of the four in-game boosters (bomb, lightning, rainbow, fireball),
// kept for good, and the count of each one shot.
//
// BoosterInventoryController (BoosterInventories.h) keeps them in the preferences store.
// NullBoosterInventoryController stands in where there is no store (a scene without one,
// the declared services): every stock is empty and stays so, and nothing is counted.
#include "level/BubbleEnums.h"

namespace Tolva::Glimmer {

class IBoosterInventoryController {
public:
    virtual ~IBoosterInventoryController() = default;
    // The stock of Lightning, Bomb, Rainbow or Fireball; 0 for any other type.
    virtual int GetBoosterQuantity(BubbleType boosterType) const = 0;
    virtual int GetTotalBoosterQuantity() const = 0;
    // New stock = max(stock + changedAmount, 0), stored; the new stock is announced.
    virtual void ChangeBoosterQuantity(BubbleType boosterType, int changedAmount) = 0;
    // One more of that booster shot (counted and reported).
    virtual void LogUsedBooster(BubbleType boosterType) = 0;
};

class NullBoosterInventoryController final : public IBoosterInventoryController {
public:
    int GetBoosterQuantity(BubbleType) const override { return 0; }
    int GetTotalBoosterQuantity() const override { return 0; }
    void ChangeBoosterQuantity(BubbleType, int) override {}
    void LogUsedBooster(BubbleType) override {}
};

}  // namespace Tolva::Glimmer
