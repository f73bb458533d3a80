#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/SynthClips.h"
#include "platform/backends/sdl/SdlAudio.h"
#include "platform/log/Log.h"

namespace Tolva::Platform {
namespace {

TEST(SdlAudio, OnTheDummyDriverEveryClipLoadsAndPlays) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ScopedLogCapture cap;
    SdlAudio audio;
    ASSERT_TRUE(audio.pIsOpen());
    EXPECT_EQ(audio.pLoadedEffects(), SynthClips::EffectPaths().size());
    for (const std::string& path : SynthClips::EffectPaths()) {
        EXPECT_TRUE(audio.HasClip(path));
        audio.PlayEffect(path);  // overlapping one-shots; more than there are channels is fine
    }
    audio.PlayMusic("Audio/Music/loop_1");
    EXPECT_TRUE(audio.pIsMusicPlaying());
    audio.PlayMusic("Audio/Music/loop_2");  // replaces and frees the first
    EXPECT_EQ(audio.pMusicClip(), "Audio/Music/loop_2");
    audio.StopMusic();
    EXPECT_FALSE(audio.pIsMusicPlaying());
    EXPECT_EQ(audio.pMusicClip(), "");
    EXPECT_EQ(cap->Count("could not be loaded"), 0u);
}

TEST(SdlAudio, AnUnknownClipIsSilentAndLoggedOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio audio;
    ScopedLogCapture cap;
    EXPECT_FALSE(audio.HasClip("Audio/Sfx/kazoo"));
    audio.PlayEffect("Audio/Sfx/kazoo");
    audio.PlayEffect("Audio/Sfx/kazoo");
    audio.PlayMusic("Audio/Music/loop_99");
    EXPECT_EQ(cap->Count("no clip at 'Audio/Sfx/kazoo'"), 1u);
    EXPECT_TRUE(cap->Contains("no clip at 'Audio/Music/loop_99'", LogLevel::Error));
    EXPECT_FALSE(audio.pIsMusicPlaying());
}

TEST(SdlAudio, WithoutADeviceItSaysSoOnceAndEveryCallIsANoOp) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    ScopedLogCapture cap;
    SdlAudio audio;
    EXPECT_FALSE(audio.pIsOpen());
    EXPECT_TRUE(cap->Contains("runs silent", LogLevel::Error));
    audio.PlayEffect("Audio/Sfx/click");
    audio.PlayMusic("Audio/Music/loop_3");
    // The game still reads back what it asked for.
    EXPECT_TRUE(audio.pIsMusicPlaying());
    audio.StopMusic();
    EXPECT_FALSE(audio.pIsMusicPlaying());
    EXPECT_EQ(cap->Count("runs silent"), 1u);
}

}  // namespace
}  // namespace Tolva::Platform
