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

enum class Wave { Sine, Triangle, Square, Saw, Noise, Hiss };

// One sounding event: a pitch that may glide, shaped by a short attack and an
// exponential decay; it always fades out over its last few milliseconds so
// nothing clicks.
struct Note {
    double start;     // seconds into the clip
    double length;    // seconds
    double freq;      // Hz at the start (noise: the low-pass cut-off; hiss: the high-pass cut-off)
    double freqEnd;   // Hz at the end (0: same as freq)
    Wave wave = Wave::Sine;
    double volume = 1;
    double decay = 6;  // 1/s; 0 holds steady
};

class Mixer {
public:
    // A looping mixer wraps what runs past the end onto the start, so the last sample
    // leads into the first as any two neighbours do: the loop has no seam.
    Mixer(double seconds, uint32_t seed, int rate, bool loop = false)
        : _rate(rate), _loop(loop), _mix(static_cast<size_t>(seconds * rate), 0.0), _seed(seed ? seed : 1) {}

    void Add(const Note& n) {
        const double end = n.freqEnd > 0 ? n.freqEnd : n.freq;
        const size_t first = static_cast<size_t>(n.start * _rate);
        const size_t count = static_cast<size_t>(n.length * _rate);
        if (_mix.empty() || count == 0) return;
        // Exponential glide (sounds even) and decay, stepped by one multiplication a sample.
        const double glide = std::pow(end / n.freq, 1.0 / static_cast<double>(count));
        const double fall = n.decay > 0 ? std::exp(-n.decay / _rate) : 1.0;
        double freq = n.freq, decay = 1.0;
        double phase = 0, low = 0;
        for (size_t i = 0; i < count; ++i) {
            size_t at = first + i;
            if (at >= _mix.size()) {
                if (!_loop) break;
                at %= _mix.size();
            }
            const double t = static_cast<double>(i) / _rate;
            phase += freq / _rate;
            phase -= std::floor(phase);
            double s = 0;
            switch (n.wave) {
                case Wave::Sine: s = std::sin(TAU * phase); break;
                case Wave::Triangle: s = 4 * std::fabs(phase - 0.5) - 1; break;
                case Wave::Square: s = std::tanh(6 * std::sin(TAU * phase)) * 0.7; break;  // rounded edges
                case Wave::Saw: s = 2 * phase - 1; break;
                case Wave::Noise:
                case Wave::Hiss: {
                    const double white = NextNoise();
                    const double k = std::min(1.0, TAU * freq / _rate);
                    low += k * (white - low);
                    s = n.wave == Wave::Noise ? low * 2.5 : (white - low);
                    break;
                }
            }
            const double attack = std::min(1.0, t / 0.004);
            const double release = std::min(1.0, (n.length - t) / 0.006);
            _mix[at] += s * attack * std::max(0.0, release) * decay * n.volume;
            freq *= glide;
            decay *= fall;
        }
    }

    PcmClip Finish(double peak = 0.7) const {
        double max = 0;
        for (double v : _mix) max = std::max(max, std::fabs(v));
        const double gain = max > 0 ? peak / max : 0;
        PcmClip clip;
        clip.sampleRate = _rate;
        clip.samples.reserve(_mix.size());
        for (double v : _mix) clip.samples.push_back(static_cast<int16_t>(std::lround(v * gain * 32767)));
        return clip;
    }

private:
    double NextNoise() {
        _seed = _seed * 1664525u + 1013904223u;
        return static_cast<double>(_seed >> 8) / static_cast<double>(1u << 24) * 2 - 1;
    }
    int _rate;
    bool _loop;
    std::vector<double> _mix;
    uint32_t _seed;
};

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

using Recipe = std::function<PcmClip(int rate)>;

// A clip of the given length made of a list of notes.
Recipe Notes(double seconds, std::vector<Note> notes, uint32_t seed = 7) {
    return [=](int rate) {
        Mixer m(seconds, seed, rate);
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

// A tune: a written melody over a bass line, a pulse of chords and a drum kit, one chord a bar,
// 4/4 in eighth notes. The bars play once and loop seamlessly.
struct Tune {
    double bpm;
    std::vector<std::vector<int>> chords;  // one a bar, MIDI notes from the root up
    // The melody: (MIDI note, or 0 for a rest; length in eighths), bar after bar.
    std::vector<std::pair<int, int>> melody;
    Wave lead, bass;
    enum class Pulse { OffBeatStabs, Arpeggio } pulse;
    // Drum hits by eighth within the bar (0-7).
    std::vector<int> kicks, snares, hats;
    uint32_t seed;
};

PcmClip Play(const Tune& tune, int rate) {
    const double eighth = 30.0 / tune.bpm;
    const double bar = 8 * eighth;
    Mixer m(bar * tune.chords.size(), tune.seed, rate, true);
    for (size_t b = 0; b < tune.chords.size(); ++b) {
        const auto& chord = tune.chords[b];
        const double at = b * bar;
        // Bass: root on the beat, the fifth (or octave) on the "and", a touch of drive.
        for (int e = 0; e < 8; ++e) {
            const int note = chord[0] - 24 + (e % 2 == 0 ? 0 : (e % 4 == 1 ? 12 : 7));
            m.Add({at + e * eighth, eighth * 0.9, Midi(note), 0, tune.bass, 0.55, 4});
        }
        // The pulse: the chord struck on every off-beat, or rippled up and down.
        for (int e = 0; e < 8; ++e) {
            if (tune.pulse == Tune::Pulse::OffBeatStabs) {
                if (e % 2 == 0) continue;
                for (int note : chord) m.Add({at + e * eighth, eighth * 0.7, Midi(note), 0, Wave::Square, 0.09, 10});
            } else {
                static constexpr int ORDER[8] = {0, 1, 2, 3, 2, 1, 0, 1};
                const int k = ORDER[e];
                const int note = k < static_cast<int>(chord.size()) ? chord[static_cast<size_t>(k)] : chord[0] + 12;
                m.Add({at + e * eighth, eighth * 0.95, Midi(note), 0, Wave::Triangle, 0.16, 6});
            }
        }
        for (int e : tune.kicks) m.Add({at + e * eighth, 0.22, 150, 42, Wave::Sine, 0.9, 14});
        for (int e : tune.snares) {
            m.Add({at + e * eighth, 0.16, 3500, 0, Wave::Noise, 0.35, 22});
            m.Add({at + e * eighth, 0.08, 220, 160, Wave::Triangle, 0.3, 30});
        }
        for (int e : tune.hats) m.Add({at + e * eighth, 0.05, 6000, 0, Wave::Hiss, 0.18, 70});
    }
    double t = 0;
    for (const auto& [note, eighths] : tune.melody) {
        const double length = eighths * eighth;
        if (note > 0) m.Add({t, length * 0.92, Midi(note), 0, tune.lead, 0.5, 1.8});
        t += length;
    }
    return m.Finish(0.6);
}

// Bright and bouncy: C G Am F, twice, the melody answered the second time.
const Tune TUNE_1 = {
    120,
    {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}},
    {{76, 2}, {79, 2}, {84, 3}, {83, 1}, {79, 2}, {74, 2}, {71, 2}, {74, 2}, {72, 2}, {76, 2}, {81, 3}, {79, 1},
     {77, 2}, {76, 2}, {74, 2}, {72, 2}, {76, 1}, {77, 1}, {79, 2}, {84, 2}, {79, 2}, {83, 2}, {81, 2}, {79, 4},
     {81, 2}, {79, 2}, {76, 2}, {72, 2}, {77, 3}, {76, 1}, {74, 4}},
    Wave::Square, Wave::Triangle, Tune::Pulse::OffBeatStabs,
    {0, 4}, {2, 6}, {0, 1, 2, 3, 4, 5, 6, 7}, 1};

// Gentle: Am F C G at a walk, a rippling arpeggio, half-time drums.
const Tune TUNE_2 = {
    96,
    {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}},
    {{69, 3}, {72, 1}, {76, 4}, {77, 2}, {76, 2}, {72, 4}, {67, 2}, {72, 2}, {76, 2}, {74, 2}, {74, 3}, {71, 1},
     {67, 4}, {76, 2}, {74, 2}, {72, 2}, {69, 2}, {72, 3}, {74, 1}, {77, 4}, {79, 2}, {76, 2}, {72, 2}, {76, 2},
     {74, 6}, {0, 2}},
    Wave::Triangle, Wave::Sine, Tune::Pulse::Arpeggio,
    {0}, {4}, {0, 2, 4, 6}, 2};

// Busy: Dm C Bb C, a syncopated kick under a quick square lead.
const Tune TUNE_3 = {
    132,
    {{62, 65, 69}, {60, 64, 67}, {58, 62, 65}, {60, 64, 67}, {62, 65, 69}, {60, 64, 67}, {58, 62, 65}, {60, 64, 67}},
    {{74, 1}, {77, 1}, {81, 2}, {77, 1}, {74, 1}, {72, 2}, {72, 1}, {76, 1}, {79, 2}, {76, 2}, {72, 2},
     {70, 1}, {74, 1}, {77, 2}, {74, 1}, {70, 1}, {69, 2}, {72, 2}, {74, 2}, {76, 2}, {79, 2},
     {81, 2}, {79, 1}, {77, 1}, {74, 2}, {77, 2}, {76, 2}, {72, 2}, {79, 4}, {77, 2}, {74, 2}, {70, 2}, {74, 2},
     {76, 3}, {74, 1}, {72, 2}, {69, 2}},
    Wave::Saw, Wave::Square, Tune::Pulse::OffBeatStabs,
    {0, 3, 4}, {2, 6}, {0, 1, 2, 3, 4, 5, 6, 7}, 3};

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
        // Falling away: a long sinking whistle and a soft thump where the bubbles land.
        sfx("bubbleDrop", Notes(0.34, {{0, 0.24, 760, 170, W::Sine, 1, 6}, {0.2, 0.13, 190, 90, W::Sine, 0.8, 18}}));
        sfx("bouncingBubble", Notes(0.12, {{0, 0.11, 500, 700, W::Sine, 1, 20}}));
        sfx("bomb", Notes(0.9, {{0, 0.85, 900, 60, W::Noise, 1, 4}, {0, 0.5, 90, 40, W::Sine, 1, 5}}, 23));
        sfx("lightning", Notes(0.6, {{0, 0.55, 6000, 800, W::Noise, 1, 6}, {0, 0.3, 1800, 300, W::Saw, 0.4, 8}}, 5));
        sfx("rainbow", Notes(0.8, Run({72, 74, 76, 79, 81, 84, 86, 88}, 0.07, 0.25, W::Triangle, 6)));
        sfx("blackHole", Notes(1.0, {{0, 0.95, 400, 50, W::Saw, 1, 2}, {0, 0.95, 404, 51, W::Saw, 0.8, 2}}));
        sfx("sniper", Notes(0.4, {{0, 0.05, 3000, 0, W::Noise, 1, 40}, {0.02, 0.35, 1200, 900, W::Sine, 0.6, 8}}, 3));
        // Metal links: two clinks of low, out-of-tune partials (a chain), where ice is high and glassy.
        sfx("chainBreak", Notes(0.3, {{0, 0.06, 2500, 0, W::Noise, 0.7, 40}, {0, 0.2, 620, 0, W::Square, 0.6, 18},
                                      {0, 0.2, 1010, 0, W::Square, 0.4, 18}, {0.08, 0.2, 780, 0, W::Square, 0.5, 16},
                                      {0.08, 0.2, 1270, 0, W::Square, 0.35, 16}}, 9));
        // Ice: a bright crack, then glassy high tinkles falling off one after another.
        sfx("iceBreak", Notes(0.4, {{0, 0.05, 7000, 0, W::Hiss, 1, 50}, {0, 0.3, 3100, 0, W::Sine, 0.5, 14},
                                    {0.04, 0.3, 4200, 0, W::Sine, 0.45, 14}, {0.09, 0.3, 5300, 0, W::Sine, 0.4, 14},
                                    {0.14, 0.25, 3700, 0, W::Sine, 0.3, 16}}, 13));
        sfx("waterBreak", Notes(0.4, {{0, 0.35, 1200, 0, W::Noise, 0.8, 10}, {0, 0.18, 300, 1100, W::Sine, 1, 10},
                                      {0.12, 0.18, 350, 1300, W::Sine, 0.7, 10}}, 17));
        sfx("piggyBankCollectedCoin", Notes(0.45, Run({84, 88, 91}, 0.08, 0.28, W::Square, 8)));
        sfx("piggyBankCollectCoinFailed", Notes(0.45, {{0, 0.2, 220, 200, W::Square, 1, 3},
                                                       {0.22, 0.2, 185, 170, W::Square, 1, 3}}));
        sfx("luckyWheelStopper", Notes(0.05, {{0, 0.045, 2400, 0, W::Noise, 0.8, 60},
                                              {0, 0.04, 1100, 0, W::Triangle, 1, 60}}, 29));

        auto music = [&r](const char* name, const Tune& tune) {
            r[std::string(MUSIC) + name] = [&tune](int rate) { return Play(tune, rate); };
        };
        music("music_1", TUNE_1);
        music("music_2", TUNE_2);
        music("music_3", TUNE_3);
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

std::string ClipName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<PcmClip> Synthesize(std::string_view path, int sampleRate) {
    auto it = Recipes().find(path);
    if (it == Recipes().end() || sampleRate < 8000 || sampleRate > 192000) return std::nullopt;
    return it->second(sampleRate);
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
