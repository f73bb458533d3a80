#pragma once
// The levels that open with a new-obstacle popup (the obstacle's first level), read by whatever
// must stay quiet while that popup is up.
//
// NoNewObstacleLevels stands in until the new-obstacle popups exist: no level opens with one.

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
