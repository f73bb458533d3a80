/*
 * Maps each effect to a clip name and builds the default settings from those names.
 */
#include "services/sound/SoundSettings.h"

#include "platform/audio/SynthClips.h"

namespace Tolva::Glimmer {

std::string_view ClipNameOf(SoundEffect effect) {
    // Indexed by the enum's value, so the order must match SoundEffect: BubblePop is 14 and picks
    // "bubblePop". A name left out would shift the later ones and leave the last empty, without a
    // compile error.
    static constexpr std::string_view NAMES[SOUND_EFFECT_COUNT] = {
        "click", "open", "close", "rewardingMessage",
        "startGame", "winGame", "loseGame", "winStar", "inGameStar", "coin",
        "shooting", "fireball", "swap", "pressedUsingBooster",
        "bubblePop", "bubbleDrop", "bouncingBubble", "bomb", "lightning", "rainbow", "blackHole", "sniper",
        "chainBreak", "iceBreak", "waterBreak",
        "piggyBankCollectedCoin", "piggyBankCollectCoinFailed", "luckyWheelStopper",
    };
    return NAMES[static_cast<size_t>(effect)];
}

SoundSettings SoundSettings::Defaults() {
    SoundSettings s;
    s.musicResourcePaths = Tolva::Platform::SynthClips::MusicPaths();
    for (size_t i = 0; i < SOUND_EFFECT_COUNT; ++i)
        s.clips[i] = "Audio/Sfx/" + std::string(ClipNameOf(static_cast<SoundEffect>(i)));
    return s;
}

}  // namespace Tolva::Glimmer
