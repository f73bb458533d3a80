#include <gtest/gtest.h>

#include "platform/audio/ClipBank.h"

namespace Tolva::Platform {
namespace {

constexpr double LIMIT_SECONDS = 60;
constexpr int RATE = 8000;  // the lowest rate a clip is made at: the quickest

TEST(ClipBank, AClipAskedForLaterIsMadeOnceAndAReleasedOneIsGoneEvenWhenItWasOnItsWay) {
    ClipBank bank(RATE, {"Audio/Sfx/click", "Audio/Sfx/kazoo"});
    ASSERT_TRUE(bank.WaitReady(LIMIT_SECONDS));
    EXPECT_EQ(bank.pCount(), 1u) << "an unknown path is skipped";
    const size_t effects = bank.pBytes();
    EXPECT_EQ(bank.Find("Audio/Music/music_1"), nullptr) << "nothing is made that was not asked for";

    bank.Request("Audio/Music/music_1");
    bank.Request("Audio/Music/music_1");  // on its way: not made twice
    EXPECT_FALSE(bank.pReady());
    ASSERT_TRUE(bank.WaitReady(LIMIT_SECONDS));
    const PcmClip* music = bank.Find("Audio/Music/music_1");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(bank.pCount(), 2u);
    EXPECT_EQ(bank.pBytes(), effects + music->samples.size() * sizeof(int16_t));

    // Released while it is made: its completion must not bring it back.
    bank.Request("Audio/Music/music_2");
    bank.Release("Audio/Music/music_2");
    bank.Release("Audio/Music/music_1");
    EXPECT_TRUE(bank.pReady());
    bank.WaitReady(LIMIT_SECONDS);
    EXPECT_EQ(bank.Find("Audio/Music/music_1"), nullptr);
    EXPECT_EQ(bank.Find("Audio/Music/music_2"), nullptr);
    EXPECT_EQ(bank.pCount(), 1u);
    EXPECT_EQ(bank.pBytes(), effects);

    // Asked for again once let go: made again, the same samples.
    bank.Request("Audio/Music/music_2");
    ASSERT_TRUE(bank.WaitReady(LIMIT_SECONDS));
    ASSERT_NE(bank.Find("Audio/Music/music_2"), nullptr);
    EXPECT_EQ(bank.Find("Audio/Music/music_2")->samples, SynthClips::Synthesize("Audio/Music/music_2", RATE)->samples);
}

}  // namespace
}  // namespace Tolva::Platform
