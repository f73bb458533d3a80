#pragma once
// The star chest: stars won on new levels fill it; a full chest opens for coins and a
// booster. Locked until the player has unlocked level 4.
//
// NullStarChestController stands in until the chest exists: it stays locked and a win
// changes nothing.

namespace Tolva::Glimmer {

class IStarChestController {
public:
    virtual ~IStarChestController() = default;
    // A level was won: the highest unlocked level may have unlocked the chest.
    virtual void HandleGameWin() = 0;
    // Any state but locked.
    virtual bool IsActive() const = 0;
};

class NullStarChestController final : public IStarChestController {
public:
    void HandleGameWin() override {}
    bool IsActive() const override { return false; }
};

}  // namespace Tolva::Glimmer
