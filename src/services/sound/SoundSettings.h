#pragma once
// What the sound controller plays: a clip for each effect and the music tracks to draw from,
// all by resource path. Bound as SoundSettings by InstallAudioSettings unless already bound.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Tolva::Glimmer {

// Every effect the game plays, one clip each.
enum class SoundEffect {
    Click, OpenPopup, ClosePopup, RewardingMessage,
    StartGame, WinGame, LoseGame, WinStar, InGameStar, Coin,
    ShootingBubble, Fireball, Swap, PressedUsingBooster,
    BubblePop, BubbleDrop, BouncingBubble, Bomb, Lightning, Rainbow, BlackHole, Sniper,
    ChainBreak, IceBreak, WaterBreak,
    PiggyBankCollectedCoin, PiggyBankCollectCoinFailed, LuckyWheelStopper,
};
inline constexpr size_t SOUND_EFFECT_COUNT = static_cast<size_t>(SoundEffect::LuckyWheelStopper) + 1;

// The clip's name ("bubblePop"): its file under Audio/Sfx/ and its name on export.
std::string_view ClipNameOf(SoundEffect effect);

struct SoundSettings {
    std::vector<std::string> musicResourcePaths;
    std::array<std::string, SOUND_EFFECT_COUNT> clips;  // by SoundEffect

    const std::string& ClipOf(SoundEffect effect) const { return clips[static_cast<size_t>(effect)]; }
    // The game's own: "Audio/Sfx/<clip name>" for each effect, the synthesised music tracks.
    static SoundSettings Defaults();
};

}  // namespace Tolva::Glimmer
