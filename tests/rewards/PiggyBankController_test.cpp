// The piggy bank's rules on the preferences store with a fake wall clock and frames stepped by
// hand: the capacity before and after the first break, the coins and their cap, the videos, the
// break that credits and empties in one batch, the 5-day countdown, an expiry that does not read,
// and a clock set back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contracts/RewardSignals.h"
#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/time/DateText.h"
#include "rewards/PiggyBankController.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Piggy = PiggyBankController;

// Drives the piggy bank through stored values, a wall clock moved by hand and frames ticked one by
// one. The bank's state lives in the preferences, so whatever a test writes before Start sets its
// case, and a second Start acts as a restart. Two times are kept apart: the wall clock decides how
// long is left, and frame time decides when the countdown takes a step. Run moves only frame time
// and clock.Advance only the wall clock, so most countdown tests need both. Signals from the bank
// are collected in rewards and times.
constexpr DateTime START{2026, 1, 1, 12, 0, 0};

class PiggyBank : public ::testing::Test {
protected:
    PiggyBank() {
        Log::AddSink(log);
        // Plays the receiver of a reward: it adds the coins to the stored balance, so a test can
        // see that a break was really paid out.
        subscriptions.push_back(signals.Subscribe<GUIRewarding_Showing>([this](const GUIRewarding_Showing& r) {
            rewards.push_back(r);
            prefs->SetInt("prefs_coins", prefs->GetInt("prefs_coins", 0) + r.coinAmount);
        }));
        subscriptions.push_back(signals.Subscribe<GUIPiggyBankRemainingTime_Changed>(
            [this](const GUIPiggyBankRemainingTime_Changed& c) { times.push_back(c); }));
    }
    ~PiggyBank() override { Log::RemoveSink(log); }

    // Replaces the bank of an earlier Start, so a reference returned before is dead afterwards.
    // The new bank is initialized only once the old one is gone.
    Piggy& Start() {
        bank = std::make_unique<Piggy>(signals, *prefs, clock, time);
        bank->Initialize();
        return *bank;
    }
    // A full bank after the first break, its expiry `expiry` (nothing stored when empty).
    Piggy& StartFull(const std::string& expiry) {
        // With the tutorial marked as shown the capacity is MAX_COINS, so the coins stored next
        // make the bank exactly full.
        prefs->SetInt(Piggy::PREFS_SHOWN_TUTORIAL, 1);
        prefs->SetInt(Piggy::PREFS_COLLECTED_COIN, Piggy::MAX_COINS);
        if (!expiry.empty()) prefs->SetString(Piggy::PREFS_EXPIRED_TIME, expiry);
        return Start();
    }
    // Frames of `seconds` real time each, ticking the bank as the project scope does.
    void Run(double seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            now += seconds;
            // The frame time has to advance before Tick, or the bank would still see the previous
            // frame.
            time.BeginFrame(seconds, now);
            bank->Tick();
        }
    }
    // Reads the store, not the controller, so a loss or a gain must really have been written.
    int Collected() const { return prefs->GetInt(Piggy::PREFS_COLLECTED_COIN, 0); }

    // The store, bus, clock and frame time come before bank, which is built on them; members end
    // in reverse order, so they outlive it.
    std::unique_ptr<SqlitePreferences> prefs = SqlitePreferences::OpenInMemory();
    SignalBus signals;
    FakeWallClock clock{START};
    FrameTime time;
    double now = 0;
    std::shared_ptr<CaptureLogSink> log = std::make_shared<CaptureLogSink>();
    std::unique_ptr<Piggy> bank;
    std::vector<GUIRewarding_Showing> rewards;
    std::vector<GUIPiggyBankRemainingTime_Changed> times;
    // Declared last and therefore destroyed first, while the bus and the lists the handlers write
    // to still exist.
    std::vector<Subscription> subscriptions;
};

TEST_F(PiggyBank, TheFirstWinWithTwoStarsFillsABankOfThirtyWhichBreaksFreeForThirty) {
    Piggy& b = Start();
    EXPECT_EQ(b.GetMaxCoins(), 45) << "before any drop";
    // Two stars at 15 coins each bring the capacity from 45 down to 30, so the second coin of 15
    // fills the bank.
    b.SetTutorialMaxCoin(2 * Piggy::COINS_PER_STAR);
    b.CollectCoin(15);
    EXPECT_FALSE(b.IsFullCoins());
    EXPECT_FALSE(b.pJustGotFullCoins);
    b.CollectCoin(15);
    EXPECT_TRUE(b.IsFullCoins());
    EXPECT_TRUE(b.pJustGotFullCoins);
    EXPECT_EQ(b.GetMaxCoins(), 30);
    // Filling the bank writes the expiry, five days after START, with the day before the month.
    EXPECT_EQ(prefs->GetString(Piggy::PREFS_EXPIRED_TIME), "06/01/2026 12:00:00");
    EXPECT_EQ(b.GetRemainingTime(), "5d 0:0:0");

    b.Break();
    b.ConfirmShownTutorial();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].coinAmount, 30);
    EXPECT_TRUE(rewards[0].boosterRewards.empty());
    EXPECT_EQ(prefs->GetInt("prefs_coins"), 30);
    ASSERT_FALSE(times.empty());
    // The break also ends the countdown, announced with an empty text.
    EXPECT_TRUE(times.back().isEnded);
    EXPECT_EQ(times.back().remainingTimeFormat, "");
    EXPECT_EQ(b.GetCollectedCoins(), 0);
    EXPECT_EQ(b.GetMaxCoins(), 800) << "the first break ends the tutorial for good";
    EXPECT_EQ(b.GetRemainingTime(), "");
}

TEST_F(PiggyBank, ThreeCoinsIntoABankOf790FillItWithTheFirstAndAddNothingMore) {
    prefs->SetInt(Piggy::PREFS_SHOWN_TUTORIAL, 1);
    prefs->SetInt(Piggy::PREFS_COLLECTED_COIN, 790);
    Piggy& b = Start();
    // 790 + 15 would be 805; the cap keeps 800, and reaching it raises pJustGotFullCoins.
    b.CollectCoin(15);
    EXPECT_EQ(b.GetCollectedCoins(), 800);
    EXPECT_TRUE(b.pJustGotFullCoins);
    const std::string expiry = prefs->GetString(Piggy::PREFS_EXPIRED_TIME);
    // A minute passes so that an expiry written again by the next coins would show up as 12:01:00.
    clock.Advance(60);
    b.CollectCoin(15);
    b.CollectCoin(15);
    EXPECT_EQ(b.GetCollectedCoins(), 800);
    EXPECT_TRUE(b.pJustGotFullCoins) << "a coin into a full bank changes nothing";
    EXPECT_EQ(prefs->GetString(Piggy::PREFS_EXPIRED_TIME), expiry) << "nor its expiry";
}

TEST_F(PiggyBank, TheTwentiethVideoBreaksTheBankForEightHundred) {
    Piggy& b = StartFull("06/01/2026 12:00:00");
    EXPECT_EQ(b.GetNumberVideosNeedToWatch(), 20);
    EXPECT_TRUE(b.CanUseRewardedVideo());
    for (int i = 0; i < 19; ++i) b.ConfirmWatchedVideo();
    EXPECT_EQ(b.GetWatchedVideoCount(), 19);
    b.ConfirmWatchedVideo();
    b.ConfirmWatchedVideo();
    EXPECT_EQ(b.GetWatchedVideoCount(), 20) << "never above the videos needed";
    b.Break();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].coinAmount, 800);
    EXPECT_EQ(b.GetWatchedVideoCount(), 0);
    EXPECT_EQ(b.GetCollectedCoins(), 0);
    EXPECT_FALSE(b.pCountingDown());
}

TEST_F(PiggyBank, AFullBankCountsDownOnceASecondAndEmptiesAfterFiveDays) {
    Piggy& b = StartFull("06/01/2026 12:00:00");
    EXPECT_TRUE(b.pCountingDown());
    // Half a second is not enough for a step; the next half completes the second, and by then the
    // wall clock has moved on by 1 s.
    Run(0.5);
    EXPECT_TRUE(times.empty()) << "the first step comes a second after the start";
    clock.Advance(1);
    Run(0.5);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_FALSE(times[0].isEnded);
    EXPECT_EQ(times[0].remainingTimeFormat, "4d 23:59:59");
    clock.Advance(4 * 86400 + 23 * 3600 + 54 * 60 + 50);  // 5 min 9 s left
    Run(1.0);
    // 4d 23:59:59 less 4d 23:54:50 leaves 5 min 9 s; the numbers are written without leading
    // zeros.
    EXPECT_EQ(times.back().remainingTimeFormat, "0d 0:5:9");
    EXPECT_EQ(Collected(), 800);
    // 309 s is exactly the 5 min 9 s left, so a remaining time of zero already counts as expired.
    clock.Advance(309);
    Run(1.0);
    EXPECT_TRUE(times.back().isEnded);
    EXPECT_EQ(times.back().remainingTimeFormat, "");
    EXPECT_EQ(Collected(), 0) << "the coins are lost";
    EXPECT_TRUE(rewards.empty()) << "and not handed out";
    EXPECT_FALSE(b.pCountingDown());
    const size_t count = times.size();
    Run(1.0, 5);
    EXPECT_EQ(times.size(), count) << "an empty bank does not count";
    EXPECT_EQ(b.GetRemainingTime(), "");
}

TEST_F(PiggyBank, ARestartResumesTheCountdownOfAFullBank) {
    {
        Piggy& b = StartFull("");
        (void)b;
    }
    // The expiry stored by the run before, a day gone since.
    prefs->SetString(Piggy::PREFS_EXPIRED_TIME, "06/01/2026 12:00:00");
    // One of the five days has passed between the runs, so the restart must show four and must not
    // begin again at five.
    clock.Advance(86400);
    Piggy& b = Start();
    EXPECT_TRUE(b.pCountingDown());
    EXPECT_EQ(b.GetRemainingTime(), "4d 0:0:0");
    clock.Advance(4 * 86400);
    Run(1.0);
    EXPECT_EQ(Collected(), 0);
}

TEST_F(PiggyBank, AnExpiryThatDoesNotReadStartsTheFiveDaysAgainAndKeepsTheCoins) {
    // In turn: nothing stored, no date at all, a day February does not have, year first, and no
    // seconds.
    for (const char* stored : {"", "garbage", "31/02/2026 12:00:00", "2026-01-06 12:00:00", "06/01/2026 12:00"}) {
        log->Clear();
        times.clear();
        // StartFull leaves the expiry alone when given an empty text, so the one from the previous
        // round has to be removed here.
        prefs->DeleteKey(Piggy::PREFS_EXPIRED_TIME);
        Piggy& b = StartFull(stored);
        EXPECT_EQ(prefs->GetString(Piggy::PREFS_EXPIRED_TIME), "06/01/2026 12:00:00") << stored;
        EXPECT_EQ(log->Count("stored expiry time"), 1u) << stored;
        Run(1.0, 2);
        EXPECT_EQ(Collected(), 800) << "'" << stored << "' must not throw the coins away";
        ASSERT_FALSE(times.empty()) << stored;
        EXPECT_FALSE(times.back().isEnded) << stored;
        // The wall clock stands still in this test, so after two steps the full five days are
        // still left.
        EXPECT_EQ(b.GetRemainingTime(), "5d 0:0:0") << stored;
    }
}

TEST_F(PiggyBank, AClockSetBackNeverLeavesMoreThanFiveDays) {
    Piggy& b = StartFull("06/01/2026 12:00:00");
    // The clock now reads 29 December, eight days before the stored expiry, and the remaining time
    // is cut to five.
    clock.Advance(-3 * 86400);
    EXPECT_EQ(b.GetRemainingTime(), "5d 0:0:0");
    Run(1.0);
    EXPECT_EQ(times.back().remainingTimeFormat, "5d 0:0:0");
    EXPECT_EQ(prefs->GetString(Piggy::PREFS_EXPIRED_TIME), "03/01/2026 12:00:00") << "pulled in to now + 5 days";
    // This reaches 3 January at noon, the expiry pulled in above, three days before the first one.
    clock.Advance(5 * 86400);
    Run(1.0);
    EXPECT_EQ(Collected(), 0) << "5 days after the clock went back";
}

TEST_F(PiggyBank, TheRemoteSettingsAreReadAsStored) {
    prefs->SetString(Piggy::PREFS_REMOTE_DATA, R"({"enabledRewardedVideo":false,"numberVideoToUnlock":3})");
    Piggy& b = Start();
    EXPECT_FALSE(b.CanUseRewardedVideo());
    EXPECT_EQ(b.GetNumberVideosNeedToWatch(), 3);
    prefs->SetString(Piggy::PREFS_REMOTE_DATA, "{broken");
    // The stored text is read again on this call. One that does not parse brings back the
    // defaults, videos allowed and 20 needed, and does not keep the earlier false and 3.
    b.ApplyRemoteData();
    EXPECT_TRUE(b.CanUseRewardedVideo());
    EXPECT_EQ(b.GetNumberVideosNeedToWatch(), 20);
    EXPECT_TRUE(log->Contains("Piggy bank remote data"));
}

}  // namespace
}  // namespace Tolva::Glimmer
