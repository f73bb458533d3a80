#pragma once
// Every sound the game plays, synthesised: short blips, chirps and noise bursts
// for the effects, and three looping tunes for music (a written melody over a bass
// line, a pulse of chords and drums, eight bars that loop without a seam). Plain PCM,
// no audio library, so the sounds themselves can be tested.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tolva::Platform {

// Mono signed 16-bit samples.
struct PcmClip {
    int sampleRate = 0;
    std::vector<int16_t> samples;
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

namespace SynthClips {

inline constexpr int SAMPLE_RATE = 44100;  // the default: the rate the window's device opens at

// Resource paths of every effect ("Audio/Sfx/click", ...) and music loop ("Audio/Music/music_1", ...).
const std::vector<std::string>& EffectPaths();
const std::vector<std::string>& MusicPaths();
bool IsKnown(std::string_view path);

// The clip at that path, made at that rate; nullopt for a path with no recipe (or a rate
// outside 8-192 kHz). The same path and rate always give the same samples. Takes a few to
// a few hundred milliseconds: made off the main thread (ClipBank).
std::optional<PcmClip> Synthesize(std::string_view path, int sampleRate = SAMPLE_RATE);

// The clip's file name without extension: the last part of its path ("bubblePop", "music_1").
std::string ClipName(std::string_view path);

// A RIFF/WAVE file (44-byte header, then the PCM) holding the clip.
std::vector<uint8_t> EncodeWav(const PcmClip& clip);

}  // namespace SynthClips
}  // namespace Tolva::Platform
