#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

TEST(SynthClips, EverySoundTheGameNamesIsAudibleAndOfAPlausibleLength) {
    struct Case {
        std::string path;
        double minSeconds, maxSeconds;
    };
    std::vector<Case> cases;
    for (const auto& e : EFFECTS) cases.push_back({"Audio/Sfx/" + e, 0.03, 1.5});
    for (int i = 1; i <= 3; ++i) cases.push_back({"Audio/Music/music_" + std::to_string(i), 8.0, 24.0});

    std::vector<PcmClip> clips;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(SynthClips::IsKnown(c.path));
        std::optional<PcmClip> clip = SynthClips::Synthesize(c.path);
        ASSERT_TRUE(clip.has_value());
        EXPECT_EQ(clip->sampleRate, SynthClips::SAMPLE_RATE);
        EXPECT_GE(clip->Seconds(), c.minSeconds);
        EXPECT_LE(clip->Seconds(), c.maxSeconds);
        EXPECT_GT(Peak(*clip), 10000);
        // Starts and ends quietly: no click when it starts or stops.
        EXPECT_LT(std::abs(static_cast<int>(clip->samples.front())), 2000);
        EXPECT_LT(std::abs(static_cast<int>(clip->samples.back())), 2000);
        clips.push_back(*clip);
    }
    EXPECT_EQ(SynthClips::EffectPaths().size(), EFFECTS.size());
    EXPECT_EQ(SynthClips::MusicPaths().size(), 3u);
    for (size_t i = 0; i < clips.size(); ++i)
        for (size_t j = i + 1; j < clips.size(); ++j)
            EXPECT_NE(clips[i].samples, clips[j].samples) << cases[i].path << " sounds like " << cases[j].path;
}

TEST(SynthClips, TheSamePathGivesTheSameSamplesAndAnUnknownPathNone) {
    EXPECT_EQ(SynthClips::Synthesize("Audio/Sfx/bomb")->samples, SynthClips::Synthesize("Audio/Sfx/bomb")->samples);
    EXPECT_FALSE(SynthClips::Synthesize("Audio/Sfx/kazoo").has_value());
    EXPECT_FALSE(SynthClips::IsKnown("Audio/Sfx/"));
    EXPECT_FALSE(SynthClips::IsKnown("click"));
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
