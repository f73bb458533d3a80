// The network that calls back on its own worker thread, driven through hundreds of loads, shows,
// skips, closes without a close and clicks while the main thread steps frames: every report
// crosses to the main thread through the ad manager, and every wait of the task forms ends. Run
// under AddressSanitizer (the asan preset) and ThreadSanitizer (the tsan preset).
#include <gtest/gtest.h>

#include "services/ads/AdPrefsKeys.h"
#include "services/ads/support/AdTestSupport.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

class AdWorkerThreadTest : public Testing::SimulatedAdStack {};

TEST_F(AdWorkerThreadTest, HundredsOfLoadsOnTheWorkerThreadNetworkReachTheManagerThroughTheMainThread) {
    SimulatedAdNetworksSettings s = SimulatedAdNetworksSettings::Defaults();
    ASSERT_EQ(s.fan.thread, SimulatedCallbackThread::Worker);
    s.fan.fill = 0.75;
    s.fan.latency = 0.05;
    s.fan.showFail = 0.1;
    s.fan.interstitialSeconds = 0.2;
    s.fan.videoSeconds = 0.3;
    s.fan.autoClose = 0.05;
    s.fan.rewardConfirm = 0.7;
    s.fan.activityDestroyed = 0.2;
    s.fan.leaveOnClick = false;
    prefs->SetInt(AdPrefs::BANNER_CLICK_TIME_LIMIT, 1000);
    Start(s, R"({"networks":["facebook"]})");
    SimulatedAdNetwork& fan = networks->pNetwork(AdProvider::FacebookAudienceNetwork);

    int videos = 0, rewards = 0, bannerClicks = 0;
    for (int round = 0; fan.pLoadsAnswered() < 400; ++round) {
        ASSERT_LT(round, 2000) << "loads stopped coming";
        SCOPED_TRACE(testing::Message() << "round " << round);
        if (round % 2 == 1) {
            Task<bool> watched = manager->AsyncShowRewardedVideo();
            if (round % 6 == 1 && fan.pIsShowing()) fan.PressSkip();
            std::optional<bool> result = Finish(watched, 30);
            ASSERT_TRUE(result) << "the video's task form ended";
            ++videos;
            rewards += *result ? 1 : 0;
        } else {
            Task<void> shown = manager->AsyncShowInterstitial(InterstitialType::PauseReplay);
            ASSERT_TRUE(StepUntil([&shown] { return shown.pIsDone(); }, 10));
            ASSERT_TRUE(StepUntil([&fan] { return !fan.pIsShowing(); }, 5)) << "it closed by itself";
        }
        if (round % 10 == 0) {
            manager->RequestBanner();
            if (StepUntil([&fan] { return fan.pBannerShown(); }, 3)) {
                fan.ClickBanner();
                ++bannerClicks;
                StepUntil([this] { return GlobalData::CurrentNativeScreen == NativeScreens::CLICKED_BANNER_ADS; }, 2);
                manager->OnGainedFocus();
            }
        }
    }
    Frames(10);
    EXPECT_TRUE(networks->WaitForWorkers(5));
    EXPECT_GE(fan.pLoadsAnswered(), 400);
    EXPECT_GT(videos, 50);
    EXPECT_GT(manager->pShownInterstitialCount(), 50);
    EXPECT_GT(rewards, 0);
    EXPECT_LT(rewards, videos) << "skips, show failures and unconfirmed rewards give nothing";
    EXPECT_GT(bannerClicks, 5);
    EXPECT_EQ(manager->pBannerClickedCount(), bannerClicks) << "every click crossed to the main thread once";
}

}  // namespace
}  // namespace Tolva::Glimmer
