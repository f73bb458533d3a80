// The sound controller over a recording device: every effect plays its own clip on the effect
// source while sound is on; music is drawn anew from the tracks each time it starts, looping;
// the two switches are independent and kept in the preferences.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SynthClips.h"
#include "platform/container/Container.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "services/sound/SoundController.h"
#include "services/sound/SoundInstaller.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Kind = AudioRequest::Kind;
namespace fs = std::filesystem;

// Tests that predict the music build their own Random from this same seed and draw in step with
// the controller, so the expected tracks come from the generator and not from a written-out list.
constexpr uint64_t SEED = 11;

// Members are built in the order declared, and the controller is built from the view, the settings
// and the store, so it must stay last. Each test gets a fresh fixture, hence an empty request log
// and a store in which no switch has been set.
struct SoundFixture : ::testing::Test {
    Scene scene{"project"};
    NullAudioDevice device;
    AudioView& view = AudioView::Create(scene, device);
    SoundSettings settings = SoundSettings::Defaults();
    std::unique_ptr<SqlitePreferences> prefs = SqlitePreferences::OpenInMemory();
    SoundController sound{view, settings, *prefs, SEED};

    // Keeps order and repeats, so a clip played twice shows twice; music starts and stops are left
    // out.
    std::vector<std::string> Effects() const {
        std::vector<std::string> out;
        for (const AudioRequest& r : device.pRequests())
            if (r.kind == Kind::Effect) out.push_back(r.clip);
        return out;
    }
    // The tracks started, in order.
    std::vector<std::string> Tracks() const {
        std::vector<std::string> out;
        for (const AudioRequest& r : device.pRequests())
            if (r.kind == Kind::Music) out.push_back(r.clip);
        return out;
    }
};

using PlayOperation = void (SoundController::*)();
// The clip is the bare name; the tests that compare it put "Audio/Sfx/" in front.
struct EffectCase {
    PlayOperation play;
    const char* clip;
};

// One row for each effect. The first test compares the number of distinct clips with
// SOUND_EFFECT_COUNT, so a new effect without a row here, or two rows sharing a clip, makes it
// fail.
const EffectCase EFFECTS[] = {
    {&SoundController::PlayClick, "click"},
    {&SoundController::PlayOpenPopup, "open"},
    {&SoundController::PlayClosePopup, "close"},
    {&SoundController::PlayRewardingMessage, "rewardingMessage"},
    {&SoundController::PlayStartGame, "startGame"},
    {&SoundController::PlayWinGame, "winGame"},
    {&SoundController::PlayLoseGame, "loseGame"},
    {&SoundController::PlayWinStar, "winStar"},
    {&SoundController::PlayInGameStar, "inGameStar"},
    {&SoundController::PlayCoin, "coin"},
    {&SoundController::PlayShootingBubble, "shooting"},
    {&SoundController::PlayFireball, "fireball"},
    {&SoundController::PlaySwap, "swap"},
    {&SoundController::PlayPressedUsingBooster, "pressedUsingBooster"},
    {&SoundController::PlayBubblePop, "bubblePop"},
    {&SoundController::PlayBubbleDrop, "bubbleDrop"},
    {&SoundController::PlayBouncingBubble, "bouncingBubble"},
    {&SoundController::PlayBomb, "bomb"},
    {&SoundController::PlayLightning, "lightning"},
    {&SoundController::PlayRainbow, "rainbow"},
    {&SoundController::PlayBlackHole, "blackHole"},
    {&SoundController::PlaySniper, "sniper"},
    {&SoundController::PlayChainBreak, "chainBreak"},
    {&SoundController::PlayIceBreak, "iceBreak"},
    {&SoundController::PlayWaterBreak, "waterBreak"},
    {&SoundController::PlayPiggyBankCollectedCoin, "piggyBankCollectedCoin"},
    {&SoundController::PlayPiggyBankCollectCoinFailed, "piggyBankCollectCoinFailed"},
    {&SoundController::PlayLuckyWheelStopper, "luckyWheelStopper"},
};

TEST_F(SoundFixture, EveryPlayOperationPlaysItsOwnClipOnceOnTheEffectSourceEvenOverlapping) {
    EXPECT_TRUE(sound.IsSoundOn()) << "sound is on at first";
    EXPECT_TRUE(sound.IsMusicOn()) << "music is on at first";
    std::vector<std::string> expected;
    std::set<std::string> distinct;
    for (const EffectCase& e : EFFECTS) {
        (sound.*e.play)();
        expected.push_back(std::string("Audio/Sfx/") + e.clip);
        distinct.insert(e.clip);
        // The path must also be one the synthesiser can make; a request for an unknown clip would
        // still be logged by the device and look right in the list below.
        EXPECT_TRUE(SynthClips::IsKnown(expected.back())) << expected.back() << " has no sound";
    }
    sound.PlayBubblePop();  // again, while the first is still playing: both are heard
    expected.push_back("Audio/Sfx/bubblePop");
    // The whole log is compared, so a missing, doubled or misplaced request fails: 28 rows and the
    // repeated pop give 29 entries.
    EXPECT_EQ(Effects(), expected);
    EXPECT_EQ(distinct.size(), SOUND_EFFECT_COUNT);
    EXPECT_TRUE(Tracks().empty()) << "an effect touched the music";
}

TEST_F(SoundFixture, WithSoundOffNoEffectPlaysButTheMusicStillDoes) {
    sound.SwitchSound();
    EXPECT_FALSE(sound.IsSoundOn());
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs->GetInt(SoundController::PREFS_SOUND_ON, -1), 0);
    for (const EffectCase& e : EFFECTS) (sound.*e.play)();
    EXPECT_TRUE(Effects().empty());
    sound.PlayMusic();
    ASSERT_EQ(Tracks().size(), 1u);
    EXPECT_TRUE(device.pIsMusicPlaying());
    // On again: the next effect plays; switching never stopped the music.
    sound.SwitchSound();
    sound.PlayCoin();
    // Exactly one entry: the effects asked for while sound was off were dropped, not held back
    // until it came on again.
    EXPECT_EQ(Effects(), std::vector<std::string>{"Audio/Sfx/coin"});
    EXPECT_TRUE(device.pIsMusicPlaying());
}

TEST_F(SoundFixture, EachStartDrawsATrackFromTheListReleasingTheOldOneAndLoopsIt) {
    Random draws(SEED);
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) {
        sound.PlayMusic();
        // The controller must use exactly one draw for a start. One draw more or less would put
        // its generator out of step with this one, and later tracks would differ.
        expected.push_back(draws.Pick(settings.musicResourcePaths));
        EXPECT_EQ(sound.pLoadedMusic(), expected.back());
        EXPECT_EQ(device.pMusicClip(), expected.back());
    }
    EXPECT_EQ(Tracks(), expected) << "every start draws anew, uniformly from the list with the seeded generator";
    // Twelve draws from this seed must reach every track in the list. This depends on both the
    // seed and the length of the list, so changing either may call for more rounds.
    EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()).size(), settings.musicResourcePaths.size());
    // Before each new track the old one is stopped and its data let go.
    const auto& requests = device.pRequests();
    // The first start has nothing to stop, so the log is one Music followed by pairs of StopMusic
    // and Music. Twelve starts give 1 + 11 * 2 = 23 requests; i runs 1, 3, up to 21, and i + 1
    // ends on the last index, 22.
    for (size_t i = 1; i < requests.size(); i += 2) {
        EXPECT_EQ(requests[i].kind, Kind::StopMusic);
        EXPECT_EQ(requests[i + 1].kind, Kind::Music);
    }
    sound.StopMusic();
    EXPECT_FALSE(device.pIsMusicPlaying());
    EXPECT_EQ(sound.pLoadedMusic(), "");
}

TEST_F(SoundFixture, MusicOffStopsItAndMusicOnStartsANewlyDrawnTrack) {
    Random draws(SEED);
    sound.PlayMusic();
    std::vector<std::string> expected{draws.Pick(settings.musicResourcePaths)};
    for (int i = 0; i < 6; ++i) {
        sound.SwitchMusic();
        EXPECT_FALSE(sound.IsMusicOn());
        EXPECT_FALSE(device.pIsMusicPlaying());
        EXPECT_EQ(sound.pLoadedMusic(), "") << "the track's data was kept while music is off";
        // This call must not use up a draw either: the local generator does not move here, so a
        // hidden draw would show as a wrong track in the final comparison.
        sound.PlayMusic();  // a level starting while music is off
        EXPECT_FALSE(device.pIsMusicPlaying());
        sound.SwitchMusic();
        EXPECT_TRUE(sound.IsMusicOn());
        EXPECT_TRUE(device.pIsMusicPlaying());
        expected.push_back(draws.Pick(settings.musicResourcePaths));
    }
    EXPECT_EQ(Tracks(), expected) << "switching music on draws a track anew each time";
    // One start and six switches give seven tracks; more than one distinct name shows that
    // switching on does not just resume the first.
    EXPECT_GT(std::set<std::string>(expected.begin(), expected.end()).size(), 1u);
}

TEST_F(SoundFixture, SwitchingSoundOffCutsNothingThatIsPlaying) {
    sound.PlayMusic();
    sound.PlayBomb();
    // A copy, so that the comparison is with the log as it stood before the switch.
    const std::vector<AudioRequest> before = device.pRequests();
    sound.SwitchSound();
    EXPECT_EQ(device.pRequests(), before) << "the switch itself asked the device for something";
}

TEST_F(SoundFixture, AnEmptyTrackListOrClipPlaysNothingWithoutFailing) {
    // The settings are changed after the controller was built from them, so this test relies on
    // the controller reading them at each play and not keeping its own copy.
    settings.musicResourcePaths.clear();
    settings.clips[static_cast<size_t>(SoundEffect::Swap)].clear();
    sound.PlayMusic();
    sound.PlaySwap();
    EXPECT_TRUE(Tracks().empty());
    EXPECT_TRUE(Effects().empty());
}

TEST(SoundSwitches, AreKeptAcrossAReopenedPreferencesStore) {
    // mkdtemp writes the unique name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/glimmer-sound-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string file = dir + "/prefs.db";
    Scene scene{"project"};
    NullAudioDevice device;
    AudioView& view = AudioView::Create(scene, device);
    const SoundSettings settings = SoundSettings::Defaults();
    {
        // Each block opens the file anew and destroys its controller and then its store at the
        // end, so the next block can learn the switches only from the file.
        auto prefs = SqlitePreferences::Open(file);
        ASSERT_TRUE(prefs);
        SoundController sound(view, settings, *prefs.Value(), SEED);
        sound.SwitchSound();
        sound.SwitchMusic();
        prefs.Value()->Save();
    }
    {
        auto prefs = SqlitePreferences::Open(file);
        ASSERT_TRUE(prefs);
        SoundController sound(view, settings, *prefs.Value(), SEED);
        EXPECT_FALSE(sound.IsSoundOn());
        EXPECT_FALSE(sound.IsMusicOn());
        sound.PlayMusic();
        sound.PlayClick();
        // The device outlives the blocks, so this also shows that turning both switches off in the
        // first block asked it for nothing.
        EXPECT_TRUE(device.pRequests().empty()) << "played with both switches off";
        // No Save follows, unlike in the first block, so the last block also checks that the
        // switch reaches the file without one.
        sound.SwitchMusic();  // on again, and kept
        EXPECT_TRUE(device.pIsMusicPlaying());
    }
    {
        auto prefs = SqlitePreferences::Open(file);
        ASSERT_TRUE(prefs);
        SoundController sound(view, settings, *prefs.Value(), SEED);
        EXPECT_FALSE(sound.IsSoundOn());
        EXPECT_TRUE(sound.IsMusicOn());
    }
    fs::remove_all(dir);
}

// A stored value other than 1 reads as off, as a hand-edited store might hold.
TEST(SoundSwitches, OnlyOneMeansOn) {
    Scene scene{"project"};
    NullAudioDevice device;
    AudioView& view = AudioView::Create(scene, device);
    const SoundSettings settings = SoundSettings::Defaults();
    auto prefs = SqlitePreferences::OpenInMemory();
    SoundController sound(view, settings, *prefs, SEED);
    // 2 and -1 are the telling cases, since a plain test for non-zero would read them as on.
    for (int stored : {0, 2, -1}) {
        prefs->SetInt(SoundController::PREFS_SOUND_ON, stored);
        EXPECT_FALSE(sound.IsSoundOn()) << stored;
        // Switching has to store 1 whenever the value reads as off. Flipping by arithmetic, as 1 -
        // stored, would turn 2 into -1 and leave sound off.
        sound.SwitchSound();
        EXPECT_TRUE(sound.IsSoundOn()) << "a switch from " << stored << " turns sound on";
    }
}

TEST(SoundInstaller, BindsTheControllerProjectWideAndKeepsSettingsAlreadyBound) {
    Container project("project");
    Scene scene{"project"};
    NullAudioDevice device;
    auto prefs = SqlitePreferences::OpenInMemory();
    Random random(SEED);
    project.Bind<IAudioDevice>().FromInstance(device);
    project.Bind<IPreferences>().FromInstance(*prefs);
    project.Bind<Random>().FromInstance(random);
    SoundSettings mine;
    // With a single track, whatever the generator draws gives this one, so the check on the music
    // needs no seed.
    mine.musicResourcePaths = {"Audio/Music/music_2"};
    // Click is given another effect's clip on purpose: had the installer put the default settings
    // in place, "Audio/Sfx/click" would be played instead.
    mine.clips[static_cast<size_t>(SoundEffect::Click)] = "Audio/Sfx/coin";
    project.Bind<SoundSettings>().FromInstance(mine);
    // The settings are bound before this call, so that the installer finds them and leaves them
    // alone.
    InstallSound(project, scene);
    project.Start();
    ISoundController& sound = project.Resolve<ISoundController>();
    sound.PlayClick();
    sound.PlayMusic();
    EXPECT_EQ(device.pPlayedEffects(), std::vector<std::string>{"Audio/Sfx/coin"});
    EXPECT_EQ(device.pMusicClip(), "Audio/Music/music_2");
    EXPECT_NE(scene.FindObject("AudioView"), nullptr);
    // The scene, device, store and generator are declared after the container and so are destroyed
    // before it; disposing here ends the container's work while they still exist.
    project.Dispose();
}

}  // namespace
}  // namespace Tolva::Glimmer
