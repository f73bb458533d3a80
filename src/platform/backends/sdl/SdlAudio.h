#pragma once
// Sound through SDL_mixer. Effect clips are synthesised and loaded when the device
// opens; a music loop is synthesised when it is asked for and freed when it stops
// or is replaced. Without an audio device every call is a silent no-op.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/audio/AudioDevice.h"

struct Mix_Chunk;

namespace Tolva::Platform {

struct SdlAudioOptions {
    int frequency = 44100;
    int chunkSamples = 512;
    int effectChannels = 16;  // one-shots overlapping at once
};

class SdlAudio final : public IAudioDevice {
public:
    explicit SdlAudio(SdlAudioOptions options = {});
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // False when no device could be opened (the device is silent).
    bool pIsOpen() const { return _open; }
    size_t pLoadedEffects() const { return _effects.size(); }

    bool HasClip(std::string_view path) const override;
    void PlayEffect(std::string_view path) override;
    void PlayMusic(std::string_view path) override;
    void StopMusic() override;
    bool pIsMusicPlaying() const override { return _musicPlaying; }
    std::string pMusicClip() const override { return _musicPath; }

private:
    static constexpr int MUSIC_CHANNEL = 0;  // reserved: effects never take it
    bool ReportUnknown(std::string_view path) const;

    bool _subsystem = false;
    bool _open = false;
    std::map<std::string, Mix_Chunk*, std::less<>> _effects;
    Mix_Chunk* _music = nullptr;
    std::string _musicPath;
    bool _musicPlaying = false;
    mutable std::set<std::string, std::less<>> _reported;
};

}  // namespace Tolva::Platform
