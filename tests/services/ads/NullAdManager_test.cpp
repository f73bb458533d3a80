/*
 * Checks the ad manager used when there is no ad network: requests for videos and interstitials
 * are refused, and the task forms are complete when they return. Listeners are added before the
 * calls, so that a notice or report sent inside a call is counted too. Ten further frames then
 * give a late reward or banner the chance to show up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "contracts/SettingsSignals.h"
#include "platform/signals/SignalBus.h"
#include "platform/support/LoopFixture.h"
#include "services/ads/NullAdManager.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

class NoAdNetwork : public Testing::LoopFixture {
protected:
    SignalBus bus;
    NullAdManager ads{bus};
};

TEST_F(NoAdNetwork, RewardedVideosAreNeverAvailableAndTheTaskFormSaysSoAtOnce) {
    int notices = 0;
    bus.Subscribe<GUINotAvailableVideoPopupSignal_Showing>(std::function<void()>([&] { ++notices; }));
    int rewards = 0;
    ads.onWatchVideoReward().Add([&](bool) { ++rewards; });

    EXPECT_FALSE(ads.IsVideoLoaded());
    EXPECT_FALSE(ads.ShowRewardedVideo()) << "no video started";
    EXPECT_EQ(ads.RequestVideoRewarded(), AdsRequestingState::DO_NOT_ALLOW);
    Task<bool> watched = ads.AsyncShowRewardedVideo();
    ASSERT_TRUE(watched.pIsDone()) << "a caller would wait on an ad that cannot come";
    EXPECT_FALSE(watched.Result());
    // The count covers both show calls above: together they post one notice, not one each.
    EXPECT_EQ(notices, 1) << "the player is told no video is available";
    Frames(10);
    EXPECT_EQ(rewards, 0);
}

TEST_F(NoAdNetwork, InterstitialsAreRefusedNeverDueAndTheirTaskCompletesAtOnce) {
    std::vector<bool> loaded;
    ads.onInterstitialLoaded().Add([&](bool ok) { loaded.push_back(ok); });

    EXPECT_FALSE(ads.CanShowGameOverInterstitial());
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    EXPECT_EQ(ads.RequestInterstitial(), AdsRequestingState::DO_NOT_ALLOW);
    // The braces make a list holding a single false, so this also fixes the number of reports at
    // one.
    EXPECT_EQ(loaded, std::vector<bool>{false}) << "a refused request reports 'not loaded' to its listeners";
    for (InterstitialType type : {InterstitialType::PauseReplay, InterstitialType::Win, InterstitialType::Lose}) {
        Task<void> shown = ads.AsyncShowInterstitial(type);
        EXPECT_TRUE(shown.pIsDone()) << static_cast<int>(type);
    }
    ads.RequestBanner();
    Frames(10);
    EXPECT_FALSE(ads.IsBannerLoaded());
}

}  // namespace
}  // namespace Tolva::Glimmer
