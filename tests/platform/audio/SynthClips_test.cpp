// The synthesised clips, judged as a listener would without ears: every effect is its own
// sound (its spectrum or its length tells it from every other), nothing clips, the music
// loops carry a bass, a melody and drums, and their end runs into their start without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "platform/audio/SynthClips.h"

namespace Tolva::Platform {
namespace {

const std::vector<std::string> EFFECTS = {
    "click", "open", "close", "rewardingMessage", "startGame", "winGame", "loseGame", "winStar", "inGameStar", "coin",
    "shooting", "fireball", "swap", "pressedUsingBooster", "bubblePop", "bubbleDrop", "bouncingBubble", "bomb",
    "lightning", "rainbow", "blackHole", "sniper", "chainBreak", "iceBreak", "waterBreak", "piggyBankCollectedCoin",
    "piggyBankCollectCoinFailed", "luckyWheelStopper"};

int Peak(const PcmClip& clip) {
    int peak = 0;
    for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// Energy at `freq` over the clip (Goertzel), relative to the clip's length.
double EnergyAt(const PcmClip& clip, double freq) {
    const double w = 2 * std::cos(6.283185307179586 * freq / clip.sampleRate);
    double s1 = 0, s2 = 0;
    for (int16_t x : clip.samples) {
        const double s0 = x / 32768.0 + w * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return (s1 * s1 + s2 * s2 - w * s1 * s2) / static_cast<double>(clip.samples.size());
}

// The spectrum in bands a third of an octave wide from 50 Hz to 12 kHz (several probes each),
// in decibels below the clip's loudest band, floored at -60 dB: how its sound is spread over pitch.
std::vector<double> Spectrum(const PcmClip& clip) {
    std::vector<double> bands;
    for (double low = 50; low < 12000; low *= std::pow(2.0, 1.0 / 3)) {
        double e = 0;
        for (int k = 0; k < 4; ++k) e += EnergyAt(clip, low * std::pow(2.0, k / 12.0));
        bands.push_back(10 * std::log10(e + 1e-12));
    }
    const double top = *std::max_element(bands.begin(), bands.end());
    for (double& b : bands) b = std::max(-60.0, b - top);
    return bands;
}

// The mean difference of two spectra in decibels: 0 for the same spread of pitch.
double Difference(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::fabs(a[i] - b[i]);
    return sum / static_cast<double>(a.size());
}

struct Made {
    std::string name;
    PcmClip clip;
    std::vector<double> spectrum;
};

const std::vector<Made>& EffectClips() {
    static const std::vector<Made> made = [] {
        std::vector<Made> out;
        for (const std::string& e : EFFECTS) {
            PcmClip clip = SynthClips::Synthesize("Audio/Sfx/" + e).value_or(PcmClip{});
            std::vector<double> spectrum = clip.samples.empty() ? std::vector<double>{} : Spectrum(clip);
            out.push_back({e, std::move(clip), std::move(spectrum)});
        }
        return out;
    }();
    return made;
}

TEST(SynthClips, EveryEffectIsAudibleUnclippedAndOfAPlausibleLength) {
    for (const Made& m : EffectClips()) {
        SCOPED_TRACE(m.name);
        ASSERT_FALSE(m.clip.samples.empty());
        EXPECT_TRUE(SynthClips::IsKnown("Audio/Sfx/" + m.name));
        EXPECT_EQ(m.clip.sampleRate, SynthClips::SAMPLE_RATE);
        EXPECT_GE(m.clip.Seconds(), 0.03);
        EXPECT_LE(m.clip.Seconds(), 1.5);
        EXPECT_GT(Peak(m.clip), 10000);
        EXPECT_LT(Peak(m.clip), 32000) << "clips";
        // Starts and ends quietly: no click when it starts or stops.
        EXPECT_LT(std::abs(static_cast<int>(m.clip.samples.front())), 2000);
        EXPECT_LT(std::abs(static_cast<int>(m.clip.samples.back())), 2000);
    }
    EXPECT_EQ(SynthClips::EffectPaths().size(), EFFECTS.size());
}

// Heard as a whole, every two effects spread their sound over pitch differently, by more
// than 4 dB a band on average (the closest two today are 4.6 dB apart).
TEST(SynthClips, EveryEffectSoundsUnlikeEveryOther) {
    constexpr double SAME_SPECTRUM = 4.0;  // dB
    const std::vector<Made>& made = EffectClips();
    for (size_t i = 0; i < made.size(); ++i)
        for (size_t j = i + 1; j < made.size(); ++j) {
            EXPECT_GT(Difference(made[i].spectrum, made[j].spectrum), SAME_SPECTRUM)
                << made[i].name << " sounds like " << made[j].name;
        }
}

TEST(SynthClips, EachMusicLoopIsBarsOfBassMelodyAndDrumsThatLoopWithoutASeam) {
    ASSERT_EQ(SynthClips::MusicPaths().size(), 3u);
    std::set<std::vector<int16_t>> distinct;
    for (int i = 1; i <= 3; ++i) {
        const std::string path = "Audio/Music/music_" + std::to_string(i);
        SCOPED_TRACE(path);
        const PcmClip clip = SynthClips::Synthesize(path).value_or(PcmClip{});
        ASSERT_FALSE(clip.samples.empty());
        EXPECT_GE(clip.Seconds(), 8.0) << "a few bars, not a blip";
        EXPECT_LE(clip.Seconds(), 30.0);
        EXPECT_GT(Peak(clip), 10000);
        EXPECT_LT(Peak(clip), 32000) << "clips";
        // The seam: the step from the last sample to the first is no bigger than the steps
        // inside the loop (the largest 0.1 % of them).
        std::vector<int> steps;
        for (size_t k = 1; k < clip.samples.size(); ++k) steps.push_back(std::abs(clip.samples[k] - clip.samples[k - 1]));
        std::sort(steps.begin(), steps.end());
        const int seam = std::abs(clip.samples.front() - clip.samples.back());
        EXPECT_LE(seam, steps[steps.size() * 999 / 1000]) << "the loop clicks where it starts again";
        // The layers: a bass below 130 Hz, a melody and chords in 250-1200 Hz, drums' hiss above 5 kHz,
        // each well above the silence between.
        double bass = 0, middle = 0, high = 0;
        for (double f : {55.0, 65.0, 73.0, 82.0, 98.0, 110.0, 123.0}) bass += EnergyAt(clip, f);
        for (double f : {262.0, 330.0, 392.0, 440.0, 523.0, 659.0, 784.0, 880.0, 1047.0}) middle += EnergyAt(clip, f);
        for (double f : {5500.0, 6500.0, 8000.0}) high += EnergyAt(clip, f);
        EXPECT_GT(bass, 1e-5);
        EXPECT_GT(middle, 1e-5);
        EXPECT_GT(high, 1e-8);
        // Rhythm: the loudness of each eighth note rises and falls (notes and beats, not a drone).
        const size_t window = static_cast<size_t>(clip.sampleRate) / 40;
        std::vector<double> loudness;
        for (size_t at = 0; at + window <= clip.samples.size(); at += window) {
            double e = 0;
            for (size_t k = at; k < at + window; ++k) e += std::abs(clip.samples[k]);
            loudness.push_back(e / window);
        }
        const auto [quiet, loud] = std::minmax_element(loudness.begin(), loudness.end());
        EXPECT_GT(*loud, 2 * *quiet) << "a drone, not a tune";
        distinct.insert(clip.samples);
    }
    EXPECT_EQ(distinct.size(), 3u);
}

TEST(SynthClips, TheSamePathGivesTheSameSamplesAndAnUnknownPathOrRateNone) {
    EXPECT_EQ(SynthClips::Synthesize("Audio/Sfx/bomb")->samples, SynthClips::Synthesize("Audio/Sfx/bomb")->samples);
    EXPECT_EQ(SynthClips::Synthesize("Audio/Sfx/bomb", 22050)->sampleRate, 22050);
    EXPECT_FALSE(SynthClips::Synthesize("Audio/Sfx/kazoo").has_value());
    EXPECT_FALSE(SynthClips::Synthesize("Audio/Sfx/bomb", 0).has_value());
    EXPECT_FALSE(SynthClips::IsKnown("Audio/Sfx/"));
    EXPECT_FALSE(SynthClips::IsKnown("click"));
    EXPECT_EQ(SynthClips::ClipName("Audio/Music/music_2"), "music_2");
    EXPECT_EQ(SynthClips::ClipName("bubblePop"), "bubblePop");
}

TEST(SynthClips, AWavFileHoldsTheClipBehindAStandardHeader) {
    PcmClip clip{22050, {0, 1000, -1000, 32767, -32768}};
    std::vector<uint8_t> wav = SynthClips::EncodeWav(clip);
    ASSERT_EQ(wav.size(), 44u + 10u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVE", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | wav[at + 3] << 24);
    };
    EXPECT_EQ(u32(4), 46u);      // bytes after the first 8
    EXPECT_EQ(u32(24), 22050u);  // sample rate
    EXPECT_EQ(u32(40), 10u);     // data bytes
    int16_t last;
    std::memcpy(&last, wav.data() + 52, 2);
    EXPECT_EQ(last, -32768);
}

}  // namespace
}  // namespace Tolva::Platform
