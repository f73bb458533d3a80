#pragma once
// The game's music and sound effects, for the whole run, behind the player's two switches,
// which are kept in the preferences (1 on, 0 off; both on at first). Effects play once on
// the effect source, over each other, while sound is on; music is a track drawn at random
// from the settings' list each time it starts, looping, while music is on. The switches
// are independent: with sound off the music still plays. The tracks are drawn from a
// generator of the controller's own (seeded from the game's seed), so whether music is on
// never changes the game's random numbers: a recording replays the same with music off.
#include <cstdint>
#include <string>

#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "services/sound/AudioView.h"
#include "services/sound/ISoundController.h"
#include "services/sound/SoundSettings.h"

namespace Tolva::Glimmer {

class SoundController final : public ISoundController {
public:
    static constexpr const char* PREFS_SOUND_ON = "prefs_sound_on";
    static constexpr const char* PREFS_MUSIC_ON = "prefs_music_on";

    SoundController(AudioView& view, const SoundSettings& settings, Tolva::Platform::IPreferences& prefs,
                    uint64_t musicSeed);

    bool IsSoundOn() const override;
    bool IsMusicOn() const override;
    void SwitchSound() override;
    void SwitchMusic() override;
    void PlayMusic() override;
    void StopMusic() override;
    // The track the music source holds ("" when none is loaded).
    const std::string& pLoadedMusic() const { return _view.pMusicSource().pClip(); }

    void PlayClick() override { Play(SoundEffect::Click); }
    void PlayOpenPopup() override { Play(SoundEffect::OpenPopup); }
    void PlayClosePopup() override { Play(SoundEffect::ClosePopup); }
    void PlayRewardingMessage() override { Play(SoundEffect::RewardingMessage); }
    void PlayStartGame() override { Play(SoundEffect::StartGame); }
    void PlayWinGame() override { Play(SoundEffect::WinGame); }
    void PlayLoseGame() override { Play(SoundEffect::LoseGame); }
    void PlayWinStar() override { Play(SoundEffect::WinStar); }
    void PlayInGameStar() override { Play(SoundEffect::InGameStar); }
    void PlayCoin() override { Play(SoundEffect::Coin); }
    void PlayShootingBubble() override { Play(SoundEffect::ShootingBubble); }
    void PlayFireball() override { Play(SoundEffect::Fireball); }
    void PlaySwap() override { Play(SoundEffect::Swap); }
    void PlayPressedUsingBooster() override { Play(SoundEffect::PressedUsingBooster); }
    void PlayBubblePop() override { Play(SoundEffect::BubblePop); }
    void PlayBubbleDrop() override { Play(SoundEffect::BubbleDrop); }
    void PlayBouncingBubble() override { Play(SoundEffect::BouncingBubble); }
    void PlayBomb() override { Play(SoundEffect::Bomb); }
    void PlayLightning() override { Play(SoundEffect::Lightning); }
    void PlayRainbow() override { Play(SoundEffect::Rainbow); }
    void PlayBlackHole() override { Play(SoundEffect::BlackHole); }
    void PlaySniper() override { Play(SoundEffect::Sniper); }
    void PlayChainBreak() override { Play(SoundEffect::ChainBreak); }
    void PlayIceBreak() override { Play(SoundEffect::IceBreak); }
    void PlayWaterBreak() override { Play(SoundEffect::WaterBreak); }
    void PlayPiggyBankCollectedCoin() override { Play(SoundEffect::PiggyBankCollectedCoin); }
    void PlayPiggyBankCollectCoinFailed() override { Play(SoundEffect::PiggyBankCollectCoinFailed); }
    void PlayLuckyWheelStopper() override { Play(SoundEffect::LuckyWheelStopper); }

    void Play(SoundEffect effect);

private:
    bool IsOn(const char* key) const;
    void Flip(const char* key);

    AudioView& _view;
    const SoundSettings& _settings;
    Tolva::Platform::IPreferences& _prefs;
    Tolva::Platform::Random _random;
};

}  // namespace Tolva::Glimmer
