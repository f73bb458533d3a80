#pragma once
// The game's music and sound effects, behind the player's two switches (sound, music).
// Every play operation plays its clip once, over effects already playing, and only
// while sound is on.
//
// NullSoundController stands in until the sound service exists: it plays nothing and
// reports both switches off, so a settings panel shows what the player actually hears.

namespace Tolva::Glimmer {

class ISoundController {
public:
    virtual ~ISoundController() = default;

    virtual bool IsSoundOn() const = 0;
    virtual bool IsMusicOn() const = 0;
    virtual void SwitchSound() = 0;
    // Stops the music when it was on, starts a newly drawn track when it was off.
    virtual void SwitchMusic() = 0;
    // Draws a track at random and loops it (nothing while music is off).
    virtual void PlayMusic() = 0;
    virtual void StopMusic() = 0;

    // Popups and buttons.
    virtual void PlayClick() = 0;
    virtual void PlayOpenPopup() = 0;
    virtual void PlayClosePopup() = 0;
    virtual void PlayRewardingMessage() = 0;
    // The level.
    virtual void PlayStartGame() = 0;
    virtual void PlayWinGame() = 0;
    virtual void PlayLoseGame() = 0;
    virtual void PlayWinStar() = 0;
    virtual void PlayInGameStar() = 0;
    virtual void PlayCoin() = 0;
    // The cannon.
    virtual void PlayShootingBubble() = 0;
    virtual void PlayFireball() = 0;
    virtual void PlaySwap() = 0;
    virtual void PlayPressedUsingBooster() = 0;
    // The board.
    virtual void PlayBubblePop() = 0;
    virtual void PlayBubbleDrop() = 0;
    virtual void PlayBouncingBubble() = 0;
    virtual void PlayBomb() = 0;
    virtual void PlayLightning() = 0;
    virtual void PlayRainbow() = 0;
    virtual void PlayBlackHole() = 0;
    virtual void PlaySniper() = 0;
    virtual void PlayChainBreak() = 0;
    virtual void PlayIceBreak() = 0;
    virtual void PlayWaterBreak() = 0;
    // Reward features.
    virtual void PlayPiggyBankCollectedCoin() = 0;
    virtual void PlayPiggyBankCollectCoinFailed() = 0;
    virtual void PlayLuckyWheelStopper() = 0;
};

class NullSoundController : public ISoundController {
public:
    bool IsSoundOn() const override { return false; }
    bool IsMusicOn() const override { return false; }
    void SwitchSound() override {}
    void SwitchMusic() override {}
    void PlayMusic() override {}
    void StopMusic() override {}

    void PlayClick() override {}
    void PlayOpenPopup() override {}
    void PlayClosePopup() override {}
    void PlayRewardingMessage() override {}
    void PlayStartGame() override {}
    void PlayWinGame() override {}
    void PlayLoseGame() override {}
    void PlayWinStar() override {}
    void PlayInGameStar() override {}
    void PlayCoin() override {}
    void PlayShootingBubble() override {}
    void PlayFireball() override {}
    void PlaySwap() override {}
    void PlayPressedUsingBooster() override {}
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

}  // namespace Tolva::Glimmer
