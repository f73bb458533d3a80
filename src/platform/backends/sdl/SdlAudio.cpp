#include "platform/backends/sdl/SdlAudio.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/SynthClips.h"
#include "platform/log/Log.h"

namespace Tolva::Platform {

SdlAudio::SdlAudio(SdlAudioOptions options) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::ErrorF("Audio: no audio subsystem ({0}); the game runs silent", SDL_GetError());
        return;
    }
    _subsystem = true;
    // Mono, as every clip is: the clips' own samples are then what the device plays.
    if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, 1, options.chunkSamples) != 0) {
        Log::ErrorF("Audio: no audio device ({0}); the game runs silent (set SDL_AUDIODRIVER=dummy where there "
                    "is no sound card)", Mix_GetError());
        return;
    }
    _open = true;
    int frequency = options.frequency, channels = 1;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&frequency, &format, &channels);
    _channels = channels > 0 ? channels : 1;
    _rawFormat = format == AUDIO_S16SYS;
    Mix_AllocateChannels(options.effectChannels + 1);
    Mix_ReserveChannels(1);  // channel 0 is the music source
    // Clips are made at the device's own rate, so nothing is converted on the main thread. The
    // effects are made at once; a music loop (the largest clips by far, one played at a time) only
    // when it is played.
    _bank = std::make_unique<ClipBank>(frequency, SynthClips::EffectPaths());
    Log::InfoF("Audio: device open ({0} Hz, {1} channels); clips are being made in the background", frequency,
               _channels);
}

SdlAudio::~SdlAudio() {
    if (_open) {
        Mix_HaltChannel(-1);
        Free(_music);
        for (auto& [path, loaded] : _effects) Free(loaded);
        Mix_CloseAudio();
    }
    _bank.reset();
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::WaitUntilPrepared(double seconds) {
    if (!_bank) return true;
    const bool ready = _bank->WaitReady(seconds);
    TryStartMusic();
    return ready;
}

void SdlAudio::Update() {
    if (!_bank || _bank->pReady()) return;
    if (_bank->Update() > 0) {
        if (_bank->pReady()) {
            Log::InfoF("Audio: {0} clips ready", _bank->pCount());
#ifdef __GLIBC__
            // Synthesis frees its working buffers into the worker thread's own heap, which keeps
            // the pages (several MB while the window plays): give them back once, now it is done.
            malloc_trim(0);
#endif
        }
        TryStartMusic();
    }
}

bool SdlAudio::Load(std::string_view path, Loaded& into) const {
    const PcmClip* pcm = _bank ? _bank->Find(path) : nullptr;
    if (!pcm || pcm->samples.empty()) return false;
    if (_rawFormat && _channels == 1) {
        // The chunk plays the bank's own samples (the bank outlives every chunk) and never frees them.
        into.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm->samples.data())),
                                       static_cast<Uint32>(pcm->samples.size() * sizeof(int16_t)));
    } else if (_rawFormat) {
        // Every channel gets the mono sample; the chunk points at our copy and never frees it.
        into.samples.resize(pcm->samples.size() * static_cast<size_t>(_channels));
        size_t at = 0;
        for (int16_t s : pcm->samples)
            for (int c = 0; c < _channels; ++c) into.samples[at++] = s;
        into.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(into.samples.data()),
                                       static_cast<Uint32>(into.samples.size() * sizeof(int16_t)));
    } else {
        // A device in another sample format: SDL converts a WAV copy.
        std::vector<uint8_t> wav = SynthClips::EncodeWav(*pcm);
        into.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    }
    if (!into.chunk) Log::ErrorF("Audio: clip '{0}' could not be loaded ({1}); it stays silent", path, Mix_GetError());
    return into.chunk != nullptr;
}

size_t SdlAudio::pCopiedBytes() const {
    size_t bytes = _music.samples.size() * sizeof(int16_t);
    for (const auto& [path, loaded] : _effects) bytes += loaded.samples.size() * sizeof(int16_t);
    return bytes;
}

void SdlAudio::Free(Loaded& loaded) {
    if (loaded.chunk) Mix_FreeChunk(loaded.chunk);
    loaded.chunk = nullptr;
    loaded.samples.clear();
    loaded.samples.shrink_to_fit();
}

bool SdlAudio::ReportUnknown(std::string_view path) const {
    if (SynthClips::IsKnown(path)) return false;
    if (_reported.emplace(path).second) Log::ErrorF("Audio: no clip at '{0}'; playing silence", path);
    return true;
}

bool SdlAudio::HasClip(std::string_view path) const { return SynthClips::IsKnown(path); }

void SdlAudio::PlayEffect(std::string_view path) {
    if (ReportUnknown(path) || !_open) return;
    auto it = _effects.find(path);
    if (it == _effects.end()) {
        Loaded loaded;
        if (!Load(path, loaded)) {
            if (!_bank->Find(path)) Log::TraceF("Audio: '{0}' is not made yet; not heard", path);
            return;
        }
        it = _effects.emplace(std::string(path), std::move(loaded)).first;
    }
    // -1: the first free channel; when all are busy the sound is dropped, not queued.
    Mix_PlayChannel(-1, it->second.chunk, 0);
}

void SdlAudio::PlayMusic(std::string_view path) {
    if (ReportUnknown(path)) return;
    StopMusic();
    // The loop that played last is kept until another is asked for (the same one again, or music
    // switched back on, starts at once); the others are let go.
    _musicPath = std::string(path);
    _musicPlaying = true;
    if (_bank) {
        for (const std::string& other : SynthClips::MusicPaths())
            if (other != _musicPath) _bank->Release(other);
        _bank->Request(_musicPath);
    }
    TryStartMusic();
}

void SdlAudio::TryStartMusic() {
    if (!_open || !_musicPlaying || _music.chunk) return;
    if (Load(_musicPath, _music)) Mix_PlayChannel(MUSIC_CHANNEL, _music.chunk, -1);
}

void SdlAudio::StopMusic() {
    _musicPlaying = false;
    _musicPath.clear();
    if (!_open) return;
    // Halted before its samples go: the mixer thread reads them while the channel plays.
    Mix_HaltChannel(MUSIC_CHANNEL);
    Free(_music);
}

}  // namespace Tolva::Platform
