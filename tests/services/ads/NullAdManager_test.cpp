#include <gtest/gtest.h>

#include <functional>
#include <string>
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
    EXPECT_EQ(loaded, std::vector<bool>{false}) << "a refused request reports 'not loaded' to its listeners";
    for (InterstitialType type : {InterstitialType::PauseReplay, InterstitialType::Win, InterstitialType::Lose}) {
        Task<void> shown = ads.AsyncShowInterstitial(type);
        EXPECT_TRUE(shown.pIsDone()) << static_cast<int>(type);
    }
    ads.RequestBanner();
    Frames(10);
    EXPECT_FALSE(ads.IsBannerLoaded());
}

TEST(AdCallback, HandlersThatDetachThemselvesOrAttachOthersWhileCalledAreSafe) {
    AdCallback<bool> callback;
    std::vector<std::string> calls;
    AdCallback<bool>::HandlerId once = 0, second = 0;
    once = callback.Add([&](bool ok) {
        calls.push_back(ok ? "once true" : "once false");
        callback.Remove(once);
        callback.Add([&](bool) { calls.push_back("late"); });
    });
    second = callback.Add([&](bool) {
        calls.push_back("second");
        callback.Remove(second);
    });
    callback.Add([&](bool) { calls.push_back("third"); });

    callback.Invoke(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"once true", "second", "third"}))
        << "a handler attached during a call waits for the next one";
    calls.clear();
    callback.Invoke(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "late"}));
}

TEST(AdCallback, AHandlerDetachedByAnEarlierOneInTheSameCallIsNotCalled) {
    AdCallback<> callback;
    int later = 0;
    AdCallback<>::HandlerId second = 0;
    callback.Add([&] { callback.Remove(second); });
    second = callback.Add([&] { ++later; });
    callback.Invoke();
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(!callback.pIsEmpty());
    callback.Clear();
    EXPECT_TRUE(callback.pIsEmpty());
}

}  // namespace
}  // namespace Tolva::Glimmer
