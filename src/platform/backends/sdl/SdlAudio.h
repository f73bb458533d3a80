#pragma once
// Sound through SDL_mixer. Opening the device is quick; the clips are synthesised by a
// ClipBank on its own thread, so the first frame never waits for them: the effects at once, a
// music loop (about 1.5 MB each) only once it is played, and the one played before it let go
// then, so a single loop is held. A clip becomes a
// mixer chunk the first time it is played. The device is opened mono, as every clip is: the
// chunk then plays the clip's own samples, so each is held once (a device that insists on
// more channels or another sample format gets a copy in its format: copied out to its channels,
// microseconds for an effect, or converted by SDL). Effects keep their chunks, the music's goes
// when it stops or is replaced. Music asked for before its loop is made starts the frame the loop arrives; an
// effect asked for before its clip is made is not heard. Without an audio device every call
// is a silent no-op.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/ClipBank.h"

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
    // Clips made so far (none without a device: nothing is made that cannot be heard).
    size_t pPreparedClips() const { return _bank ? _bank->pCount() : 0; }
    bool pIsPrepared() const { return !_bank || _bank->pReady(); }
    // For tests: blocks until every clip is made. A frame never waits on this.
    bool WaitUntilPrepared(double seconds);
    // The music loop is on the mixer (not just asked for).
    bool pIsMusicSounding() const { return _music.chunk != nullptr; }
    // Bytes of the clips' own samples held.
    size_t pClipBytes() const { return _bank ? _bank->pBytes() : 0; }
    // Bytes of samples held besides the clips themselves (copies in the device's format).
    size_t pCopiedBytes() const;

    bool HasClip(std::string_view path) const override;
    void PlayEffect(std::string_view path) override;
    void PlayMusic(std::string_view path) override;
    void StopMusic() override;
    bool pIsMusicPlaying() const override { return _musicPlaying; }
    std::string pMusicClip() const override { return _musicPath; }
    void Update() override;

private:
    // A clip in the device's format and the chunk that points at it.
    struct Loaded {
        std::vector<int16_t> samples;  // empty when the chunk plays the clip's own samples
        Mix_Chunk* chunk = nullptr;
    };
    static constexpr int MUSIC_CHANNEL = 0;  // reserved: effects never take it
    bool ReportUnknown(std::string_view path) const;
    bool Load(std::string_view path, Loaded& into) const;
    static void Free(Loaded& loaded);
    void TryStartMusic();

    bool _subsystem = false;
    bool _open = false;
    int _channels = 2;
    bool _rawFormat = true;  // the device takes our 16-bit samples as they are
    std::unique_ptr<ClipBank> _bank;
    std::map<std::string, Loaded, std::less<>> _effects;
    Loaded _music;
    std::string _musicPath;
    bool _musicPlaying = false;
    mutable std::set<std::string, std::less<>> _reported;
};

}  // namespace Tolva::Platform
