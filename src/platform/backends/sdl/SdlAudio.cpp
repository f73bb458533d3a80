#include "platform/backends/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/SynthClips.h"
#include "platform/log/Log.h"

namespace Tolva::Platform {

namespace {

Mix_Chunk* LoadClip(std::string_view path) {
    std::optional<PcmClip> pcm = SynthClips::Synthesize(path);
    if (!pcm) return nullptr;
    std::vector<uint8_t> wav = SynthClips::EncodeWav(*pcm);
    // The chunk gets its own converted copy, so the WAV bytes can go right after.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) Log::ErrorF("Audio: clip '{0}' could not be loaded ({1}); it stays silent", path, Mix_GetError());
    return chunk;
}

}  // namespace

SdlAudio::SdlAudio(SdlAudioOptions options) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::ErrorF("Audio: no audio subsystem ({0}); the game runs silent", SDL_GetError());
        return;
    }
    _subsystem = true;
    if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, 2, options.chunkSamples) != 0) {
        Log::ErrorF("Audio: no audio device ({0}); the game runs silent (set SDL_AUDIODRIVER=dummy where there "
                    "is no sound card)", Mix_GetError());
        return;
    }
    _open = true;
    Mix_AllocateChannels(options.effectChannels + 1);
    Mix_ReserveChannels(1);  // channel 0 is the music source
    for (const std::string& path : SynthClips::EffectPaths())
        if (Mix_Chunk* chunk = LoadClip(path)) _effects.emplace(path, chunk);
    Log::InfoF("Audio: device open, {0} effect clips ready", _effects.size());
}

SdlAudio::~SdlAudio() {
    if (_open) {
        Mix_HaltChannel(-1);
        if (_music) Mix_FreeChunk(_music);
        for (auto& [path, chunk] : _effects) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
        // A music loop played as a one-shot: load it once and keep it.
        Mix_Chunk* chunk = LoadClip(path);
        if (!chunk) return;
        it = _effects.emplace(std::string(path), chunk).first;
    }
    // -1: the first free channel; when all are busy the sound is dropped, not queued.
    Mix_PlayChannel(-1, it->second, 0);
}

void SdlAudio::PlayMusic(std::string_view path) {
    if (ReportUnknown(path)) return;
    StopMusic();
    _musicPath = std::string(path);
    _musicPlaying = true;
    if (!_open) return;
    _music = LoadClip(path);
    if (_music) Mix_PlayChannel(MUSIC_CHANNEL, _music, -1);
}

void SdlAudio::StopMusic() {
    _musicPlaying = false;
    _musicPath.clear();
    if (!_open || !_music) return;
    Mix_HaltChannel(MUSIC_CHANNEL);
    Mix_FreeChunk(_music);
    _music = nullptr;
}

}  // namespace Tolva::Platform
