#pragma once
// A sound controller for tests: counts the booster sounds and the alerts' sound; the rest is
// silence with the sound switched on.
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer::Testing {

class CountingSoundController final : public NullSoundController {
public:
    int pressed = 0, clicks = 0, rewarding = 0;

    void PlayPressedUsingBooster() override { ++pressed; }
    void PlayClick() override { ++clicks; }
    void PlayRewardingMessage() override { ++rewarding; }
    bool IsSoundOn() const override { return true; }
};

}  // namespace Tolva::Glimmer::Testing
