/*
 * Runs the SDL audio backend on SDL's dummy driver, so no sound hardware is needed, and once on a
 * driver name that does not exist, to see the silent path. Each test sets SDL_AUDIODRIVER before
 * it constructs SdlAudio, because SDL reads the variable when audio is initialised. Clips are made
 * in the background, so the tests wait with WaitUntilPrepared before they check clip counts or
 * bytes. Music that was asked for (pIsMusicPlaying) and music that is heard (pIsMusicSounding) are
 * checked apart, since the first can hold before the loop exists.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/SynthClips.h"
#include "platform/backends/sdl/SdlAudio.h"
#include "platform/log/Log.h"

namespace Tolva::Platform {
namespace {

// An upper bound, not a delay: the result of each wait is asserted, so a run that exceeds it stops
// there and not at a later, less clear check.
constexpr double PREPARE_LIMIT_SECONDS = 60;

TEST(SdlAudio, OnTheDummyDriverEveryClipIsMadeInTheBackgroundAndPlays) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ScopedLogCapture cap;
    SdlAudio audio;
    ASSERT_TRUE(audio.pIsOpen());
    // Asked for at once, as a level does on its first frame: it sounds when its loop is made.
    audio.PlayMusic("Audio/Music/music_1");
    EXPECT_TRUE(audio.pIsMusicPlaying());
    ASSERT_TRUE(audio.WaitUntilPrepared(PREPARE_LIMIT_SECONDS));
    EXPECT_EQ(audio.pPreparedClips(), SynthClips::EffectPaths().size() + 1) << "only the loop played is made";
    EXPECT_TRUE(audio.pIsMusicSounding()) << "the waiting music did not start when its loop arrived";
    for (const std::string& path : SynthClips::EffectPaths()) {
        EXPECT_TRUE(audio.HasClip(path));
        audio.PlayEffect(path);  // overlapping one-shots; more than there are channels is fine
    }
    EXPECT_EQ(audio.pCopiedBytes(), 0u) << "a mono device plays the clips' own samples: each is held once";
    audio.PlayMusic("Audio/Music/music_2");  // replaces and frees the first; sounds once its loop is made
    EXPECT_EQ(audio.pMusicClip(), "Audio/Music/music_2");
    ASSERT_TRUE(audio.WaitUntilPrepared(PREPARE_LIMIT_SECONDS));
    EXPECT_TRUE(audio.pIsMusicSounding());
    audio.StopMusic();
    EXPECT_FALSE(audio.pIsMusicPlaying());
    EXPECT_FALSE(audio.pIsMusicSounding());
    EXPECT_EQ(audio.pMusicClip(), "");
    EXPECT_EQ(cap->Count("could not be loaded"), 0u);
}

TEST(SdlAudio, OnlyTheMusicLoopPlayedIsHeldAndTheOneBeforeItIsLetGo) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio audio;
    ASSERT_TRUE(audio.pIsOpen());
    ASSERT_TRUE(audio.WaitUntilPrepared(PREPARE_LIMIT_SECONDS));
    EXPECT_EQ(audio.pPreparedClips(), SynthClips::EffectPaths().size()) << "no loop is made before one is played";
    // Read while no loop is held, so it is the effects' share alone. An earlier loop that was not
    // let go would push the totals below over effectBytes plus one loop.
    const size_t effectBytes = audio.pClipBytes();
    // The same loop again, then others: one loop held at a time, and it sounds.
    for (const char* path : {"Audio/Music/music_1", "Audio/Music/music_1", "Audio/Music/music_3", "Audio/Music/music_2"}) {
        SCOPED_TRACE(path);
        audio.PlayMusic(path);
        ASSERT_TRUE(audio.WaitUntilPrepared(PREPARE_LIMIT_SECONDS));
        EXPECT_TRUE(audio.pIsMusicSounding());
        EXPECT_EQ(audio.pPreparedClips(), SynthClips::EffectPaths().size() + 1);
        // Made afresh only to learn the loop's size: with N samples the total must grow by 2N
        // bytes, as an int16_t takes two.
        const auto loop = SynthClips::Synthesize(path, SynthClips::SAMPLE_RATE);
        ASSERT_TRUE(loop);
        EXPECT_EQ(audio.pClipBytes(), effectBytes + loop->samples.size() * sizeof(int16_t));
    }
    // Switched off and on again: the loop is still there and starts at once.
    audio.StopMusic();
    audio.PlayMusic("Audio/Music/music_2");
    EXPECT_TRUE(audio.pIsMusicSounding());
}

TEST(SdlAudio, MusicStoppedBeforeItsLoopArrivesNeverStarts) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio audio;
    ASSERT_TRUE(audio.pIsOpen());
    audio.PlayMusic("Audio/Music/music_3");
    // Nothing waits between the two calls, so the loop may still be in the making here. The wait
    // that follows gives a late loop its chance to start wrongly.
    audio.StopMusic();
    ASSERT_TRUE(audio.WaitUntilPrepared(PREPARE_LIMIT_SECONDS));
    EXPECT_FALSE(audio.pIsMusicSounding());
    EXPECT_FALSE(audio.pIsMusicPlaying());
}

TEST(SdlAudio, AnUnknownClipIsSilentAndLoggedOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio audio;
    ScopedLogCapture cap;
    EXPECT_FALSE(audio.HasClip("Audio/Sfx/kazoo"));
    audio.PlayEffect("Audio/Sfx/kazoo");
    audio.PlayEffect("Audio/Sfx/kazoo");
    audio.PlayMusic("Audio/Music/music_99");
    // HasClip and two PlayEffect calls named this path, yet one line is expected.
    EXPECT_EQ(cap->Count("no clip at 'Audio/Sfx/kazoo'"), 1u);
    EXPECT_TRUE(cap->Contains("no clip at 'Audio/Music/music_99'", LogLevel::Error));
    EXPECT_FALSE(audio.pIsMusicPlaying());
}

TEST(SdlAudio, WithoutADeviceItSaysSoOnceMakesNothingAndEveryCallIsANoOp) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    // The capture has to exist before the constructor runs, because the message is expected as
    // soon as construction ends.
    ScopedLogCapture cap;
    SdlAudio audio;
    EXPECT_FALSE(audio.pIsOpen());
    EXPECT_TRUE(cap->Contains("runs silent", LogLevel::Error));
    EXPECT_EQ(audio.pPreparedClips(), 0u);
    EXPECT_TRUE(audio.pIsPrepared());
    audio.PlayEffect("Audio/Sfx/click");
    audio.PlayMusic("Audio/Music/music_3");
    audio.Update();
    // The game still reads back what it asked for.
    EXPECT_TRUE(audio.pIsMusicPlaying());
    audio.StopMusic();
    EXPECT_FALSE(audio.pIsMusicPlaying());
    EXPECT_EQ(cap->Count("runs silent"), 1u);
}

}  // namespace
}  // namespace Tolva::Platform
