#include "platform/audio/SynthClips.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace Tolva::Platform::SynthClips {

namespace {

constexpr double TAU = 6.283185307179586;
constexpr const char* SFX = "Audio/Sfx/";
constexpr const char* MUSIC = "Audio/Music/";

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One sounding event: a pitch that may glide, shaped by a short attack and an
// exponential decay; it always fades out over its last few milliseconds so
// nothing clicks.
struct Note {
    double start;     // seconds into the clip
    double length;    // seconds
    double freq;      // Hz at the start (noise: the low-pass cut-off)
    double freqEnd;   // Hz at the end (0: same as freq)
    Wave wave = Wave::Sine;
    double volume = 1;
    double decay = 6;  // 1/s; 0 holds steady
};

class Mixer {
public:
    explicit Mixer(double seconds, uint32_t seed)
        : _mix(static_cast<size_t>(seconds * SAMPLE_RATE), 0.0), _seed(seed ? seed : 1) {}

    void Add(const Note& n) {
        const double end = n.freqEnd > 0 ? n.freqEnd : n.freq;
        const size_t first = static_cast<size_t>(n.start * SAMPLE_RATE);
        const size_t count = static_cast<size_t>(n.length * SAMPLE_RATE);
        double phase = 0, low = 0;
        for (size_t i = 0; i < count && first + i < _mix.size(); ++i) {
            double t = static_cast<double>(i) / SAMPLE_RATE;
            double u = static_cast<double>(i) / std::max<size_t>(count, 1);
            double freq = n.freq * std::pow(end / n.freq, u);  // exponential glide sounds even
            phase += freq / SAMPLE_RATE;
            phase -= std::floor(phase);
            double s = 0;
            switch (n.wave) {
                case Wave::Sine: s = std::sin(TAU * phase); break;
                case Wave::Triangle: s = 4 * std::fabs(phase - 0.5) - 1; break;
                case Wave::Square: s = std::tanh(6 * std::sin(TAU * phase)) * 0.7; break;  // rounded edges
                case Wave::Saw: s = 2 * phase - 1; break;
                case Wave::Noise: {
                    double white = NextNoise();
                    double k = std::min(1.0, TAU * freq / SAMPLE_RATE);
                    low += k * (white - low);
                    s = low * 2.5;
                    break;
                }
            }
            double attack = std::min(1.0, t / 0.004);
            double release = std::min(1.0, (n.length - t) / 0.006);
            double env = attack * std::max(0.0, release) * (n.decay > 0 ? std::exp(-n.decay * t) : 1.0);
            _mix[first + i] += s * env * n.volume;
        }
    }

    PcmClip Finish(double peak = 0.7) const {
        double max = 0;
        for (double v : _mix) max = std::max(max, std::fabs(v));
        double gain = max > 0 ? peak / max : 0;
        PcmClip clip;
        clip.sampleRate = SAMPLE_RATE;
        clip.samples.reserve(_mix.size());
        for (double v : _mix) clip.samples.push_back(static_cast<int16_t>(std::lround(v * gain * 32767)));
        return clip;
    }

private:
    double NextNoise() {
        _seed = _seed * 1664525u + 1013904223u;
        return static_cast<double>(_seed >> 8) / static_cast<double>(1u << 24) * 2 - 1;
    }
    std::vector<double> _mix;
    uint32_t _seed;
};

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

using Recipe = std::function<PcmClip()>;

// A clip of the given length made of a list of notes.
Recipe Notes(double seconds, std::vector<Note> notes, uint32_t seed = 7) {
    return [=] {
        Mixer m(seconds, seed);
        for (const Note& n : notes) m.Add(n);
        return m.Finish();
    };
}

// Quick rising or falling run of notes.
std::vector<Note> Run(std::vector<int> midi, double step, double length, Wave wave, double decay = 8) {
    std::vector<Note> notes;
    for (size_t i = 0; i < midi.size(); ++i)
        notes.push_back({i * step, length, Midi(midi[i]), 0, wave, 1, decay});
    return notes;
}

std::vector<Note> Join(std::vector<Note> a, const std::vector<Note>& b) {
    for (const Note& n : b) a.push_back(n);
    return a;
}

// A looping tune: chords as arpeggios over a bass, one chord per beat group.
PcmClip Loop(const std::vector<std::vector<int>>& chords, double secondsPerChord, int notesPerChord, Wave lead,
             Wave bass, uint32_t seed) {
    const double total = chords.size() * secondsPerChord;
    Mixer m(total, seed);
    const double step = secondsPerChord / notesPerChord;
    for (size_t c = 0; c < chords.size(); ++c) {
        const auto& chord = chords[c];
        double at = c * secondsPerChord;
        m.Add({at, secondsPerChord * 0.95, Midi(chord[0] - 12), 0, bass, 0.55, 1.5});
        for (int k = 0; k < notesPerChord; ++k) {
            int note = chord[static_cast<size_t>(k) % chord.size()] + (k / static_cast<int>(chord.size())) * 12;
            m.Add({at + k * step, step * 0.9, Midi(note), 0, lead, 0.35, 5});
        }
        m.Add({at, 0.05, 3000, 0, Wave::Noise, 0.25, 60});  // a soft tick on each chord
    }
    return m.Finish(0.6);
}

const std::map<std::string, Recipe, std::less<>>& Recipes() {
    static const std::map<std::string, Recipe, std::less<>> recipes = [] {
        std::map<std::string, Recipe, std::less<>> r;
        auto sfx = [&r](const char* name, Recipe recipe) { r[std::string(SFX) + name] = std::move(recipe); };
        using W = Wave;
        sfx("click", Notes(0.06, {{0, 0.05, 1800, 1200, W::Square, 1, 40}}));
        sfx("open", Notes(0.20, {{0, 0.19, 400, 900, W::Triangle, 1, 8}}));
        sfx("close", Notes(0.20, {{0, 0.19, 900, 380, W::Triangle, 1, 8}}));
        sfx("rewardingMessage", Notes(0.7, Run({72, 76, 79, 84, 88}, 0.09, 0.3, W::Sine, 5)));
        sfx("startGame", Notes(0.6, Join(Run({60, 64, 67}, 0.1, 0.25, W::Square, 6),
                                        {{0.3, 0.3, Midi(72), 0, W::Square, 1, 4}})));
        sfx("winGame", Notes(1.2, Join(Run({67, 72, 76, 79}, 0.12, 0.3, W::Square, 5),
                                      {{0.48, 0.7, Midi(84), 0, W::Triangle, 1, 2.5},
                                       {0.48, 0.7, Midi(76), 0, W::Triangle, 0.6, 2.5}})));
        sfx("loseGame", Notes(1.0, Join(Run({67, 63, 60}, 0.18, 0.3, W::Triangle, 4),
                                       {{0.54, 0.45, Midi(55), Midi(50), W::Triangle, 1, 3}})));
        sfx("winStar", Notes(0.5, {{0, 0.45, 1320, 1760, W::Sine, 1, 6}, {0.05, 0.4, 2640, 0, W::Sine, 0.4, 9}}));
        sfx("inGameStar", Notes(0.3, {{0, 0.28, 1568, 2093, W::Sine, 1, 10}}));
        sfx("coin", Notes(0.3, {{0, 0.07, Midi(83), 0, W::Square, 0.8, 10}, {0.07, 0.22, Midi(88), 0, W::Square, 1, 9}}));
        sfx("shooting", Notes(0.18, {{0, 0.17, 700, 220, W::Saw, 1, 14}, {0, 0.08, 2500, 0, W::Noise, 0.6, 30}}));
        sfx("fireball", Notes(0.6, {{0, 0.58, 600, 120, W::Noise, 1, 3}, {0, 0.4, 160, 80, W::Saw, 0.5, 5}}, 11));
        sfx("swap", Notes(0.16, {{0, 0.07, 600, 900, W::Sine, 1, 5}, {0.07, 0.08, 900, 600, W::Sine, 1, 5}}));
        sfx("pressedUsingBooster", Notes(0.35, {{0, 0.33, 300, 1200, W::Square, 1, 4}}));
        sfx("bubblePop", Notes(0.12, {{0, 0.1, 1400, 500, W::Sine, 1, 25}, {0, 0.03, 5000, 0, W::Noise, 0.5, 80}}));
        sfx("bubbleDrop", Notes(0.3, {{0, 0.28, 900, 250, W::Triangle, 1, 9}}));
        sfx("bouncingBubble", Notes(0.12, {{0, 0.11, 500, 700, W::Sine, 1, 20}}));
        sfx("bomb", Notes(0.9, {{0, 0.85, 900, 60, W::Noise, 1, 4}, {0, 0.5, 90, 40, W::Sine, 1, 5}}, 23));
        sfx("lightning", Notes(0.6, {{0, 0.55, 6000, 800, W::Noise, 1, 6}, {0, 0.3, 1800, 300, W::Saw, 0.4, 8}}, 5));
        sfx("rainbow", Notes(0.8, Run({72, 74, 76, 79, 81, 84, 86, 88}, 0.07, 0.25, W::Triangle, 6)));
        sfx("blackHole", Notes(1.0, {{0, 0.95, 400, 50, W::Saw, 1, 2}, {0, 0.95, 404, 51, W::Saw, 0.8, 2}}));
        sfx("sniper", Notes(0.4, {{0, 0.05, 3000, 0, W::Noise, 1, 40}, {0.02, 0.35, 1200, 900, W::Sine, 0.6, 8}}, 3));
        sfx("chainBreak", Notes(0.3, {{0, 0.1, 4000, 0, W::Noise, 1, 30}, {0, 0.28, 2200, 2100, W::Square, 0.5, 14},
                                      {0.06, 0.2, 3100, 0, W::Square, 0.35, 16}}, 9));
        sfx("iceBreak", Notes(0.4, {{0, 0.35, 7000, 0, W::Noise, 1, 12}, {0, 0.2, 2900, 0, W::Sine, 0.4, 20},
                                    {0.05, 0.2, 3700, 0, W::Sine, 0.3, 20}}, 13));
        sfx("waterBreak", Notes(0.4, {{0, 0.35, 1200, 0, W::Noise, 0.8, 10}, {0, 0.18, 300, 1100, W::Sine, 1, 10},
                                      {0.12, 0.18, 350, 1300, W::Sine, 0.7, 10}}, 17));
        sfx("piggyBankCollectedCoin", Notes(0.45, Run({84, 88, 91}, 0.08, 0.28, W::Square, 8)));
        sfx("piggyBankCollectCoinFailed", Notes(0.45, {{0, 0.2, 220, 200, W::Square, 1, 3},
                                                       {0.22, 0.2, 185, 170, W::Square, 1, 3}}));
        sfx("luckyWheelStopper", Notes(0.05, {{0, 0.045, 2400, 0, W::Noise, 0.8, 60},
                                              {0, 0.04, 1100, 0, W::Triangle, 1, 60}}, 29));

        auto music = [&r](const char* name, Recipe recipe) { r[std::string(MUSIC) + name] = std::move(recipe); };
        // C G Am F, bright arpeggio.
        music("loop_1", [] {
            return Loop({{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}}, 1.0, 8, Wave::Triangle, Wave::Sine, 1);
        });
        // Am F C G, slower and softer.
        music("loop_2", [] {
            return Loop({{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}, 1.2, 6, Wave::Sine, Wave::Triangle, 2);
        });
        // D minor pentatonic shuffle on square leads.
        music("loop_3", [] {
            return Loop({{62, 65, 69, 72}, {60, 64, 67, 70}, {58, 62, 65, 69}, {60, 64, 67, 72}}, 0.8, 8,
                        Wave::Square, Wave::Triangle, 3);
        });
        return r;
    }();
    return recipes;
}

std::vector<std::string> PathsWithPrefix(std::string_view prefix) {
    std::vector<std::string> out;
    for (const auto& [path, recipe] : Recipes())
        if (path.starts_with(prefix)) out.push_back(path);
    return out;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

const std::vector<std::string>& EffectPaths() {
    static const std::vector<std::string> paths = PathsWithPrefix(SFX);
    return paths;
}

const std::vector<std::string>& MusicPaths() {
    static const std::vector<std::string> paths = PathsWithPrefix(MUSIC);
    return paths;
}

bool IsKnown(std::string_view path) { return Recipes().contains(path); }

std::optional<PcmClip> Synthesize(std::string_view path) {
    auto it = Recipes().find(path);
    if (it == Recipes().end()) return std::nullopt;
    return it->second();
}

std::vector<uint8_t> EncodeWav(const PcmClip& clip) {
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    PutU32(out, 36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    PutU32(out, 16);                                        // chunk size
    PutU16(out, 1);                                         // PCM
    PutU16(out, 1);                                         // mono
    PutU32(out, static_cast<uint32_t>(clip.sampleRate));    // sample rate
    PutU32(out, static_cast<uint32_t>(clip.sampleRate) * 2);  // bytes per second
    PutU16(out, 2);                                         // block align
    PutU16(out, 16);                                        // bits per sample
    tag("data");
    PutU32(out, dataBytes);
    for (int16_t s : clip.samples) PutU16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace Tolva::Platform::SynthClips
