#pragma once
// Sound output: one effects source (one-shot, overlapping) and one looping music
// source. Clips are named by resource path ("Audio/Sfx/bubblePop", "Audio/Music/music_1");
// the SDL backend synthesises them in the background from start-up, the null device only records.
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
    // Once a frame on the main thread (the backend calls it): takes in what was made in the
    // background, and starts music that was waiting for its clip.
    virtual void Update() {}
};

// One request the device was given, in the order given.
struct AudioRequest {
    enum class Kind { Effect, Music, StopMusic };
    Kind kind;
    std::string clip;  // empty for StopMusic
    bool operator==(const AudioRequest&) const = default;
};

// No device (headless, or no sound card): remembers what it was asked to play, in order, for tests.
class NullAudioDevice final : public IAudioDevice {
public:
    bool HasClip(std::string_view) const override { return true; }
    void PlayEffect(std::string_view path) override {
        _effects.emplace_back(path);
        _requests.push_back({AudioRequest::Kind::Effect, std::string(path)});
    }
    void PlayMusic(std::string_view path) override {
        _music = std::string(path);
        _playing = true;
        _requests.push_back({AudioRequest::Kind::Music, _music});
    }
    void StopMusic() override {
        _playing = false;
        _music.clear();
        _requests.push_back({AudioRequest::Kind::StopMusic, {}});
    }
    bool pIsMusicPlaying() const override { return _playing; }
    std::string pMusicClip() const override { return _music; }
    const std::vector<std::string>& pPlayedEffects() const { return _effects; }
    const std::vector<AudioRequest>& pRequests() const { return _requests; }
    void ClearRequests() {
        _requests.clear();
        _effects.clear();
    }

private:
    std::vector<std::string> _effects;
    std::vector<AudioRequest> _requests;
    std::string _music;
    bool _playing = false;
};

}  // namespace Tolva::Platform
