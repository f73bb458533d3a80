// The ad manager's banner and its click policing, the regain of focus, and the day rollover of the
// daily click counters (on a fake wall clock).
#include <gtest/gtest.h>

#include "contracts/PopupSignals.h"
#include "services/ads/AdPrefsKeys.h"
#include "services/ads/support/AdTestSupport.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::FakeAdapter;
namespace Keys = AdPrefs;

// Helpers for the banner tests on top of the shared ad manager fixture. ShowBannerAtAdmob and
// ClickBannerAndReturn expect a started manager, so StartCalm comes first.
class AdManagerBannerTest : public Testing::AdManagerFixture {
protected:
    // Started, with the first interstitial and video loaded at Admob.
    void StartCalm() {
        // Answering the two loads keeps their waterfalls from running on while a banner test moves
        // the clock. The frames give the manager time to handle the answers.
        Start();
        Admob().AnswerInterstitial(true);
        Admob().AnswerVideo(true);
        Frames(2);
    }
    // Counts requests made to any network, filled or not, so a full pass over three failing
    // networks adds 3.
    int BannerRequests() const {
        int n = 0;
        for (FakeAdapter* a : created) n += a->bannerRequests;
        return n;
    }
    // A banner is up at Admob.
    void ShowBannerAtAdmob() {
        Admob().answerBanners = true;
        manager->RequestBanner();
        Frames(2);
        // A failed ASSERT leaves this helper but not the test that called it, so the test's own
        // expectations still run.
        ASSERT_TRUE(Admob().bannerShown);
    }
    // The player taps the banner and comes back to the game.
    void ClickBannerAndReturn() {
        // The order matters: the click marks the native screen, and the return of focus reads that
        // mark and adds to the stored daily count.
        manager->HandleBannerAdClicked();
        manager->OnGainedFocus();
    }
};

// Admob fails and Facebook fills, so Unity is not asked. The failed banner is hidden before the
// next network gets its turn, and waiting past the attempt interval shows that no second pass
// follows a success.
TEST_F(AdManagerBannerTest, ABannerPassAsksTheNetworksInOrderAndShowsTheFirstBanner) {
    // Both values are stored before the start because the position is read there; 0 gives the
    // adaptive banner at the top.
    prefs->SetInt(Keys::BANNER_ADS_TYPE, 0);
    prefs->SetInt(Keys::BANNER_ADS_POSITION, 0);
    StartCalm();
    manager->RequestBanner();
    EXPECT_TRUE(manager->pIsRequestingBanner());
    ASSERT_EQ(Admob().bannerRequests, 1);
    EXPECT_EQ(Admob().bannerTypes[0], BannerType::ADAPTIVE_BANNER);
    EXPECT_EQ(Admob().bannerPositions[0], BannerPosition::TOP) << "the position read at the start";
    Admob().AnswerBanner(false);
    Frames(1);
    EXPECT_EQ(Admob().bannerHides, 1) << "the failed network's banner is destroyed";
    ASSERT_EQ(Fan().bannerRequests, 1);
    Fan().AnswerBanner(true);
    Frames(1);
    EXPECT_EQ(Fan().bannerShows, 1);
    EXPECT_EQ(Unity().bannerRequests, 0);
    EXPECT_TRUE(manager->IsBannerLoaded());
    Seconds(AdManager::BANNER_ATTEMPT_INTERVAL_SECONDS + 1);
    EXPECT_EQ(BannerRequests(), 2) << "a loaded banner ends the cycle";
}

TEST_F(AdManagerBannerTest, ACycleMakesItsAttemptsAMinuteApartAndNoneWithoutInternet) {
    prefs->SetInt(Keys::BANNER_REQUEST_FAILED_TIME_LIMIT, 2);
    StartCalm();
    // A false answer is an immediate failure, so a pass gets through the three networks within a
    // few frames. The next test leaves this setting alone and gets no answer instead.
    for (FakeAdapter* a : created) a->answerBanners = false;
    manager->RequestBanner();
    Frames(5);
    EXPECT_EQ(BannerRequests(), 3) << "one pass: every network once";
    // The limit of 2 allows two passes of three requests. At 59 s there are still 3, at 61 s there
    // are 6, and another 120 s adds none.
    Seconds(59);
    EXPECT_EQ(BannerRequests(), 3);
    Seconds(2);
    EXPECT_EQ(BannerRequests(), 6) << "the second attempt";
    Seconds(120);
    EXPECT_EQ(BannerRequests(), 6) << "no more than the limit";

    reachability.Set(false);
    manager->RequestBanner();
    // Long enough for both attempts of the new cycle, the one at once and the one a minute later,
    // to come and go offline.
    Seconds(130);
    EXPECT_EQ(BannerRequests(), 6) << "offline attempts ask nobody";
}

TEST_F(AdManagerBannerTest, ANetworkThatNeverAnswersABannerDoesNotBlockLaterRequests) {
    StartCalm();
    manager->RequestBanner();
    // Half a second past the wait, Admob has been given up and Facebook asked. Two more waits
    // cover Facebook and Unity, after which the pass is over and a new request starts with Admob
    // again.
    Seconds(AdManager::BANNER_PASS_WAIT_SECONDS + 0.5);
    EXPECT_EQ(Fan().bannerRequests, 1);
    Seconds(2 * AdManager::BANNER_PASS_WAIT_SECONDS);
    EXPECT_FALSE(manager->pIsRequestingBanner());
    Admob().answerBanners = true;
    manager->RequestBanner();
    EXPECT_EQ(Admob().bannerRequests, 2);
}

TEST_F(AdManagerBannerTest, RequestBannerRefusesWithItsMessages) {
    StartCalm();
    struct Refusal {
        const char* name;
        std::function<void()> arrange;
        const char* message;
    };
    // A daily count equal to the limit, 3 of 3, already refuses. The "running" case arranges its
    // refusal by making a request of its own first.
    const std::vector<Refusal> refusals = {
        {"remote switch", [this] { prefs->SetInt(Keys::CAN_SHOW_BANNER, 0); }, "Did not allow to load banner!"},
        {"daily clicks",
         [this] {
             prefs->SetInt(Keys::BANNER_CLICK_TIME_LIMIT, 3);
             prefs->SetInt(Keys::BANNER_CLICK_TIME_COUNT_TODAY, 3);
         },
         "Got limit clicking banner! Can not continue showing banner!"},
        {"running", [this] { manager->RequestBanner(); }, "Canceled because system is requesting banner!"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // Each case starts without the previous one's preferences, and hiding banners ends a cycle
        // that may still be running.
        prefs->DeleteAll();
        manager->HideBanner();
        r.arrange();
        // Taken after the arrangement, because the "running" case sends a request there that must
        // not count against the refusal.
        const int before = BannerRequests();
        manager->RequestBanner();
        Frames(2);
        EXPECT_TRUE(log->Contains(r.message, LogLevel::Error));
        EXPECT_EQ(BannerRequests(), before);
    }
}

// Hiding ends the manager's request state at once, but the network still holds the load and
// answers later. That late success must neither stay loaded nor be shown.
TEST_F(AdManagerBannerTest, ABannerThatArrivesAfterTheGameHidBannersIsThrownAway) {
    StartCalm();
    manager->RequestBanner();
    manager->HideBanner();
    EXPECT_FALSE(manager->pIsRequestingBanner());
    Admob().AnswerBanner(true);
    Frames(2);
    EXPECT_FALSE(Admob().bannerLoaded) << "hidden and destroyed on arrival";
    EXPECT_EQ(Admob().bannerShows, 0);
}

// A click is counted in two steps: the manager's own counter rises at the click, while the stored
// daily count, the date and the daily maximum change when the focus returns. The date is written
// as day, month, year.
TEST_F(AdManagerBannerTest, ReturningAfterABannerClickCountsItAndAsksForABannerTenSecondsLater) {
    StartCalm();
    ShowBannerAtAdmob();
    manager->HandleBannerAdClicked();
    EXPECT_FALSE(Admob().bannerShown) << "a click hides every banner";
    EXPECT_EQ(GlobalData::CurrentNativeScreen, NativeScreens::CLICKED_BANNER_ADS);
    EXPECT_EQ(manager->pBannerClickedCount(), 1);
    manager->OnGainedFocus();
    EXPECT_EQ(Prefs(Keys::BANNER_CLICK_TIME_COUNT_TODAY), 1);
    EXPECT_EQ(prefs->GetString(Keys::LAST_CLICKED_ADS_DATE), "05/03/2026");
    EXPECT_EQ(Prefs(Keys::BANNER_MAX_CLICK_ONE_DAY), 1);
    EXPECT_EQ(analytics.Property("pr_max_banner_click_day"), "1");
    EXPECT_EQ(GlobalData::CurrentNativeScreen, NativeScreens::NORMAL);
    EXPECT_EQ(Admob().interstitialShows, 0) << "no interstitial after a banner click";
    const int before = BannerRequests();
    // 9.5 s and then 10.5 s lie on either side of the ten-second delay.
    Seconds(9.5);
    EXPECT_EQ(BannerRequests(), before);
    Seconds(1);
    EXPECT_EQ(BannerRequests(), before + 1);
}

// The first return schedules a banner after 10 s, which is asked for during the 40 s that follow.
// The second click comes 40 s after the first, inside the 60 s limit, so its banner waits 120 s.
TEST_F(AdManagerBannerTest, ASecondClickWithinAMinuteWaitsTwoMinutesForTheNextBanner) {
    StartCalm();
    ShowBannerAtAdmob();
    Seconds(5);
    ClickBannerAndReturn();
    Seconds(40);  // within 60 s of the first click
    ClickBannerAndReturn();
    EXPECT_EQ(Prefs(Keys::BANNER_CLICK_TIME_COUNT_TODAY), 2);
    // Read after the second return, so the banner requested for the first click is already
    // included.
    const int before = BannerRequests();
    Seconds(119);
    EXPECT_EQ(BannerRequests(), before) << "the suspicious follow-up waits 120 s";
    Seconds(2);
    EXPECT_EQ(BannerRequests(), before + 1);

    // A click a long while after the last one is a normal click again.
    Seconds(100);
    // The previous click is now 221 s old, beyond the 60 s limit, so the delay is back to ten
    // seconds.
    ClickBannerAndReturn();
    const int later = BannerRequests();
    Seconds(10.5);
    EXPECT_EQ(BannerRequests(), later + 1);
}

TEST_F(AdManagerBannerTest, TheTenthClickOfADayStopsBannersUntilTheNextLocalDay) {
    StartCalm();
    for (int i = 0; i < 9; ++i) {
        // Above the 60 s that make a click suspicious, and long enough for the banner request ten
        // seconds after each return to have gone out before the next click.
        Seconds(70);  // far enough apart to be normal clicks
        ClickBannerAndReturn();
    }
    ASSERT_FALSE(Logged("max_banner_click"));
    Seconds(70);
    // The ninth click's delayed request has been made by now, so anything beyond this number would
    // come from the tenth.
    const int before = BannerRequests();
    ClickBannerAndReturn();
    ASSERT_NE(Event("max_banner_click"), nullptr);
    EXPECT_EQ(Event("max_banner_click")->parameters, (AnalyticsParameters{{"number_click", int64_t{10}}}));
    Seconds(30);
    EXPECT_EQ(BannerRequests(), before) << "no banner is scheduled";
    manager->RequestBanner();
    EXPECT_TRUE(log->Contains("Got limit clicking banner! Can not continue showing banner!"));

    wallClock.SetUtcNow(DateTime{2026, 3, 6, 0, 0, 5});  // just after midnight
    // The rollover happens on the return of focus: it compares the stored date with the new local
    // day, clears both click counters and so lifts the limit for the request that follows.
    manager->OnGainedFocus();
    EXPECT_EQ(Prefs(Keys::BANNER_CLICK_TIME_COUNT_TODAY), 0) << "the counters start again on the new day";
    EXPECT_EQ(Prefs(Keys::INTERSTITIAL_CLICK_TIME_COUNT_TODAY), 0);
    manager->RequestBanner();
    EXPECT_EQ(BannerRequests(), before + 1);
}

// The clicks fall at 0, 3, 6, 9 and 12 s, a span of 12 s inside the window of 15. No return of
// focus is needed for this rule, unlike the daily count.
TEST_F(AdManagerBannerTest, FiveClicksWithinFifteenSecondsTripTheInvalidClickRuleOnce) {
    // With 0 stored here, a tripped rule also refuses later banner requests, which the end of the
    // test checks.
    prefs->SetInt(Keys::BANNER_CAN_SHOW_AFTER_INVALID_CASE, 0);
    StartCalm();
    for (int i = 0; i < 5; ++i) {
        manager->HandleBannerAdClicked();
        Seconds(3);
    }
    EXPECT_TRUE(manager->pViolatedBannerClickRule());
    ASSERT_NE(Event("banner_invalid_click"), nullptr);
    EXPECT_EQ(Event("banner_invalid_click")->parameters,
              (AnalyticsParameters{{"number_detect", "1"}, {"click_number", "5"}}));
    EXPECT_EQ(Prefs(Keys::BANNER_TOTAL_INVALID_CLICK_TIME), 1);
    EXPECT_EQ(analytics.Property("pr_invalid_number_detect"), "1");
    // The recorded times are emptied when the rule trips, so the same five clicks cannot trip it
    // again during the next 20 s.
    EXPECT_TRUE(manager->pClickedBannerTimes().empty());
    Seconds(20);
    int trips = 0;
    for (const auto& e : analytics.events) trips += e.name == "banner_invalid_click";
    EXPECT_EQ(trips, 1);

    manager->RequestBanner();
    EXPECT_TRUE(log->Contains("Violate banner click rule. And we don't allow continue showing banner!"));
    EXPECT_EQ(BannerRequests(), 0);
}

// The clicks fall at 0, 4, 8, 12 and 16 s. The first and last are 16 s apart, one second more than
// the window, so the first is dropped and four remain, one short of the rule.
TEST_F(AdManagerBannerTest, ClicksSpreadWiderThanTheWindowOrAConditionOfZeroDoNotTripTheRule) {
    StartCalm();
    for (int i = 0; i < 5; ++i) {
        manager->HandleBannerAdClicked();
        Seconds(4);  // the five span 16 s
    }
    EXPECT_FALSE(manager->pViolatedBannerClickRule());
    EXPECT_EQ(manager->pClickedBannerTimes().size(), 4u) << "the oldest fell out of the window";
    Seconds(20);
    manager->HandleBannerAdClicked();  // old clicks do not count with a new one
    Seconds(2);
    EXPECT_FALSE(manager->pViolatedBannerClickRule());
    EXPECT_EQ(manager->pClickedBannerTimes().size(), 1u);

    // A required number of 0 switches the rule off; otherwise any click would satisfy it. The
    // condition is stored before a new start so that the manager reads it, and even eight clicks
    // at one moment do not trip the rule.
    prefs->SetString(Keys::CONDITION_CHECKING_INVALID_CLICK, R"({"click_number":0,"time":15})");
    StartCalm();
    for (int i = 0; i < 8; ++i) manager->HandleBannerAdClicked();
    Seconds(3);
    EXPECT_FALSE(manager->pViolatedBannerClickRule());
    EXPECT_EQ(manager->pInvalidClickCondition().click_number, 0);
}

// A single click reaches the limit here: the return of focus stores 1 and logs the event, and
// requests are refused from then on. The task form is finished already when it is returned, with
// no overlay wait or loading wait.
TEST_F(AdManagerBannerTest, TheDailyInterstitialClickLimitStopsRequestsUntilTheNextDay) {
    StartCalm();
    manager->ShowInterstitial(InterstitialType::Win);
    manager->HandleInterstitialAdClicked();
    EXPECT_EQ(GlobalData::CurrentNativeScreen, NativeScreens::CLICKED_INTERSTITIAL_ADS);
    manager->OnGainedFocus();
    EXPECT_EQ(Prefs(Keys::INTERSTITIAL_CLICK_TIME_COUNT_TODAY), 1);
    ASSERT_NE(Event("max_interstitial_click"), nullptr);
    EXPECT_EQ(Event("max_interstitial_click")->parameters, (AnalyticsParameters{{"number_click", int64_t{1}}}));
    EXPECT_EQ(manager->RequestInterstitial(), AdsRequestingState::DO_NOT_ALLOW);
    EXPECT_TRUE(log->Contains("Do not allow to request interstitial because reach limit clicking!"));

    Task<void> shown = manager->AsyncShowInterstitial(InterstitialType::Lose);
    EXPECT_TRUE(shown.pIsDone()) << "refused at once: nothing to wait for";

    // The wall clock decides the day, so moving it alone is enough for the next return to clear
    // the counter and ask for an interstitial again.
    wallClock.Advance(SECONDS_PER_DAY);
    const int asked = Admob().interstitialRequests;
    manager->OnGainedFocus();
    EXPECT_EQ(Prefs(Keys::INTERSTITIAL_CLICK_TIME_COUNT_TODAY), 0);
    EXPECT_EQ(Admob().interstitialRequests, asked + 1) << "the return asks for the missing interstitial again";
}

TEST_F(AdManagerBannerTest, AtTheStartYesterdaysClickCountersAreResetAndTodaysKept) {
    struct Case {
        const char* stored;
        bool reset;
    };
    // The stored text must match today's date exactly. The same day without leading zeros, the
    // same day a year earlier and an empty text are all treated as another day.
    const std::vector<Case> cases = {{"04/03/2026", true}, {"05/03/2026", false}, {"", true}, {"5/3/2026", true},
                                     {"05/03/2025", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs->SetString(Keys::LAST_CLICKED_ADS_DATE, c.stored);
        prefs->SetInt(Keys::BANNER_CLICK_TIME_COUNT_TODAY, 4);
        prefs->SetInt(Keys::INTERSTITIAL_CLICK_TIME_COUNT_TODAY, 1);
        prefs->SetInt(Keys::BANNER_CLICK_COUNT_TODAY_FIREBASE_EVENT, 3);
        Start();
        EXPECT_EQ(Prefs(Keys::BANNER_CLICK_TIME_COUNT_TODAY), c.reset ? 0 : 4);
        EXPECT_EQ(Prefs(Keys::INTERSTITIAL_CLICK_TIME_COUNT_TODAY), c.reset ? 0 : 1);
        // The manager's click counter is restored from its own stored key, a different one from
        // the daily count: 3 here, not 4.
        EXPECT_EQ(manager->pBannerClickedCount(), c.reset ? 0 : 3);
        EXPECT_EQ(prefs->GetString(Keys::LAST_CLICKED_ADS_DATE), c.reset ? "05/03/2026" : c.stored);
    }
}

// 18:00 UTC plus seven hours is 01:00 on the 6th, so the click is dated the 6th. The return 70 s
// later falls on the same local day, and 23 hours more take the local clock past midnight to the
// 7th.
TEST_F(AdManagerBannerTest, ADayIsTheLocalDayFarFromUtc) {
    // 01:00 on 6 March in UTC+7 is still 5 March in UTC.
    wallClock.SetUtcOffsetMinutes(7 * 60);
    wallClock.SetUtcNow(DateTime{2026, 3, 5, 18, 0, 0});
    StartCalm();
    ClickBannerAndReturn();
    EXPECT_EQ(prefs->GetString(Keys::LAST_CLICKED_ADS_DATE), "06/03/2026");
    Seconds(70);
    manager->OnGainedFocus();
    EXPECT_EQ(Prefs(Keys::BANNER_CLICK_TIME_COUNT_TODAY), 1) << "the same day: the count stays";
    wallClock.Advance(23 * SECONDS_PER_HOUR);  // 00:00 local on 7 March
    manager->OnGainedFocus();
    EXPECT_EQ(Prefs(Keys::BANNER_CLICK_TIME_COUNT_TODAY), 0);
}

TEST_F(AdManagerBannerTest, RegainingTheFocusShowsTheReturnInterstitialOrPreloadsWhatIsMissing) {
    StartCalm();
    manager->OnGainedFocus();
    Seconds(AdManager::LOST_FOCUS_LOADING_SECONDS + 0.1);
    EXPECT_EQ(Admob().interstitialShows, 1) << "allowed: the return-to-app interstitial";
    EXPECT_EQ(Prefs(Keys::TOTAL_SHOWN_INTERSTITIAL_LOST_FOCUS), 1);
    manager->HandleInterstitialAdOpening();
    Frames(2);
    EXPECT_EQ(welcomeBacks, 1);
    // Hiding the welcome-back popup clears its flag, so it does not stand in the way of the
    // returns checked below.
    signals.Fire(GUIWelcomeBack_Hiding{});

    // Its own show marks the overlay: coming back from it shows nothing more.
    GlobalData::CurrentNativeScreen = NativeScreens::SHOWN_INTERSTITIAL_ADS;
    const int requests = Admob().interstitialRequests;
    // The mark left by the manager's own show is used up by this return: the screen goes back to
    // normal, and there is neither a show nor a request.
    manager->OnGainedFocus();
    Seconds(2);
    EXPECT_EQ(Admob().interstitialShows, 1);
    EXPECT_EQ(Admob().interstitialRequests, requests);
    EXPECT_EQ(GlobalData::CurrentNativeScreen, NativeScreens::NORMAL);

    // With a popup open nothing shows, but a missing interstitial and video are requested.
    Seconds(200);
    // The 200 s before this exceed the 180 s show interval, so the open popup is what holds the
    // interstitial back. Loading is still allowed, and one request goes out for each missing ad.
    signals.Fire(PopupLevel_Show{4});
    Admob().videoLoaded = false;  // the interstitial was shown: neither is loaded
    const int interstitialsAsked = Admob().interstitialRequests;
    const int videosAsked = Admob().videoRequests;
    manager->OnGainedFocus();
    Seconds(2);
    EXPECT_EQ(Admob().interstitialShows, 1);
    EXPECT_EQ(Admob().interstitialRequests, interstitialsAsked + 1);
    EXPECT_EQ(Admob().videoRequests, videosAsked + 1);
}

// The click mark stays in place and no click is counted, so an early return changes nothing.
// Losing the focus must also be possible before a network is ready.
TEST_F(AdManagerBannerTest, NothingHappensOnAReturnBeforeTheNetworksAreInitialised) {
    Start(false);
    GlobalData::CurrentNativeScreen = NativeScreens::CLICKED_BANNER_ADS;
    manager->OnGainedFocus();
    EXPECT_EQ(Prefs(Keys::BANNER_CLICK_TIME_COUNT_TODAY), 0);
    EXPECT_EQ(GlobalData::CurrentNativeScreen, NativeScreens::CLICKED_BANNER_ADS);
    manager->OnLostFocus();
}

TEST_F(AdManagerBannerTest, ADelayedBannerRequestWaitsItsRealSeconds) {
    StartCalm();
    // With the scale at zero, scaled time stands still; the request can go out at 50 s only if the
    // delay runs on real time. 49.9 s and 50.1 s lie on either side of it.
    time.SetTimeScale(0);  // a paused game does not hold it back
    manager->RequestBannerWithDelay(static_cast<float>(AdManager::DELAY_SHOWING_BANNER_ON_FIRST_TIME));
    Seconds(49.9);
    EXPECT_EQ(BannerRequests(), 0);
    Seconds(0.2);
    EXPECT_EQ(BannerRequests(), 1);
}

}  // namespace
}  // namespace Tolva::Glimmer
