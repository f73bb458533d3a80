// The lucky wheel on the real map scene, headless on the virtual clock: the coin spin's price and
// its reward stored together when the wheel starts turning, the free spin with no buttons until it
// ends, the pins ticking past the pointer, the award handed to the presentation, the video spin's
// five-minute cooldown on the popup and the map icon, and the map held while the wheel is open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "composition/GameApp.h"
#include "composition/GameSceneInstaller.h"
#include "composition/support/FreshGlobals.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/IBoosterInventoryController.h"
#include "contracts/WatchedPopupSignals.h"
#include "map/MapInput.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/random/Random.h"
#include "platform/random/RandomStreams.h"
#include "platform/support/HeadlessSettings.h"
#include "platform/time/WallClock.h"
#include "popups/GUILuckyWheelIcon.h"
#include "popups/GUILuckyWheelPopup.h"
#include "popups/LuckyWheelInstaller.h"
#include "rewards/CoinController.h"
#include "rewards/GUIRewarding.h"
#include "services/ads/AdPrefsKeys.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// What a test may choose before the app is built. The defaults give no coins, no videos and no
// chance control.
struct Start {
    int coins = 0;
    bool videos = false;  // the simulated ad networks on, and the device online
    // Eight rising thresholds, one for each piece of the wheel. Left unset, the override passed to
    // the popup stays empty.
    std::optional<std::array<int, 8>> chances;
};

class LuckyWheelTest : public Testing::FreshGlobalsTest {
protected:
    // Called by the tests instead of a SetUp, so each can pick its start and a loop can open
    // several apps. The old app goes before the globals are reset, so its shutdown cannot touch
    // the fresh values. The temp folder stays the same across calls, so a test sets the
    // preferences it depends on each time.
    void Open(const Start& start) {
        app.reset();
        GlobalData::ResetForTests();
        // The 7 is the random seed; the chance test replays the popup's stream from the same
        // number.
        AppSettings s = Platform::Testing::HeadlessSettings(data.pPath(), 7, GLIMMER_TEST_ASSET_ROOT);
        AppParts parts;
        parts.backend = std::make_unique<HeadlessBackend>(HeadlessOptions{});
        auto fake = std::make_unique<FakeWallClock>(DateTime{2026, 1, 1, 12, 0, 0});
        // The plain pointer is taken before ownership moves into the parts. It lets a test advance
        // the wall clock, and dangles once this app is destroyed.
        clock = fake.get();
        parts.wallClock = std::move(fake);
        // Reachability and the simulated ad networks follow the same flag, so a test has videos
        // with a connection or has neither.
        parts.reachability = std::make_unique<FixedReachability>(start.videos);
        app = std::make_unique<App>(s, "", std::move(parts));
        auto ads = SimulatedAdNetworksSettings::Parse(start.videos ? "" : "off");
        ASSERT_TRUE(ads);
        // Filled in and bound before InstallGameApp, so the override is already in the project
        // container when the game is installed on top of it.
        overrides.chances = start.chances;
        app->pProject().Bind<LuckyWheelOverrides>().FromInstance(overrides);
        InstallGameApp(*app, SafeAreaInset{}, *ads, nullptr);
        // Stored before the app starts, so the coin controller begins from this balance.
        app->pPreferences().SetInt(CoinController::PREFS_COINS, start.coins);
        app->Start();
        GlobalData::OpenedMapCountCurrentSession = 1;  // no level popup opens by itself
        app->pScenes().LoadSceneNow(SceneIndices::MAP);
        ASSERT_NE(Scene().TryResolve<GUILuckyWheelPopup>(), nullptr);
        // Every Open makes a new signal bus, so there is one subscription per app. The presented
        // list itself is not emptied here; a test that opens more than once clears it.
        signals().Subscribe<GUIRewarding_Showing>(
            [this](const GUIRewarding_Showing& shown) { presented.push_back(shown); });
        Frames(40);  // the map takes the finger
    }
    // The active scene's container. References taken through it die with the app, so they must not
    // be kept across another Open.
    Container& Scene() { return *app->pScenes().pActiveContainer(); }
    SignalBus& signals() { return app->pSignals(); }
    GUILuckyWheelPopup& Popup() { return Scene().Resolve<GUILuckyWheelPopup>(); }
    GUILuckyWheelIcon& Icon() { return Scene().Resolve<GUILuckyWheelIcon>(); }
    int Coins() { return app->pProject().Resolve<CoinController>().GetTotalCoins(); }
    int Stock(BubbleType booster) { return Scene().Resolve<IBoosterInventoryController>().GetBoosterQuantity(booster); }
    void Frames(int n) { app->pLoop().RunFrames(n); }
    // Tests the condition before each frame and once more at the end, so it returns true without
    // running a frame if the condition already holds. The condition can thus be evaluated twice on
    // the same frame, and one with side effects has to tolerate that. The default limit is 3600
    // frames, one minute of virtual time.
    template <class Done>
    bool RunUntil(Done done, int maxFrames = 60 * 60) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
        return done();
    }
    // Opened from the map's icon, until the pins are live.
    void OpenFromIcon() {
        Icon().OnPressed();
        ASSERT_TRUE(RunUntil([&] { return Popup().pStopperReady(); }, 120));
    }
    // Looks at the whole chain of parents, so a button inside an inactive group counts as not
    // shown.
    bool Shown(const Button& b) { return b.gameObject().pActiveInHierarchy(); }

    Platform::Testing::TempFolder data;
    FakeWallClock* clock = nullptr;
    LuckyWheelOverrides overrides;
    std::vector<GUIRewarding_Showing> presented;
};

TEST_F(LuckyWheelTest, ACoinSpinNeedsFiftyCoinsAndStoresThePriceAndTheRewardTogetherAsTheWheelStarts) {
    // One coin below the price and exactly the price, the two sides of the comparison.
    for (int coins : {49, 50}) {
        SCOPED_TRACE(coins);
        presented.clear();
        Open({.coins = coins});
        OpenFromIcon();
        Popup().SpinByPayingCoin();
        if (coins < LuckyWheelRules::SPIN_COST) {
            // Half a second of frames gives a delayed start or a late charge time to show itself.
            Frames(30);
            EXPECT_FALSE(Popup().pIsStarted());
            EXPECT_EQ(Popup().pSpins(), 0);
            EXPECT_EQ(Coins(), 49);
            EXPECT_TRUE(Shown(Popup().pCoinButton()));
            EXPECT_TRUE(Shown(Popup().pCloseButton()));
            continue;
        }
        ASSERT_TRUE(Popup().pIsStarted());
        // A copy taken at the start of the spin, so the results seconds later are compared with
        // what was planned before the wheel moved.
        const LuckyWheelSpinPlan plan = Popup().pLastSpin();
        const GUIRewarding_Showing reward = LuckyWheelRules::RewardOf(Popup().pWheel().pieces[plan.awardedIndex]);
        // All 50 spent, and the piece already stored, before the wheel has turned at all.
        EXPECT_EQ(Coins(), 0 + reward.coinAmount);
        // Compares with the amount itself, not a difference, which relies on a new app starting
        // with none of the wheel's boosters in stock.
        for (const RewardEntry& entry : reward.boosterRewards) EXPECT_EQ(Stock(entry.booster), entry.amount);
        EXPECT_TRUE(presented.empty()) << "the presentation waits for the wheel";
        EXPECT_FALSE(Shown(Popup().pCoinButton()));
        EXPECT_FALSE(Shown(Popup().pCloseButton()));

        ASSERT_TRUE(RunUntil([&] { return Popup().pAwards() == 1; }, 60 * 7));
        // Two angles are kept apart: the wheel rests at finalAngle, while the start angle becomes
        // stopAngle.
        EXPECT_FLOAT_EQ(Popup().pWheelAngle(), plan.finalAngle);
        EXPECT_FLOAT_EQ(Popup().pStartAngle(), plan.stopAngle);
        EXPECT_TRUE(presented.empty()) << "the won piece glows a moment first";
        // Handed to the presentation to show, not to credit again.
        ASSERT_TRUE(RunUntil([&] { return !presented.empty(); }, 60));
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_TRUE(presented[0].alreadyStored);
        EXPECT_EQ(presented[0].coinAmount, reward.coinAmount);
        EXPECT_TRUE(Popup().pPieces()[plan.awardedIndex].glow->gameObject().pActiveInHierarchy());
        // Five seconds let the presentation run out before the balance is read again. The coin
        // button then returns whatever the balance, just as it is shown with 49 coins.
        Frames(60 * 5);
        EXPECT_EQ(Coins(), reward.coinAmount) << "the presentation credited nothing more";
        EXPECT_TRUE(Shown(Popup().pCoinButton()));
    }
}

// Ticks are compared with the distance in the spin's plan, so the test holds for whatever number
// of turns the seed draws.
TEST_F(LuckyWheelTest, ThePinsTickThePointerAsTheyPassItOncePerPieceTurned) {
    Open({.coins = 100});
    OpenFromIcon();
    Popup().SpinByPayingCoin();
    const LuckyWheelSpinPlan plan = Popup().pLastSpin();
    int kicks = 0;
    bool was = false;
    ASSERT_TRUE(RunUntil([&] {
        const bool now = Popup().pStopper().pIsPlaying();
        // Counts only the change from still to playing: the states 0, 1, 1, 0, 1 give 2 kicks.
        // Because was is updated at once, RunUntil's extra evaluation on the last frame adds
        // nothing.
        kicks += now && !was;
        was = now;
        return Popup().pAwards() == 1;
    }, 60 * 7));
    // The wheel turned from 0 to F: one pin passes the pointer every 45 degrees.
    const int piecesTurned = static_cast<int>(-plan.finalAngle / 45.0f);
    // The angle is negative, hence the sign change in the count: -1900 degrees would be 42 pieces,
    // and 41 to 43 ticks pass. The margin of one covers a wheel that starts or rests close to a
    // pin.
    EXPECT_GE(Popup().pStopper().pTicks(), piecesTurned - 1);
    EXPECT_LE(Popup().pStopper().pTicks(), piecesTurned + 1);
    EXPECT_GE(kicks, piecesTurned - 1) << "the pointer kicks with each tick";
}

TEST_F(LuckyWheelTest, AFreeSpinTurnsAtOnceWithNoButtonUntilItHasEnded) {
    Open({.coins = 10});
    // The payload true asks for the free spin, and the signal opens the popup without the icon.
    signals().Fire(GUILuckyWheelPopup_Showing{true});
    bool anyButton = false;
    ASSERT_TRUE(RunUntil([&] {
        GUILuckyWheelPopup& p = Popup();
        // Once true it stays true, so a button that flashes up for a single frame of the spin is
        // caught.
        anyButton = anyButton || Shown(p.pCloseButton()) || Shown(p.pCoinButton()) || Shown(p.pVideoButton());
        return p.pAwards() == 1;
    }, 60 * 8));
    EXPECT_FALSE(anyButton);
    EXPECT_EQ(Popup().pSpins(), 1) << "it spun without a press";
    const GUIRewarding_Showing reward = LuckyWheelRules::RewardOf(Popup().pWheel().pieces[Popup().pLastSpin().awardedIndex]);
    // Ten coins could not have paid the price of 50, so the spin cannot have been a paid one.
    EXPECT_EQ(Coins(), 10 + reward.coinAmount) << "a free spin costs nothing";
    Frames(2);
    EXPECT_TRUE(Shown(Popup().pCloseButton()));
    EXPECT_TRUE(Shown(Popup().pCoinButton()));
}

// The thresholds are cumulative. For a draw of 60 the values 10, 30 and 50 are passed, and 70, at
// index 3, is the first one above it.
TEST_F(LuckyWheelTest, WithChanceControlADrawOfSixtyAgainstTheDesignsThresholdsWinsPieceThree) {
    // The stream the popup draws from, replayed: easing, turns, then the chance draw.
    const std::array<int, 8> chances{10, 30, 50, 70, 85, 95, 100, 100};
    Open({.coins = 100, .chances = chances});
    OpenFromIcon();
    EXPECT_TRUE(Popup().pWheel().controlResultReward);
    Popup().SpinByPayingCoin();
    LuckyWheelPieces pieces = Popup().pWheel().pieces;
    EXPECT_EQ(LuckyWheelRules::ChancePiece(pieces, 60), 3);
    // The popup's piece is the one its own draw's threshold gives.
    Random replay(RandomStreams::SeedOf(7, GUILuckyWheelPopup::RANDOM_STREAM));
    replay.Range(0, 3);
    replay.Range(5, 8);
    EXPECT_EQ(Popup().pLastSpin().index, LuckyWheelRules::ChancePiece(pieces, replay.Range(0, 100)));
}

TEST_F(LuckyWheelTest, AVideoWatchedAtNoonCountsDownFromFiveMinutesOnThePopupAndTheIconAndThenSpinsAgain) {
    Open({.coins = 0, .videos = true});
    OpenFromIcon();
    EXPECT_TRUE(Popup().pCanSpinByWatchingVideo());
    EXPECT_TRUE(Popup().pWatchGroup().pActiveInHierarchy());
    EXPECT_EQ(Icon().pMessage().GetText(), "Spin");
    IAdManager& ads = Scene().Resolve<IAdManager>();
    // The simulated video takes time to load, and the spin is asked for only once it is there.
    ASSERT_TRUE(RunUntil([&] { return ads.IsVideoLoaded(); }));
    Popup().SpinByWatchingVideo();
    // The spin begins after the video, not with the request, so the cooldown is measured from this
    // frame.
    ASSERT_TRUE(RunUntil([&] { return Popup().pSpins() == 1; }));
    const double started = app->pTime().pRealtimeSinceStartup();
    IPreferences& prefs = app->pPreferences();
    // Still exactly noon although many frames have run: the fake wall clock moves only through
    // Advance, which this test never calls. The countdown below therefore runs on the app's own
    // time.
    EXPECT_EQ(prefs.GetString(Constants::PREFS_LAST_TIME_WATCHED_VIDEO_LUCKY_WHEEL, ""), "01/01/2026 12:00:00");
    EXPECT_EQ(prefs.GetInt(AdPrefs::TOTAL_SHOWN_REWARDED_LUCKY_WHEEL, 0), 1);
    EXPECT_EQ(Popup().pCountDownText().GetText(), "05:00");
    EXPECT_EQ(Icon().pMessage().GetText(), "05:00");
    EXPECT_FALSE(Popup().pCanSpinByWatchingVideo());
    EXPECT_FALSE(Popup().pWatchGroup().pActiveInHierarchy());

    ASSERT_TRUE(RunUntil([&] { return Popup().pAwards() == 1; }, 60 * 7));
    // Lets the first reward's presentation finish, so the refusal that follows comes from the
    // cooldown and not from a spin still in progress.
    Frames(60 * 5);
    // A second video during the cooldown does nothing.
    Popup().SpinByWatchingVideo();
    Frames(60);
    EXPECT_EQ(Popup().pSpins(), 1);
    // Counting on its own, once a second from the spin's start: 2 s left at 298.5 s, none at 300.5 s, ...
    auto after = [&](double seconds) {
        ASSERT_TRUE(RunUntil([&] { return app->pTime().pRealtimeSinceStartup() - started >= seconds; }, 60 * 400));
    };
    // The half second puts each check midway between two ticks: 298 of the 300 seconds have been
    // counted, which leaves 2.
    after(298.5);
    EXPECT_EQ(Icon().pMessage().GetText(), "00:02");
    EXPECT_EQ(Popup().pCountDownText().GetText(), "00:02");
    // After 300 ticks the text reads zero but the video is still refused; the next tick, at 301,
    // frees it.
    after(300.5);
    EXPECT_EQ(Icon().pMessage().GetText(), "00:00");
    EXPECT_FALSE(Popup().pCanSpinByWatchingVideo());
    // ... and free again once it passes 300 s.
    after(301.5);
    EXPECT_EQ(Icon().pMessage().GetText(), "Spin");
    EXPECT_TRUE(Popup().pCanSpinByWatchingVideo());
    EXPECT_TRUE(Popup().pWatchGroup().pActiveInHierarchy());
    EXPECT_FALSE(Popup().pCountDownText().gameObject().pActiveInHierarchy());
}

// The remaining time is 300 s less what the wall clock has moved since the stored time: 120 s
// leaves 180, shown as 03:00, and 301 s is just past the end.
TEST_F(LuckyWheelTest, ThePopupReadsTheCooldownFromTheStoredTimeWhenItOpens) {
    struct Case {
        const char* stored;
        int64_t wallAdvance;
        bool available;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{
             {"", 0, true, "Spin"},
             {"01/01/2026 12:00:00", 0, false, "05:00"},
             {"01/01/2026 12:00:00", 120, false, "03:00"},
             {"01/01/2026 12:00:00", 301, true, "Spin"},
             {"not a date", 0, false, "05:00"},  // unreadable: counted from now
         }) {
        SCOPED_TRACE(std::string(c.stored) + " +" + std::to_string(c.wallAdvance));
        // Opened without videos, so whether a spin is allowed here depends on the stored time and
        // not on a loaded ad.
        Open({.coins = 0});
        app->pPreferences().SetString(Constants::PREFS_LAST_TIME_WATCHED_VIDEO_LUCKY_WHEEL, c.stored);
        clock->Advance(c.wallAdvance);
        // The map and its icon were already set up inside Open, before the time was stored and the
        // clock moved, so the icon has to be set up again to read them.
        Icon().SetUp();
        OpenFromIcon();
        EXPECT_EQ(Popup().pCanSpinByWatchingVideo(), c.available);
        EXPECT_EQ(Icon().pMessage().GetText(), c.shown);
        // The popup's countdown is compared only while it runs; the word "Spin" belongs to the
        // icon.
        if (!c.available) {
            EXPECT_EQ(Popup().pCountDownText().GetText(), c.shown);
        }
    }
}

TEST_F(LuckyWheelTest, WhileTheWheelIsOpenTheMapTakesNoFingerAndItsIconTurnsForEver) {
    Open({.coins = 100});
    MapInput& input = Scene().Resolve<MapInput>();
    EXPECT_TRUE(input.pEnabled());
    // Read before the wheel opens, as the starting point for the check at the end. A turn in ten
    // seconds is 36 degrees a second.
    const float before = Icon().pWheel().GetLocalRotationZ();
    OpenFromIcon();
    EXPECT_FALSE(input.pEnabled());
    Popup().SpinByPayingCoin();
    ASSERT_TRUE(RunUntil([&] { return Popup().pAwards() == 1; }, 60 * 7));
    Frames(60 * 5);
    // The spin and its presentation are over by now, yet the map is still held: closing the popup
    // gives the finger back, not the end of the reward.
    EXPECT_FALSE(input.pEnabled());
    int hidings = 0;
    signals().Subscribe<GUILuckyWheelPopup_Hiding>(std::function<void()>([&] { ++hidings; }));
    Popup().Close();
    // Half a second covers the closing fade, after which the hiding signal has fired and the map
    // listens again.
    Frames(30);
    EXPECT_EQ(hidings, 1);
    EXPECT_TRUE(input.pEnabled());
    EXPECT_FALSE(Popup().pIsShown());
    // The icon turns clockwise, a whole turn every ten seconds.
    EXPECT_NE(Icon().pWheel().GetLocalRotationZ(), before);
}

}  // namespace
}  // namespace Tolva::Glimmer
