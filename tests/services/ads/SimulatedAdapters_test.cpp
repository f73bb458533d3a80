// The three adapters over their simulated SDKs, driven through the real ad manager: what each
// network's events become, including the cases each network has of its own.
#include <gtest/gtest.h>

#include "services/ads/AdPrefsKeys.h"
#include "services/ads/support/AdTestSupport.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// Works both ends of the chain: tests press buttons on a simulated network, its events pass
// through the adapter, and the results are read from the manager, the preferences, the log or the
// focus changes.
class SimulatedAdaptersTest : public Testing::SimulatedAdStack {
protected:
    // Every network fills every load quickly; ads count down for a second.
    static SimulatedAdNetworksSettings Quick() {
        SimulatedAdNetworksSettings s = SimulatedAdNetworksSettings::Defaults();
        // The loop goes over pointers so that the changes land in s itself. Tests then adjust the
        // returned copy for the case they need.
        for (SimulatedAdNetworkSettings* n : {&s.admob, &s.fan, &s.unity}) {
            n->fill = 1;
            n->latency = 0.2;
            n->interstitialSeconds = 1;
            n->videoSeconds = 2;
        }
        return s;
    }
    SimulatedAdNetwork& Network(AdProvider provider) { return networks->pNetwork(provider); }
    // Shows a video through the task form; `play` is what the player does once it is on screen.
    std::optional<bool> WatchVideo(AdProvider provider, const std::function<void(SimulatedAdNetwork&)>& play) {
        // An empty result means the video never loaded, never appeared or never finished, while
        // false means it ended without a reward. Tests therefore compare with an explicit optional
        // value.
        if (!StepUntil([this] { return manager->IsVideoLoaded(); }, 5)) return std::nullopt;
        Task<bool> watched = manager->AsyncShowRewardedVideo();
        if (!StepUntil([&] { return Network(provider).pIsShowing(); }, 2)) return std::nullopt;
        // Runs while the ad is on screen; play may step frames itself, and Finish then steps on
        // until the task ends.
        play(Network(provider));
        return Finish(watched, 10);
    }
};

TEST_F(SimulatedAdaptersTest, AnAdmobBannerTapDestroysItsBannerAndCountsOneClick) {
    Start(Quick(), R"({"networks":["admob"]})");
    manager->RequestBanner();
    ASSERT_TRUE(StepUntil([this] { return Network(AdProvider::Admob).pBannerShown(); }, 3));
    EXPECT_FALSE(Network(AdProvider::Admob).pBannerTop()) << "at the bottom by default";
    Network(AdProvider::Admob).ClickBanner();
    Frames(1);
    EXPECT_FALSE(Network(AdProvider::Admob).pBannerShown());
    EXPECT_FALSE(manager->IsBannerLoaded());
    EXPECT_EQ(manager->pBannerClickedCount(), 1);
    // Remembers that the player left through a banner. The manager's own count is already 1 at the
    // tap, but the day's count in the preferences changes only on the return.
    EXPECT_EQ(GlobalData::CurrentNativeScreen, NativeScreens::CLICKED_BANNER_ADS);
    // The tap took the player away; coming back counts the click.
    EXPECT_TRUE(networks->pAtAdvertiser());
    EXPECT_EQ(focusChanges, std::vector<bool>{false});
    // Puts a gained focus on the bus, which the fixture passes to the manager; that counts the
    // click and sets the screen back to normal.
    networks->ReturnFromAdvertiser();
    EXPECT_EQ(focusChanges, (std::vector<bool>{false, true}));
    EXPECT_EQ(prefs->GetInt(AdPrefs::BANNER_CLICK_TIME_COUNT_TODAY, 0), 1);
    EXPECT_EQ(GlobalData::CurrentNativeScreen, NativeScreens::NORMAL);
    // Half a second past the 10 s wait; the 2 s that follow leave room for the new banner to load.
    Seconds(10.5);
    EXPECT_TRUE(StepUntil([this] { return Network(AdProvider::Admob).pBannerShown(); }, 2)) << "a new banner after 10 s";
}

TEST_F(SimulatedAdaptersTest, AnAdmobVideoRewardsOnlyWhenWatchedToTheEnd) {
    Start(Quick(), R"({"networks":["admob"]})");
    auto watchedToEnd = WatchVideo(AdProvider::Admob, [this](SimulatedAdNetwork& n) {
        // Just past the 2 s video, so it has completed and its close button works; a close pressed
        // earlier would be ignored.
        Seconds(2.1);
        n.PressClose();
    });
    EXPECT_EQ(watchedToEnd, std::optional<bool>(true));
    auto skipped = WatchVideo(AdProvider::Admob, [](SimulatedAdNetwork& n) { n.PressSkip(); });
    EXPECT_EQ(skipped, std::optional<bool>(false));
    EXPECT_EQ(manager->pLastWatchRewardedVideoState(), WatchRewardedVideoState::Skip);
}

TEST_F(SimulatedAdaptersTest, AUnityVideoReportsItsRewardBeforeItsCloseAndASkipOnlyTheClose) {
    Start(Quick(), R"({"networks":["unity"]})");
    auto completed = WatchVideo(AdProvider::UnityAds, [this](SimulatedAdNetwork& n) {
        Seconds(2.1);
        n.PressClose();
    });
    EXPECT_EQ(completed, std::optional<bool>(true));
    // The reward arrives before the close, and the close that follows must not turn the success
    // into a skip.
    EXPECT_EQ(manager->pLastWatchRewardedVideoState(), WatchRewardedVideoState::Succeed);
    auto skipped = WatchVideo(AdProvider::UnityAds, [this](SimulatedAdNetwork& n) {
        Seconds(0.5);
        n.PressSkip();
    });
    EXPECT_EQ(skipped, std::optional<bool>(false));
    EXPECT_EQ(manager->pLastWatchRewardedVideoState(), WatchRewardedVideoState::Skip);
}

TEST_F(SimulatedAdaptersTest, AUnityInterstitialOpensClosesAndIsReplacedByTheNext) {
    Start(Quick(), R"({"networks":["unity"]})");
    ASSERT_TRUE(StepUntil([this] { return manager->IsInterstitialLoaded(); }, 3));
    Task<void> shown = manager->AsyncShowInterstitial(InterstitialType::Win);
    ASSERT_TRUE(StepUntil([&shown] { return shown.pIsDone(); }, 2)) << "it completes once the ad opened";
    // The task ends at the opening and not at the close, so the ad is still up. A caller that
    // needs the close listens to onClosedInterstitialAd, as below.
    EXPECT_TRUE(Network(AdProvider::UnityAds).pIsShowing());
    int closes = 0;
    manager->onClosedInterstitialAd().Add([&closes] { ++closes; });
    // Interstitials count down for 1 s here, and a close pressed before that has no effect.
    Seconds(1.1);
    Network(AdProvider::UnityAds).PressClose();
    ASSERT_TRUE(StepUntil([&closes] { return closes == 1; }, 2));
    EXPECT_TRUE(StepUntil([this] { return manager->IsInterstitialLoaded(); }, 3)) << "the next one is preloaded";
}

TEST_F(SimulatedAdaptersTest, AFanInterstitialWhoseActivityIsDestroyedStillCountsAsClosed) {
    SimulatedAdNetworksSettings s = Quick();
    s.fan.activityDestroyed = 1;
    Start(s, R"({"networks":["facebook"]})");
    ASSERT_TRUE(StepUntil([this] { return manager->IsInterstitialLoaded(); }, 3));
    Task<void> shown = manager->AsyncShowInterstitial(InterstitialType::Lose);
    ASSERT_TRUE(StepUntil([&shown] { return shown.pIsDone(); }, 3));
    int closes = 0;
    manager->onClosedInterstitialAd().Add([&closes] { ++closes; });
    Seconds(1.1);
    // With activityDestroyed at 1 this press ends the ad as destroyed instead of closed. The
    // manager must still report a close, or a game waiting for one would stay paused.
    Network(AdProvider::FacebookAudienceNetwork).PressClose();
    EXPECT_TRUE(StepUntil([&closes] { return closes == 1; }, 3)) << "the game resumes";
    EXPECT_TRUE(log->Contains("FAN Interstitial activity destroyed without being closed first."));
    EXPECT_TRUE(log->Contains("Game should resume."));
}

TEST_F(SimulatedAdaptersTest, AFanVideoRewardsOnlyWhatItsServerConfirms) {
    SimulatedAdNetworksSettings s = Quick();
    Start(s, R"({"networks":["facebook"]})");
    auto confirmed = WatchVideo(AdProvider::FacebookAudienceNetwork, [this](SimulatedAdNetwork& n) {
        Seconds(2.1);
        n.PressClose();
    });
    EXPECT_EQ(confirmed, std::optional<bool>(true));

    // The networks stop first, since this one reports from its own worker thread and must not
    // reach a manager that is gone. The manager then goes before Start replaces the networks that
    // made its adapters.
    networks->Dispose();
    manager.reset();
    // The video is again watched to its end, but nothing is confirmed, so the state is ShownFailed
    // and not Skip.
    s.fan.rewardConfirm = 0;
    Start(s, R"({"networks":["facebook"]})");
    auto unconfirmed = WatchVideo(AdProvider::FacebookAudienceNetwork, [this](SimulatedAdNetwork& n) {
        Seconds(2.1);
        n.PressClose();
    });
    EXPECT_EQ(unconfirmed, std::optional<bool>(false));
    EXPECT_EQ(manager->pLastWatchRewardedVideoState(), WatchRewardedVideoState::ShownFailed);
}

TEST_F(SimulatedAdaptersTest, AFailedNetworkHandsOverToTheNextOneOverRealNetworks) {
    SimulatedAdNetworksSettings s = Quick();
    s.admob.fill = 0;
    s.fan.fill = 0;
    Start(s, R"({"networks":["admob","facebook","unity"]})");
    ASSERT_TRUE(StepUntil([this] { return manager->IsInterstitialLoaded() && manager->IsVideoLoaded(); }, 5));
    // One interstitial and one video. The two networks ahead were each asked once for each kind
    // and filled neither, so both requests moved on to the last in the list.
    EXPECT_EQ(Network(AdProvider::UnityAds).pLoadsFilled(), 2);
    EXPECT_EQ(Network(AdProvider::Admob).pLoadsAnswered(), 2);
    EXPECT_EQ(Network(AdProvider::FacebookAudienceNetwork).pLoadsAnswered(), 2);
    manager->ShowInterstitial(InterstitialType::PauseReplay);
    Frames(2);
    EXPECT_TRUE(Network(AdProvider::UnityAds).pIsShowing());
}

TEST_F(SimulatedAdaptersTest, AnInterstitialClickIsCountedWhenThePlayerComesBack) {
    Start(Quick(), R"({"networks":["unity"]})");
    ASSERT_TRUE(StepUntil([this] { return manager->IsInterstitialLoaded(); }, 3));
    manager->ShowInterstitial(InterstitialType::Win);
    Frames(2);
    // A click needs no finished countdown, unlike a close.
    Network(AdProvider::UnityAds).ClickAd();
    Frames(1);
    EXPECT_EQ(GlobalData::CurrentNativeScreen, NativeScreens::CLICKED_INTERSTITIAL_ADS);
    ASSERT_TRUE(networks->pAtAdvertiser());
    networks->ReturnFromAdvertiser();
    // The click is counted on the return, and that single one already uses up the day's allowance,
    // so the next request is refused.
    EXPECT_EQ(prefs->GetInt(AdPrefs::INTERSTITIAL_CLICK_TIME_COUNT_TODAY, 0), 1);
    EXPECT_EQ(manager->RequestInterstitial(), AdsRequestingState::DO_NOT_ALLOW) << "one click a day by default";
}

}  // namespace
}  // namespace Tolva::Glimmer
