#pragma once
// A sound controller for tests: counts the booster sounds and the alerts' sound; the rest is
// silence with the sound switched on.
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer::Testing {

class CountingSoundController final : public ISoundController {
public:
    int pressed = 0, clicks = 0, rewarding = 0;

    void PlayPressedUsingBooster() override { ++pressed; }
    void PlayClick() override { ++clicks; }
    void PlayRewardingMessage() override { ++rewarding; }

    bool IsSoundOn() const override { return true; }
    bool IsMusicOn() const override { return false; }
    void SwitchSound() override {}
    void SwitchMusic() override {}
    void PlayMusic() override {}
    void StopMusic() override {}
    void PlayOpenPopup() override {}
    void PlayClosePopup() override {}
    void PlayStartGame() override {}
    void PlayWinGame() override {}
    void PlayLoseGame() override {}
    void PlayWinStar() override {}
    void PlayInGameStar() override {}
    void PlayCoin() override {}
    void PlayShootingBubble() override {}
    void PlayFireball() override {}
    void PlaySwap() override {}
    void PlayBubblePop() override {}
    void PlayBubbleDrop() override {}
    void PlayBouncingBubble() override {}
    void PlayBomb() override {}
    void PlayLightning() override {}
    void PlayRainbow() override {}
    void PlayBlackHole() override {}
    void PlaySniper() override {}
    void PlayChainBreak() override {}
    void PlayIceBreak() override {}
    void PlayWaterBreak() override {}
    void PlayPiggyBankCollectedCoin() override {}
    void PlayPiggyBankCollectCoinFailed() override {}
    void PlayLuckyWheelStopper() override {}
};

}  // namespace Tolva::Glimmer::Testing
