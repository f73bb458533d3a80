#pragma once
// Which levels are hard: they get the hard popup theme, the banner over the opening
// scroll, a mark on the map and the start-of-level offer of extra bubbles.
//
// NullHardLevelController stands in until the list of hard levels is kept: no level is
// hard, so nothing is themed, bannered or offered.

namespace Tolva::Glimmer {

class IHardLevelController {
public:
    virtual ~IHardLevelController() = default;
    virtual bool IsHardLevel(int levelId) const = 0;
};

class NullHardLevelController final : public IHardLevelController {
public:
    bool IsHardLevel(int) const override { return false; }
};

}  // namespace Tolva::Glimmer
