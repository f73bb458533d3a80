// The ad manager's rewarded videos: both forms, the outcome of each way a video can end, the
// preloading, and the limits on a video that never opens or never ends.
#include <gtest/gtest.h>

#include "contracts/SettingsSignals.h"
#include "services/ads/support/AdTestSupport.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// Drives the ad manager through rewarded videos without a real network: a test starts a show,
// calls the manager's network handlers by hand, then steps frames or seconds and checks the
// outcome. Setup leaves one video loaded, so a test about a missing video first clears that flag.
// The handlers only report; the outcome is settled by a later frame step, so a check made before
// stepping sees the old state. The callback form and the task form run over the same table of
// endings, and the later tests cover late closes, empty networks and time limits.
class AdManagerVideoTest : public Testing::AdManagerFixture {
protected:
    void SetUp() override {
        AdManagerFixture::SetUp();
        signals.Subscribe<GUINotAvailableVideoPopupSignal_Showing>(std::function<void()>([this] { ++notAvailable; }));
        Start();
        // The answer takes effect only after a frame step, hence the frame before the check. A
        // failed assertion here keeps the test body from running, so no test starts without its
        // video.
        Admob().AnswerVideo(true);
        Frames(1);
        ASSERT_TRUE(manager->IsVideoLoaded());
    }
    // Counts the not-available popup signals, so a test can check for exactly one popup or for
    // none.
    int notAvailable = 0;
};

// How the network ends a shown video, and what the player gets.
struct Ending {
    const char* name;
    // Plays the network's whole sequence of handler calls on the manager, with no frame step in
    // between.
    std::function<void(IAdNetworkEvents&)> report;
    bool rewarded;
    WatchRewardedVideoState state;
    const char* event;  // logged by the task form; "" for none
};

// The endings differ in which handlers fire: opening, reward and close give Succeed, the same
// without the reward gives Skip, and a lone show failure gives ShownFailed.
std::vector<Ending> Endings() {
    return {
        {"watched to the end", [](IAdNetworkEvents& m) { m.HandleVideoAdOpening(); m.HandleVideoEarnedReward(); m.HandleVideoAdClosed(); },
         true, WatchRewardedVideoState::Succeed, ""},
        {"closed early", [](IAdNetworkEvents& m) { m.HandleVideoAdOpening(); m.HandleVideoAdClosed(); },
         false, WatchRewardedVideoState::Skip, "rewarded_video_skip"},
        {"failed to show", [](IAdNetworkEvents& m) { m.HandleVideoAdFailedToShow(); },
         false, WatchRewardedVideoState::ShownFailed, "rewarded_video_showing_failed"},
    };
}

TEST_F(AdManagerVideoTest, TheCallbackFormRewardsOnlyAVideoWatchedToItsReward) {
    for (const Ending& e : Endings()) {
        SCOPED_TRACE(e.name);
        Admob().AnswerVideo(true);  // the last preload
        Frames(1);
        std::vector<bool> results;
        // Declared before the handler is added because the handler captures it by reference and
        // reads it when it runs, by which time Add has returned and filled it in.
        AdCallback<bool>::HandlerId id = 0;
        // The handler removes itself because it refers to locals of this pass; left registered, it
        // would run in the next pass with dangling references.
        id = manager->onWatchVideoReward().Add([&, this](bool succeed) {
            results.push_back(succeed);
            manager->onWatchVideoReward().Remove(id);
        });
        ASSERT_TRUE(manager->ShowRewardedVideo());
        EXPECT_EQ(GlobalData::CurrentNativeScreen, NativeScreens::SHOWN_REWARDED_VIDEO_ADS);
        // Taken after the show has started, so the one extra request counted below comes from
        // settling the outcome.
        const int requestsBefore = Admob().videoRequests;
        e.report(*manager);
        EXPECT_TRUE(results.empty()) << "the outcome waits for the frame step";
        Frames(1);
        EXPECT_EQ(results, std::vector<bool>{e.rewarded});
        EXPECT_EQ(manager->pLastWatchRewardedVideoState(), e.state);
        EXPECT_EQ(Admob().videoRequests, requestsBefore + 1) << "the next video is requested";
        Frames(1);
        EXPECT_EQ(results.size(), 1u) << "called once";
    }
}

TEST_F(AdManagerVideoTest, TheTaskFormIsTrueOnlyForTheRewardAndLogsHowOthersEnded) {
    for (const Ending& e : Endings()) {
        SCOPED_TRACE(e.name);
        Admob().AnswerVideo(true);
        Frames(1);
        // Each pass starts with no events, so an event found below, or the lack of one, belongs to
        // this ending alone.
        analytics.events.clear();
        const int shows = Admob().videoShows;
        Task<bool> watched = manager->AsyncShowRewardedVideo();
        // The show is started inside the call itself, before any frame step.
        EXPECT_EQ(Admob().videoShows, shows + 1);
        Frames(2);
        EXPECT_FALSE(watched.pIsDone()) << "it waits for the video to end";
        e.report(*manager);
        Frames(2);
        ASSERT_TRUE(watched.pIsDone());
        EXPECT_EQ(watched.Result(), e.rewarded);
        EXPECT_TRUE(log->Contains(std::string("After showing rewarded video, result ") + ToText(e.state)));
        if (*e.event) {
            ASSERT_NE(Event(e.event), nullptr);
            EXPECT_EQ(Event(e.event)->parameters, std::nullopt) << "logged without parameters";
        } else {
            EXPECT_TRUE(analytics.events.empty());
        }
    }
    EXPECT_EQ(notAvailable, 0);
}

TEST_F(AdManagerVideoTest, AnEarlierVideosRewardIsNotTheRewardOfTheNextVideo) {
    manager->ShowRewardedVideo();
    manager->HandleVideoEarnedReward();
    manager->HandleVideoAdClosed();
    // With the preload refused, the next show falls to this network, and the Succeed state of the
    // first video is still in place when it starts. That is the state that could leak into the
    // second result.
    Fan().videoLoaded = true;  // another network holds a video, so the preload is refused
    Frames(1);
    ASSERT_EQ(manager->pLastWatchRewardedVideoState(), WatchRewardedVideoState::Succeed);
    // That video is closed early: no reward.
    Task<bool> watched = manager->AsyncShowRewardedVideo();
    EXPECT_EQ(Fan().videoShows, 1);
    manager->HandleVideoAdOpening();
    manager->HandleVideoAdClosed();
    Frames(2);
    ASSERT_TRUE(watched.pIsDone());
    EXPECT_FALSE(watched.Result());
}

// The table supplies only the expected reward here; the handlers are called by hand. The first
// pass earns the reward, the second opens and then fails to show, and the loop breaks there, so
// the third entry is not run.
TEST_F(AdManagerVideoTest, ACloseThatArrivesAfterTheOutcomeWasSettledDoesNotHoldTheTaskForm) {
    for (const Ending& e : Endings()) {
        SCOPED_TRACE(e.name);
        Admob().AnswerVideo(true);
        Frames(1);
        Task<bool> watched = manager->AsyncShowRewardedVideo();
        // The outcome before the close, settled by a frame step; the close comes after it.
        manager->HandleVideoAdOpening();
        if (e.rewarded)
            manager->HandleVideoEarnedReward();
        else
            manager->HandleVideoAdFailedToShow();
        // This frame settles the outcome while the close is still outstanding, so the task has to
        // finish although the close adds nothing new.
        Frames(1);
        manager->HandleVideoAdClosed();
        Frames(2);
        ASSERT_TRUE(watched.pIsDone());
        EXPECT_EQ(watched.Result(), e.rewarded);
        if (!e.rewarded) break;  // one of each is enough
    }
}

TEST_F(AdManagerVideoTest, AVideoThatFailedToShowStaysFailedWhenItsCloseFollows) {
    Task<bool> watched = manager->AsyncShowRewardedVideo();
    manager->HandleVideoAdFailedToShow();
    // Both reports arrive before a frame step. A close without a reward normally means Skip, so
    // this checks that it does not overwrite the failure.
    manager->HandleVideoAdClosed();  // as one network reports a show failure
    Frames(2);
    ASSERT_TRUE(watched.pIsDone());
    EXPECT_FALSE(watched.Result());
    EXPECT_EQ(manager->pLastWatchRewardedVideoState(), WatchRewardedVideoState::ShownFailed);
    EXPECT_TRUE(Logged("rewarded_video_showing_failed"));
}

TEST_F(AdManagerVideoTest, WithoutAVideoTheTaskFormRequestsAndWaitsUpToThreeSeconds) {
    Admob().videoLoaded = false;
    Task<bool> watched = manager->AsyncShowRewardedVideo();
    EXPECT_TRUE(log->Contains("==> Not available video, need to request!"));
    EXPECT_EQ(overlay, (std::vector<std::string>{"showing"}));
    // One second lies inside the three-second wait, so the task is still waiting when the video
    // arrives and goes on to show it.
    Seconds(1);
    Admob().AnswerVideo(true);  // arrives within the wait
    Frames(2);
    EXPECT_EQ(overlay, (std::vector<std::string>{"showing", "hiding"}));
    EXPECT_EQ(Admob().videoShows, 1);
    manager->HandleVideoAdOpening();
    manager->HandleVideoEarnedReward();
    manager->HandleVideoAdClosed();
    Frames(2);
    ASSERT_TRUE(watched.pIsDone());
    EXPECT_TRUE(watched.Result());
}

TEST_F(AdManagerVideoTest, NoVideoWithinThreeSecondsIsFalseAndTheNotAvailablePopup) {
    Admob().videoLoaded = false;
    Task<bool> watched = manager->AsyncShowRewardedVideo();
    // Stops 0.1 seconds short of the limit; the next step of 0.2 ends 0.1 seconds past it, so the
    // wait is pinned from both sides.
    Seconds(AdManager::LOADING_WAIT_SECONDS - 0.1);
    EXPECT_FALSE(watched.pIsDone());
    Seconds(0.2);
    ASSERT_TRUE(watched.pIsDone());
    EXPECT_FALSE(watched.Result());
    EXPECT_TRUE(log->Contains("After requesting Rewarded Video, still no ads to show!"));
    EXPECT_EQ(notAvailable, 1);
    EXPECT_EQ(overlay, (std::vector<std::string>{"showing", "hiding"}));
}

TEST_F(AdManagerVideoTest, WhenEveryNetworkHasFailedTheTaskFormDoesNotWaitOut) {
    Admob().videoLoaded = false;
    Task<bool> watched = manager->AsyncShowRewardedVideo();
    // The networks fail one after another, with a frame after each so the manager takes in one
    // failure before the next. Only five frames pass in all, and no seconds are stepped.
    Admob().AnswerVideo(false);
    Frames(1);
    Fan().AnswerVideo(false);
    Frames(1);
    Unity().AnswerVideo(false);
    Frames(3);
    ASSERT_TRUE(watched.pIsDone()) << "nothing can arrive any more";
    EXPECT_FALSE(watched.Result());
    EXPECT_EQ(notAvailable, 1);
}

TEST_F(AdManagerVideoTest, RequestVideoRewardedRefusesWithItsMessages) {
    EXPECT_EQ(manager->RequestVideoRewarded(), AdsRequestingState::DO_NOT_ALLOW);
    EXPECT_TRUE(log->Contains("Cancelled because already loaded rewarded video!"));
    Admob().videoLoaded = false;
    EXPECT_EQ(manager->RequestVideoRewarded(), AdsRequestingState::ALLOW);
    // No frame or answer comes between the two calls, so the request just allowed is still pending
    // and the second is turned away.
    EXPECT_EQ(manager->RequestVideoRewarded(), AdsRequestingState::IS_REQUESTING);
    EXPECT_TRUE(log->Contains("Cancelled because system is requesting rewarded video!"));
}

TEST_F(AdManagerVideoTest, AVideoThatNeverOpensCountsAsFailedToShowAfterItsLimit) {
    Task<bool> watched = manager->AsyncShowRewardedVideo();
    // No handler is called at all, so only the passing of time can end this show.
    Seconds(AdManager::VIDEO_OPEN_LIMIT_SECONDS - 0.1);
    EXPECT_FALSE(watched.pIsDone());
    Seconds(0.2);
    ASSERT_TRUE(watched.pIsDone());
    EXPECT_FALSE(watched.Result());
    EXPECT_EQ(manager->pLastWatchRewardedVideoState(), WatchRewardedVideoState::ShownFailed);
}

TEST_F(AdManagerVideoTest, AVideoThatOpenedButNeverEndsCountsAsSkippedAfterItsLimit) {
    Task<bool> watched = manager->AsyncShowRewardedVideo();
    manager->HandleVideoAdOpening();
    // Once opened, the video falls under the longer full-screen limit. The steps end one second
    // before it and one second after it, and the result is Skip, where a video that never opened
    // gives ShownFailed.
    Seconds(AdManager::FULL_SCREEN_AD_LIMIT_SECONDS - 1);
    EXPECT_FALSE(watched.pIsDone()) << "a long video is waited for";
    Seconds(2);
    ASSERT_TRUE(watched.pIsDone());
    EXPECT_FALSE(watched.Result());
    EXPECT_EQ(manager->pLastWatchRewardedVideoState(), WatchRewardedVideoState::Skip);
}

}  // namespace
}  // namespace Tolva::Glimmer
