#pragma once
// Sound output: one effects source (one-shot, overlapping) and one looping music
// source. Clips are named by resource path ("Audio/Sfx/pop", "Audio/Music/loop_1");
// the SDL backend synthesises them at start-up, the null device only records.
#include <string>
#include <string_view>
#include <vector>

namespace Tolva::Platform {

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    // Is there a clip at that path? (A missing one logs once and plays silence.)
    virtual bool HasClip(std::string_view path) const = 0;
    virtual void PlayEffect(std::string_view path) = 0;
    // Loads the clip onto the music source and plays it looping; the previous music clip's
    // data is released first.
    virtual void PlayMusic(std::string_view path) = 0;
    // Stops the music and releases its clip's data.
    virtual void StopMusic() = 0;
    virtual bool pIsMusicPlaying() const = 0;
    virtual std::string pMusicClip() const = 0;
};

// No device (headless, or no sound card): remembers what it was asked to play, for tests.
class NullAudioDevice final : public IAudioDevice {
public:
    bool HasClip(std::string_view) const override { return true; }
    void PlayEffect(std::string_view path) override { _effects.emplace_back(path); }
    void PlayMusic(std::string_view path) override {
        _music = std::string(path);
        _playing = true;
    }
    void StopMusic() override {
        _playing = false;
        _music.clear();
    }
    bool pIsMusicPlaying() const override { return _playing; }
    std::string pMusicClip() const override { return _music; }
    const std::vector<std::string>& pPlayedEffects() const { return _effects; }

private:
    std::vector<std::string> _effects;
    std::string _music;
    bool _playing = false;
};

}  // namespace Tolva::Platform
