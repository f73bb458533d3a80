#pragma once
// Every sound the game plays, synthesised: short blips, chirps and noise bursts
// for the effects, and three short looping tunes for music. Plain PCM, no audio
// library, so the sounds themselves can be tested.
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

inline constexpr int SAMPLE_RATE = 22050;

// Resource paths of every effect ("Audio/Sfx/click", ...) and music loop ("Audio/Music/loop_1", ...).
const std::vector<std::string>& EffectPaths();
const std::vector<std::string>& MusicPaths();
bool IsKnown(std::string_view path);

// The clip at that path; nullopt for a path with no recipe. The same path always gives
// the same samples.
std::optional<PcmClip> Synthesize(std::string_view path);

// A RIFF/WAVE file (44-byte header, then the PCM) holding the clip.
std::vector<uint8_t> EncodeWav(const PcmClip& clip);

}  // namespace SynthClips
}  // namespace Tolva::Platform
