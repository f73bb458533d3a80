// The ad manager's networks and interstitials: the priority list, the initialisation wait, the
// waterfalls, the request refusals, the task form's waits and the frequency rules.
#include <gtest/gtest.h>

#include <thread>

#include "contracts/Constants.h"
#include "contracts/PopupSignals.h"
#include "contracts/SettingsSignals.h"
#include "contracts/WatchedPopupSignals.h"
#include "services/ads/AdPrefsKeys.h"
#include "services/ads/support/AdTestSupport.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::FakeAdapter;
namespace Keys = AdPrefs;

// Helpers on top of the shared ad manager fixture. Both work on a manager that has been started,
// and ShowOne also needs an interstitial in hand, which LoadInterstitialFrom provides.
class AdManagerInterstitialTest : public Testing::AdManagerFixture {
protected:
    // The first interstitial and video requests of the start go to the first network; this
    // answers them so the manager holds an interstitial from `network`.
    void LoadInterstitialFrom(FakeAdapter& network) {
        // The network must be the one being asked at that moment. The assertion checks that its
        // fill ended the waterfall, since a running one would change what a later show or request
        // does.
        network.AnswerInterstitial(true);
        Frames(2);
        ASSERT_FALSE(manager->pIsRequestingInterstitial());
    }
    // Shows an interstitial for `type` through the task form and lets it open.
    void ShowOne(InterstitialType type) {
        // Reporting the opening straight after the show completes the task within frames. Without
        // it the task would wait out its limit for an opening, and the time counted from the show
        // would shift.
        Task<void> shown = manager->AsyncShowInterstitial(type);
        manager->HandleInterstitialAdOpening();
        Frames(2);
        ASSERT_TRUE(shown.pIsDone());
    }
};

struct PriorityCase {
    const char* stored;
    std::vector<AdProvider> priority;
};

// Two kinds of bad input are treated differently. An unknown name inside a readable list becomes
// Admob in its place, while text that cannot be read, or a value that is not a list, brings back
// the whole default order.
TEST_F(AdManagerInterstitialTest, ThePriorityListComesFromItsJsonWithUnknownNamesAsAdmob) {
    const std::vector<PriorityCase> cases = {
        {"", {AdProvider::Admob, AdProvider::FacebookAudienceNetwork, AdProvider::UnityAds}},
        {R"({"networks":["unity","admob"]})", {AdProvider::UnityAds, AdProvider::Admob}},
        {R"({"networks":["facebook","mopub"]})", {AdProvider::FacebookAudienceNetwork, AdProvider::Admob}},
        {R"({"networks":["Unity"]})", {AdProvider::Admob}},  // names match exactly
        {R"({"networks":"admob"})", {AdProvider::Admob, AdProvider::FacebookAudienceNetwork, AdProvider::UnityAds}},
        {"not json", {AdProvider::Admob, AdProvider::FacebookAudienceNetwork, AdProvider::UnityAds}},
    };
    for (const PriorityCase& c : cases) {
        SCOPED_TRACE(c.stored);
        // An empty string stands for a missing key: the key is deleted, which also removes the
        // value the previous case left behind.
        if (*c.stored)
            prefs->SetString(Keys::SAVED_NETWORK_PRIORITY, c.stored);
        else
            prefs->DeleteKey(Keys::SAVED_NETWORK_PRIORITY);
        // The networks are left uninitialised, so the case covers the creation of the adapters and
        // sends no ad requests.
        Start(false);
        EXPECT_EQ(manager->pPriority(), c.priority);
        ASSERT_EQ(created.size(), c.priority.size());
        for (size_t i = 0; i < created.size(); ++i) {
            EXPECT_EQ(created[i]->provider, c.priority[i]);
            EXPECT_EQ(created[i]->manager, manager.get()) << "each adapter is initialised with the manager";
        }
    }
    EXPECT_TRUE(log->Contains("Ad network priority:", LogLevel::Error)) << "unreadable text says so";
}

// The unknown name "mystery" counts as Admob, so the list has Admob twice. Three adapters are
// created, but one is kept per provider: the later one takes the place, and the earlier is
// disposed instead of staying alive unused.
TEST_F(AdManagerInterstitialTest, ARepeatedNameReplacesTheEarlierAdapterOfItsProvider) {
    prefs->SetString(Keys::SAVED_NETWORK_PRIORITY, R"({"networks":["admob","unity","mystery"]})");
    Start(false);
    ASSERT_EQ(created.size(), 3u);
    EXPECT_TRUE(created[0]->disposed) << "the first Admob adapter was replaced by the one for \"mystery\"";
    EXPECT_EQ(manager->pAdapter(AdProvider::Admob), created[2]);
    EXPECT_EQ(created[2]->unit.InterstitialId, "admob-interstitial-test") << "with its provider's unit ids";
}

// Admob gets nothing because a waterfall has one load open at a time, and Unity has not answered
// yet.
TEST_F(AdManagerInterstitialTest, UnityBeforeAdmobIsAskedFirst) {
    prefs->SetString(Keys::SAVED_NETWORK_PRIORITY, R"({"networks":["unity","admob"]})");
    Start();
    EXPECT_EQ(Unity().interstitialRequests, 1);
    EXPECT_EQ(Admob().interstitialRequests, 0);
}

// Requests made too early are refused, not queued. When Facebook is ready, the first frame notices
// it and the second completes the initialisation. The start's requests then pass over Admob, which
// is first in order but not ready.
TEST_F(AdManagerInterstitialTest, NothingIsRequestedUntilANetworkIsInitialisedAndThenOneFrameLater) {
    Start(false);
    Seconds(5);
    EXPECT_FALSE(manager->pIsInitialized());
    EXPECT_EQ(manager->RequestInterstitial(), AdsRequestingState::DO_NOT_ALLOW);
    EXPECT_TRUE(log->Contains("Do not allow to request interstitial. Ad Networks did not complete initialization!"));
    EXPECT_EQ(manager->RequestVideoRewarded(), AdsRequestingState::DO_NOT_ALLOW);
    for (FakeAdapter* a : created) EXPECT_EQ(a->interstitialRequests + a->videoRequests, 0);

    Fan().initialized = true;  // the second network is the first to finish
    Frames(1);
    EXPECT_FALSE(manager->pIsInitialized()) << "one more frame first";
    Frames(1);
    EXPECT_TRUE(manager->pIsInitialized());
    EXPECT_EQ(Admob().interstitialRequests, 0) << "not initialised: skipped";
    EXPECT_EQ(Fan().interstitialRequests, 1);
    EXPECT_EQ(Fan().videoRequests, 1);
}

// One second past the limit of 120 s the wait is over for good: a network that finishes afterwards
// does not initialise the manager. The banner cycle that was waiting ends as well, so Admob gets
// no banner request.
TEST_F(AdManagerInterstitialTest, TheInitialisationWaitGivesUpAfterItsLimitAndBannersStopWaitingForIt) {
    Start(false);
    manager->RequestBanner();  // its cycle waits for the initialisation
    Seconds(AdManager::INITIALIZATION_LIMIT_SECONDS + 1);
    EXPECT_FALSE(manager->pIsInitialized());
    EXPECT_TRUE(log->Contains("No ad network finished its initialization within 120 s", LogLevel::Error));
    Admob().initialized = true;  // too late for this run
    Seconds(2);
    EXPECT_FALSE(manager->pIsInitialized());
    EXPECT_EQ(Admob().bannerRequests, 0);
}

// A failure moves on to the next network a frame later, and a fill stops the chain. The video load
// has its own waterfall, which stayed open at Admob while the interstitial one ran to its end.
TEST_F(AdManagerInterstitialTest, AFailedNetworkFallsThroughToTheNextInPriorityOrder) {
    Start();
    EXPECT_TRUE(manager->pIsRequestingInterstitial());
    Admob().AnswerInterstitial(false);
    Frames(1);
    EXPECT_EQ(Fan().interstitialRequests, 1);
    EXPECT_TRUE(manager->pIsRequestingInterstitial());
    Fan().AnswerInterstitial(true);
    Frames(2);
    EXPECT_FALSE(manager->pIsRequestingInterstitial());
    EXPECT_EQ(Unity().interstitialRequests, 0) << "the waterfall stops at the first fill";
    EXPECT_TRUE(manager->IsInterstitialLoaded());
    EXPECT_TRUE(log->Contains("Available interstitial FacebookAudienceNetwork, should be shown!"));

    // The video waterfall works the same way.
    Admob().AnswerVideo(false);
    Frames(1);
    Fan().AnswerVideo(false);
    Frames(1);
    EXPECT_EQ(Unity().videoRequests, 1);
    Unity().AnswerVideo(true);
    Frames(1);
    EXPECT_TRUE(manager->IsVideoLoaded());
    EXPECT_FALSE(manager->pIsRequestingVideo());
}

TEST_F(AdManagerInterstitialTest, ANetworkThatNeverAnswersALoadIsLeftAfterItsLimit) {
    Start();
    // 29 s and then 31 s lie on either side of the 30 s limit for one load. Facebook is asked for
    // both kinds because neither Admob load was answered.
    Seconds(AdManager::AD_LOAD_LIMIT_SECONDS - 1);
    EXPECT_EQ(Fan().interstitialRequests, 0);
    Seconds(2);
    EXPECT_EQ(Fan().interstitialRequests, 1) << "Admob never answered: the next network is asked";
    EXPECT_EQ(Fan().videoRequests, 1);
    EXPECT_TRUE(log->Contains("Admob did not answer an interstitial load within 30 s"));
    // A waterfall where nobody answers ends, and a new request is allowed again.
    Seconds(2 * AdManager::AD_LOAD_LIMIT_SECONDS + 2);
    EXPECT_FALSE(manager->pIsRequestingInterstitial());
    // Facebook and Unity have had their 30 s each by now, so the waterfall has ended and no longer
    // blocks a request.
    EXPECT_EQ(manager->RequestInterstitial(), AdsRequestingState::ALLOW);
}

TEST_F(AdManagerInterstitialTest, RequestInterstitialRefusesWithItsMessagesAndTellsTheHandlerFalse) {
    struct Refusal {
        const char* name;
        std::function<void()> arrange;
        AdsRequestingState state;
        const char* message;
    };
    // A click count equal to the limit, 2 of 2, already refuses. The "running" case needs no
    // arrangement, since the start's own request is unanswered.
    const std::vector<Refusal> refusals = {
        {"remote switch", [this] { prefs->SetInt(Keys::CAN_SHOW_INTERSTITIAL, 0); },
         AdsRequestingState::DO_NOT_ALLOW, "Do not allow to request interstitial from Remote"},
        {"click limit",
         [this] {
             prefs->SetInt(Keys::INTERSTITIAL_CLICK_TIME_LIMIT, 2);
             prefs->SetInt(Keys::INTERSTITIAL_CLICK_TIME_COUNT_TODAY, 2);
         },
         AdsRequestingState::DO_NOT_ALLOW, "Do not allow to request interstitial because reach limit clicking!"},
        {"running", [] {}, AdsRequestingState::IS_REQUESTING,
         "Canceled because system is requesting interstitial!"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        prefs->DeleteAll();
        Start();  // its first request is still running at Admob
        // Arranged after the start: a switch or limit set earlier would refuse the first request
        // too, and the final count of one request at Admob would not hold.
        r.arrange();
        int falses = 0;
        manager->onInterstitialLoaded().Add([&falses](bool loaded) { falses += loaded ? 0 : 1; });
        EXPECT_EQ(manager->RequestInterstitial(), r.state);
        EXPECT_TRUE(log->Contains(r.message));
        // A refusal tells the handler false before RequestInterstitial returns. When a request is
        // running the handler hears nothing yet, because that request will bring the result.
        EXPECT_EQ(falses, r.state == AdsRequestingState::DO_NOT_ALLOW ? 1 : 0);
        EXPECT_EQ(Admob().interstitialRequests, 1);
    }
}

TEST_F(AdManagerInterstitialTest, AnInterstitialHandlerHearsTheResultOnTheMainThreadAndARequestClearsHandlers) {
    Start();
    std::vector<bool> heard;
    manager->onInterstitialLoaded().Add([&heard](bool loaded) { heard.push_back(loaded); });
    Admob().AnswerInterstitial(false);
    Frames(1);
    Fan().AnswerInterstitial(true);
    // A handler hears each network's answer, not just the end of the waterfall: Admob's failure,
    // then Facebook's fill. The second answer is there without a further frame.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    Frames(1);
    // A new request starts afresh: handlers of the last one are gone.
    Fan().interstitialLoaded = false;
    // The request drops the handler added above, so Admob's fill is not heard and the count stays
    // at 2.
    ASSERT_EQ(manager->RequestInterstitial(), AdsRequestingState::ALLOW);
    Admob().AnswerInterstitial(true);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(AdManagerInterstitialTest, AShowCountsItsTypeLogsItsEventAndRecordsTheTime) {
    prefs->SetInt(Constants::PREFS_LAST_LEVEL_ID, 12);
    Start();
    struct Show {
        InterstitialType type;
        std::string_view key;
        const char* event;
        std::optional<std::string> level;
    };
    // The expected level depends on the type: with 12 stored, a win logs 11, a replay or a loss
    // logs 12, and the other two log no level.
    const std::vector<Show> shows = {
        {InterstitialType::OpenApp, Keys::TOTAL_SHOWN_INTERSTITIAL_OPEN_APP, "ads_open", std::nullopt},
        {InterstitialType::LostFocus, Keys::TOTAL_SHOWN_INTERSTITIAL_LOST_FOCUS, "ads_lostfocus", std::nullopt},
        {InterstitialType::PauseReplay, Keys::TOTAL_SHOWN_INTERSTITIAL_PAUSE_REPLAY, "ads_replay_pause", "12"},
        {InterstitialType::Win, Keys::TOTAL_SHOWN_INTERSTITIAL_WIN, "ads_win", "11"},
        {InterstitialType::Lose, Keys::TOTAL_SHOWN_INTERSTITIAL_LOSE, "ads_lose", "12"},
    };
    // Starts the win total at 6, so its event must say 7: totals continue from the stored value
    // and do not restart with the manager.
    prefs->SetInt(Keys::TOTAL_SHOWN_INTERSTITIAL_WIN, 6);
    for (const Show& s : shows) {
        SCOPED_TRACE(s.event);
        // Set again for every type, because a show uses up the loaded ad and the next one would
        // find nothing.
        Admob().interstitialLoaded = true;
        const int before = prefs->GetInt(s.key, 0);
        manager->ShowInterstitial(s.type);
        EXPECT_EQ(prefs->GetInt(s.key, 0), before + 1);
        AnalyticsParameters expected{{"total_show", std::to_string(before + 1)}};
        if (s.level) expected.push_back({"level_name", *s.level});
        ASSERT_NE(Event(s.event), nullptr);
        EXPECT_EQ(Event(s.event)->parameters, expected);
        EXPECT_EQ(GlobalData::CurrentNativeScreen, NativeScreens::SHOWN_INTERSTITIAL_ADS);
    }
    EXPECT_EQ(Admob().interstitialShows, 5);
    EXPECT_EQ(manager->pShownInterstitialCount(), 5);
    // With nothing loaded nothing happens.
    manager->ShowInterstitial(InterstitialType::Win);
    EXPECT_EQ(manager->pShownInterstitialCount(), 5);
    EXPECT_TRUE(log->Contains("Not available interstitial!", LogLevel::Info));
}

// With an ad in hand the show happens inside the call, before any frame, and what remains is the
// wait for the opening. The overlay is told to hide even though it was not shown.
TEST_F(AdManagerInterstitialTest, TheTaskFormShowsALoadedInterstitialAndCompletesOnceItOpens) {
    Start();
    LoadInterstitialFrom(Admob());
    Task<void> shown = manager->AsyncShowInterstitial(InterstitialType::Win);
    EXPECT_EQ(Admob().interstitialShows, 1);
    EXPECT_FALSE(shown.pIsDone()) << "it waits for the opening";
    manager->HandleInterstitialAdOpening();
    Frames(1);
    EXPECT_TRUE(shown.pIsDone());
    EXPECT_EQ(overlay, (std::vector<std::string>{"hiding"})) << "no loading overlay for a loaded ad";
    EXPECT_EQ(welcomeBacks, 0);

    // Closing it preloads the next one and tells the close handlers.
    int closes = 0;
    manager->onClosedInterstitialAd().Add([&closes] { ++closes; });
    manager->HandleInterstitialAdClosed();
    Frames(1);
    EXPECT_EQ(closes, 1);
    // The start's request and the preload made at the close.
    EXPECT_EQ(Admob().interstitialRequests, 2);
}

// The task waits for the opening and the close starts a preload, so the two reports must be
// handled in the order they were made, even when both arrive while the main thread is already
// working through its queue.
TEST_F(AdManagerInterstitialTest, AnOpeningAndCloseReportedOnAnotherThreadReachTheHandlersInOrder) {
    Start();
    LoadInterstitialFrom(Admob());
    Task<void> shown = manager->AsyncShowInterstitial(InterstitialType::Win);
    int closes = 0;
    manager->onClosedInterstitialAd().Add([&closes] { ++closes; });
    // A network thread reports the opening and the close in a burst, while the main thread is in
    // the middle of a frame step (here: while it runs the work handed to it).
    auto burst = [this] {
        std::thread network([this] {
            manager->HandleInterstitialAdOpening();
            manager->HandleInterstitialAdClosed();
        });
        // Joining here means both reports are made before the burst returns. They must therefore
        // be handed over without waiting for the main thread, which is blocked in this join.
        network.join();
    };
    // Called from a second thread so that the burst is handed to the main thread and runs during
    // the frames below.
    std::thread([this, &burst] { manager->RunOnMainThread(burst); }).join();
    Frames(3);
    EXPECT_TRUE(shown.pIsDone()) << "the opening was noted before the close was handled";
    EXPECT_EQ(closes, 1);
}

TEST_F(AdManagerInterstitialTest, TheTaskFormCompletesAfterOneSecondWhenTheAdNeverOpens) {
    Start();
    LoadInterstitialFrom(Admob());
    Task<void> shown = manager->AsyncShowInterstitial(InterstitialType::Lose);
    // 0.9 s and then 1.1 s lie on either side of the one-second wait for an opening.
    Seconds(AdManager::OPENING_WAIT_SECONDS - 0.1);
    EXPECT_FALSE(shown.pIsDone());
    Seconds(0.2);
    EXPECT_TRUE(shown.pIsDone());
}

// Follows the task form from nothing loaded to an ad on screen. The overlay appears at once, stays
// up while the waterfall moves from Admob to Facebook, and is hidden when the ad has arrived.
TEST_F(AdManagerInterstitialTest, TheTaskFormRequestsWaitsUnderTheOverlayAndShowsWhatArrives) {
    Start();
    // All three networks fail first, so that no request is running and the task form has to start
    // one of its own.
    Admob().AnswerInterstitial(false);  // the start's request ends empty
    Frames(1);
    Fan().AnswerInterstitial(false);
    Frames(1);
    Unity().AnswerInterstitial(false);
    Frames(1);
    ASSERT_FALSE(manager->pIsRequestingInterstitial());

    Task<void> shown = manager->AsyncShowInterstitial(InterstitialType::PauseReplay);
    EXPECT_TRUE(log->Contains("==> Not available interstitial, need to request!"));
    EXPECT_TRUE(log->Contains("Requesting interstitial state: ALLOW"));
    EXPECT_EQ(overlay, (std::vector<std::string>{"showing"}));
    Admob().AnswerInterstitial(false);
    Frames(1);
    EXPECT_FALSE(shown.pIsDone()) << "the next network is still asked";
    Fan().AnswerInterstitial(true);
    Frames(2);
    EXPECT_EQ(Fan().interstitialShows, 1);
    EXPECT_EQ(overlay, (std::vector<std::string>{"showing", "hiding"}));
    manager->HandleInterstitialAdOpening();
    Frames(1);
    EXPECT_TRUE(shown.pIsDone());
}

// The start's request is still open, so the task joins it instead of starting another. Checked at
// 2.9 s and 3.1 s around the limit of 3, it then hides the overlay and finishes without counting a
// show.
TEST_F(AdManagerInterstitialTest, TheTaskFormGivesUpAfterThreeSecondsWithoutAnAd) {
    Start();
    Task<void> shown = manager->AsyncShowInterstitial(InterstitialType::Win);
    EXPECT_TRUE(log->Contains("Requesting interstitial state: IS_REQUESTING"));
    Seconds(AdManager::LOADING_WAIT_SECONDS - 0.1);
    EXPECT_FALSE(shown.pIsDone());
    Seconds(0.2);
    EXPECT_TRUE(shown.pIsDone());
    EXPECT_TRUE(log->Contains("After requesting interstitial, still no ads to show!"));
    EXPECT_EQ(overlay, (std::vector<std::string>{"showing", "hiding"}));
    EXPECT_EQ(manager->pShownInterstitialCount(), 0);
}

// The ad is loaded, yet this type holds it back for a second under the overlay, checked at 0.9 s
// and 1.1 s. Once the ad opens, the welcome-back popup is shown, which did not happen for the win
// type.
TEST_F(AdManagerInterstitialTest, TheReturnToAppInterstitialWaitsASecondUnderTheOverlayThenWelcomesBack) {
    Start();
    LoadInterstitialFrom(Admob());
    Task<void> shown = manager->AsyncShowInterstitial(InterstitialType::LostFocus);
    EXPECT_EQ(overlay, (std::vector<std::string>{"showing"}));
    Seconds(0.9);
    EXPECT_EQ(Admob().interstitialShows, 0);
    Seconds(0.2);
    EXPECT_EQ(Admob().interstitialShows, 1);
    manager->HandleInterstitialAdOpening();
    Frames(1);
    EXPECT_TRUE(shown.pIsDone());
    EXPECT_EQ(welcomeBacks, 1);
    EXPECT_TRUE(manager->pIsPopupShowing(AdPopup::WelcomeBack));
}

// Destroying a waiting task has to clean up as finishing it would: the overlay is hidden, and the
// load handler is detached so that the later answer does not reach what the task held.
TEST_F(AdManagerInterstitialTest, TheOverlayIsHiddenWhenTheWaitingCallerGoesAway) {
    Start();
    {
        Task<void> shown = manager->AsyncShowInterstitial(InterstitialType::Win);
        Frames(2);
        EXPECT_EQ(overlay, (std::vector<std::string>{"showing"}));
    }  // the caller's scene ended: the task is destroyed while it waits
    EXPECT_EQ(overlay, (std::vector<std::string>{"showing", "hiding"}));
    Admob().AnswerInterstitial(true);  // a late answer finds no dangling handler
    Frames(2);
}

TEST_F(AdManagerInterstitialTest, GameOverInterstitialsKeepTheShowIntervalOf180Seconds) {
    // A third run keeps the first-run rule out of the way, so the refusals below come from the
    // interval.
    prefs->SetInt(Constants::PREFS_OPENED_GAME_COUNT, 3);
    Start();
    manager->ApplyRemoteData();
    EXPECT_TRUE(manager->CanShowGameOverInterstitial()) << "nothing shown yet";
    LoadInterstitialFrom(Admob());
    ShowOne(InterstitialType::Win);
    Seconds(100);
    EXPECT_FALSE(manager->CanShowGameOverInterstitial());
    EXPECT_TRUE(log->Contains("Don't allow showing Game Over interstitial because time from last shown is invalid. Time 100"));
    EXPECT_FALSE(manager->CanShowLostFocus()) << "the return-to-app interstitial keeps the same interval";
    EXPECT_TRUE(log->Contains("Don't allow showing Lost Focus interstitial because time from last shown is invalid."));
    // The waits add up to 179 s, and two more make 181. The frames run inside ShowOne also count,
    // and the limit itself still refuses.
    Seconds(79);
    EXPECT_FALSE(manager->CanShowGameOverInterstitial()) << "180 s is still within the interval";
    Seconds(2);
    EXPECT_TRUE(manager->CanShowGameOverInterstitial());
    EXPECT_TRUE(manager->CanShowLostFocus());

    // The remote condition changes the interval.
    prefs->SetString(Keys::GAME_OVER_INTERSTITIAL_CONDITION, R"({"id":4,"showInterval":300})");
    // About 181 s have passed, enough for 180 but not for 300, so the same moment is refused again
    // once the new condition is applied.
    manager->ApplyRemoteData();
    EXPECT_EQ(manager->pGameOverCondition().id, 4);
    EXPECT_EQ(manager->pGameOverCondition().firstOpen_startGameCount, 5) << "absent fields keep their defaults";
    EXPECT_FALSE(manager->CanShowGameOverInterstitial());
}

TEST_F(AdManagerInterstitialTest, OnTheFirstRunGameOverInterstitialsStartFromTheFifthLevelStarted) {
    struct Case {
        int openedGames;
        int levelsStarted;
        bool allowed;
    };
    // On run 1 the fifth started level is the turning point: 4 refuses, 5 allows. A stored run
    // count of 0 is treated like the first run, and from run 2 the number of levels does not
    // matter.
    const std::vector<Case> cases = {{1, 0, false}, {1, 4, false}, {1, 5, true}, {1, 9, true}, {2, 0, true}, {0, 4, false}};
    Start();
    manager->ApplyRemoteData();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.openedGames << " runs, " << c.levelsStarted << " levels");
        // The run count and the started levels are read at each question, so one started manager
        // serves all the cases.
        prefs->SetInt(Constants::PREFS_OPENED_GAME_COUNT, c.openedGames);
        GlobalData::StartMatchCount = c.levelsStarted;
        EXPECT_EQ(manager->CanShowGameOverInterstitial(), c.allowed);
    }
    EXPECT_TRUE(log->Contains("Don't allow showing Game Over interstitial because didn't play enough game on the first time!"));
    prefs->SetString(Keys::GAME_OVER_INTERSTITIAL_CONDITION, R"({"firstOpen_startGameCount":2})");
    manager->ApplyRemoteData();
    // The last case left 0 here. With the threshold lowered to 2, a first run with two started
    // levels is allowed.
    prefs->SetInt(Constants::PREFS_OPENED_GAME_COUNT, 1);
    GlobalData::StartMatchCount = 2;
    EXPECT_TRUE(manager->CanShowGameOverInterstitial());
}

TEST_F(AdManagerInterstitialTest, TheReturnToAppInterstitialIsKeptAwayByScreensSwitchesPopupsAndNoInternet) {
    Start();
    // Shows that nothing stands in the way at first. Every obstacle below is undone before the
    // next is tried, so each refusal has a single cause.
    EXPECT_TRUE(manager->CanShowLostFocus());
    for (GameScreens screen : {GameScreens::Win, GameScreens::Lose, GameScreens::Transition}) {
        GlobalData::CurrentGameScreen = screen;
        EXPECT_FALSE(manager->CanShowLostFocus()) << ToText(screen);
    }
    GlobalData::CurrentGameScreen = GameScreens::Playing;
    EXPECT_TRUE(manager->CanShowLostFocus());
    prefs->SetInt(Keys::CAN_SHOW_LOST_FOCUS_ADS, 0);
    EXPECT_FALSE(manager->CanShowLostFocus());
    prefs->SetInt(Keys::CAN_SHOW_LOST_FOCUS_ADS, 1);
    reachability.Set(false);
    EXPECT_FALSE(manager->CanShowLostFocus());
    reachability.Set(true);

    // Each popup's flag follows its showing and hiding records.
    auto check = [this](AdPopup popup, auto show, auto hide) {
        // Both halves matter: the showing must set this popup's flag and refuse the interstitial,
        // and the hiding must clear it again, or the popups checked after it would be refused for
        // the wrong reason.
        signals.Fire(show);
        EXPECT_TRUE(manager->pIsPopupShowing(popup));
        EXPECT_FALSE(manager->CanShowLostFocus());
        signals.Fire(hide);
        EXPECT_FALSE(manager->pIsPopupShowing(popup));
        EXPECT_TRUE(manager->CanShowLostFocus());
    };
    check(AdPopup::Level, PopupLevel_Show{3}, PopupLevel_Hide{});
    check(AdPopup::OutOfMoves, GUIPopupOutOfMoves_Show{}, GUIPopupOutOfMoves_Hide{});
    check(AdPopup::BuyBooster, GUIBuyBoosterPopup_Showing{}, GUIBuyBoosterPopup_Hiding{});
    check(AdPopup::WelcomeBack, GUIWelcomeBack_Showing{}, GUIWelcomeBack_Hiding{});
    check(AdPopup::TutorialMessage, GUITutorialMessage_OnShowing{}, GUITutorialMessage_OnHided{});
    check(AdPopup::NoInternet, GUINoInternetPopup_Showing{}, GUINoInternetPopup_Hiding{});
    check(AdPopup::NewObstacle, GUINewObstaclePopup_Showing{}, GUINewObstaclePopup_Hiding{});
    check(AdPopup::FreeRandomBooster, GUIFreeRandomBoosterPopup_Showing{}, GUIFreeRandomBoosterPopup_Hiding{});
    check(AdPopup::InGameRewards, InGameRewards_Showing{}, InGameRewards_Hiding{});
    check(AdPopup::NotAvailableVideo, GUINotAvailableVideoPopupSignal_Showing{}, GUINotAvailableVideoPopupSignal_Hiding{});
    check(AdPopup::LuckyWheel, GUILuckyWheelPopup_Showing{true}, GUILuckyWheelPopup_Hiding{});
    check(AdPopup::PiggyBank, GUIPiggyBankPopup_Showing{}, GUIPiggyBankPopup_Hiding{});
}

// Disposed in the middle of a show, with a load open at Admob and the caller's task still waiting.
// Subscriptions and background work have to go at once, and the load handler must not be reached
// by the late answer.
TEST_F(AdManagerInterstitialTest, AtTheEndTheManagerLeavesTheSignalsAndItsTasks) {
    Start();
    Task<void> shown = manager->AsyncShowInterstitial(InterstitialType::Win);
    manager->Dispose();
    EXPECT_EQ(signals.SubscriberCount<PopupLevel_Show>(), 0u);
    EXPECT_EQ(signals.SubscriberCount<GUIWelcomeBack_Hiding>(), 0u);
    const size_t detached = scheduler.pDetachedTasks();
    EXPECT_EQ(detached, 0u) << "the waterfalls went with the manager's lifetime";
    Admob().AnswerInterstitial(true);  // a late report after the end changes nothing
    Frames(2);
}

}  // namespace
}  // namespace Tolva::Glimmer
