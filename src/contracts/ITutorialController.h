#pragma once
// The scripted lessons of the first levels. The loading state hands the controller the
// level once it is built; from then on the script follows the level states' tutorial
// signals (LevelSignals.h) and the boosters'.
//
// NullTutorialController stands in until the tutorial exists: no level has a lesson.

namespace Tolva::Glimmer {

class ITutorialController {
public:
    virtual ~ITutorialController() = default;
    // Called once the level is built: subscribes what that level's script needs.
    virtual void SetupByLevel(int levelIndex) = 0;
    // The level opens with a tutorial message.
    virtual bool IsLevelContainsTutorial(int levelId) const = 0;
};

class NullTutorialController final : public ITutorialController {
public:
    void SetupByLevel(int) override {}
    bool IsLevelContainsTutorial(int) const override { return false; }
};

}  // namespace Tolva::Glimmer
