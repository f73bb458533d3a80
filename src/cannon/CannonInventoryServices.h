#pragma once
// What the cannon inventory calls on services that live elsewhere, each the few operations it
// uses, so the service can implement it directly (same names) or be adapted in the scene's
// installer:
// - the score: a bubble thrown out of the cannon at a win scores like a cleared board bubble;
// - the sounds: the swap's, a booster button's press and the cancel button's click.
// The do-nothing forms are what a scene without those services gets.
#include <string_view>

#include "platform/audio/AudioDevice.h"

namespace Tolva::Glimmer {

class IInventoryScore {
public:
    virtual ~IInventoryScore() = default;
    // One bubble thrown out of the cannon at the end of a won level.
    virtual void AddScoreByClearingBoard() = 0;
};

class NoInventoryScore final : public IInventoryScore {
public:
    void AddScoreByClearingBoard() override {}
};

class IInventorySound {
public:
    virtual ~IInventorySound() = default;
    virtual void PlaySwap() = 0;
    // A booster button that is not locked was pressed.
    virtual void PlayPressedUsingBooster() {}
    // The cancel-booster button was pressed.
    virtual void PlayClick() {}
};

class NoInventorySound final : public IInventorySound {
public:
    void PlaySwap() override {}
};

// The swap's clip straight on the effects source (no sound switch of the player's to ask yet).
class DeviceInventorySound final : public IInventorySound {
public:
    static constexpr std::string_view SWAP_CLIP = "Audio/Sfx/swap";
    explicit DeviceInventorySound(Tolva::Platform::IAudioDevice& audio) : _audio(audio) {}
    void PlaySwap() override { _audio.PlayEffect(SWAP_CLIP); }

private:
    Tolva::Platform::IAudioDevice& _audio;
};

}  // namespace Tolva::Glimmer
