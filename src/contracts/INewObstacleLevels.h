#pragma once
// The levels that open with a new-obstacle popup (the obstacle's first level), read by whatever
// must stay quiet while that popup is up.
//
// NoNewObstacleLevels is for a game scene without introductions (the tools' headless game, tests):
// no level opens with one.

namespace Tolva::Glimmer {

class INewObstacleLevels {
public:
    virtual ~INewObstacleLevels() = default;
    virtual bool OpensWithNewObstaclePopup(int levelId) const = 0;
};

class NoNewObstacleLevels final : public INewObstacleLevels {
public:
    bool OpensWithNewObstaclePopup(int) const override { return false; }
};

}  // namespace Tolva::Glimmer
