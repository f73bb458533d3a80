// The out-of-moves popup in the headless App on the virtual clock: its show by the attempt's count,
// the clock on game time and its pauses, the video and the coin offers and what the hiding record
// hands over, the remote clock setting, and the coins taken only with the reward.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/SettingsSignals.h"
#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/scene/Camera.h"
#include "platform/signals/SignalBus.h"
#include "platform/support/HeadlessSettings.h"
#include "popups/GUIPopupOutOfMoves.h"
#include "popups/support/VideoAds.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::KeptSwitchesSound;
using Testing::VideoAds;

constexpr int BARE_SCENE = 5;
// Empty on purpose: loading it ends the bare scene, which lets a test cut the popup off in the
// middle of its fade.
constexpr int OTHER_SCENE = 6;

class HardFrom final : public IHardLevelController {
public:
    // The set lists the levels that count as hard. The fixture passes {9}, so OutOfMoves(9) meets
    // a hard level, while the default 7 and the 8 and 12 used elsewhere do not.
    explicit HardFrom(std::set<int> levels) : _levels(std::move(levels)) {}
    bool IsHardLevel(int level) const override { return _levels.count(level) > 0; }

private:
    std::set<int> _levels;
};

// The scene's builder creates the coins, the popup and the subscriptions, because they need the
// scene and its signal bus. The fakes are fixture members, so a test can script them and read them
// back afterwards.
class OutOfMovesPopup : public ::testing::Test {
protected:
    void SetUp() override {
        // The shown count and the analytics queue are static and outlive a fixture, so a test
        // would otherwise start at another test's price and see its events.
        GlobalData::ResetForTests();
        AnalyticsHelper::Reset();
        app = std::make_unique<App>(Platform::Testing::HeadlessSettings(data.pPath(), 1), "");
        app->pScenes().Register(BARE_SCENE, "bare", [this](SceneContext& ctx) {
            Camera& camera = ctx.scene.CreateObject("Main Camera").AddComponent<Camera>();
            camera.SetMain(true);
            ctx.container.Bind<KeptSwitchesSound>().FromInstance(sound).As<ISoundController>();
            ctx.container.Bind<HardFrom>().FromInstance(hard).As<IHardLevelController>();
            InstallPopupTheme(ctx.container);
            SignalBus& bus = ctx.container.Resolve<SignalBus>();
            // Must come before the popup, whose services dereference this optional.
            coins.emplace(app->pPreferences(), bus);
            popup = std::make_unique<GUIPopupOutOfMoves>(
                ctx.scene, PopupServicesFrom(ctx.container),
                GUIPopupOutOfMoves::Services{.signals = bus,
                                             .coins = *coins,
                                             .ads = ads,
                                             .prefs = app->pPreferences(),
                                             .reachability = reachability,
                                             .time = app->pTime()});
            // The builder runs at each load of the scene, so the records start empty together with
            // the new popup.
            hidings.clear();
            subs = {bus.Subscribe<GUIPopupOutOfMoves_Hide>(
                        [this](const GUIPopupOutOfMoves_Hide& h) { hidings.push_back(h); }),
                    bus.Subscribe<GUINoInternetPopup_Showing>(std::function<void()>([this] { ++noInternet; })),
                    bus.Subscribe<GUINotAvailableVideoPopupSignal_Showing>(
                        std::function<void()>([this] { ++notAvailable; }))};
            // Null until the scene has been built, which is why TearDown tests it before
            // unsubscribing.
            signals = &bus;
        });
        app->pScenes().Register(OTHER_SCENE, "other", [](SceneContext&) {});
        // Runs the builder at once, so popup, coins and signals are set before a test body uses
        // them.
        app->pScenes().LoadSceneNow(BARE_SCENE);
        app->Start();
    }
    void TearDown() override {
        if (signals)
            for (Subscription& s : subs) signals->Unsubscribe(s);
        // The popup goes before the App whose preferences and time it was given. Both go here, by
        // hand, while the fakes still exist: app is declared before them, so plain member
        // destruction would end it after them.
        popup.reset();
        app.reset();
        GlobalData::ResetForTests();
    }
    IPreferences& Prefs() { return app->pPreferences(); }
    // Sixty frames make a second. The added 0.5 rounds to the nearest frame, so a product that
    // lands just under a whole number does not lose one: 10.1 s gives 606 frames.
    void Seconds(double s) { app->pLoop().RunFrames(static_cast<int64_t>(s * 60 + 0.5)); }
    // The matching state's part: the attempt's count raised, then the showing record.
    void OutOfMoves(int level = 7) {
        Prefs().SetInt(Constants::PREFS_LAST_LEVEL_ID, level);
        GlobalData::OutOfMovesPopupShownCount += 1;
        // The price and the video offer follow the count, so it has to be raised before this
        // record is fired.
        signals->Fire(GUIPopupOutOfMoves_Show{});
        Seconds(0.3);  // scaled in
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const CustomEventData& e : AnalyticsHelper::pCustomEventQueue()) names.push_back(e.eventName);
        return names;
    }

    Tolva::Platform::Testing::TempFolder data;
    std::unique_ptr<App> app;
    KeptSwitchesSound sound;
    HardFrom hard{{9}};
    VideoAds ads;
    FixedReachability reachability{true};
    std::optional<CoinController> coins;
    std::unique_ptr<GUIPopupOutOfMoves> popup;
    // Lets a test play the other popups, by firing the hiding records they would send.
    SignalBus* signals = nullptr;
    std::vector<Subscription> subs;
    std::vector<GUIPopupOutOfMoves_Hide> hidings;
    int noInternet = 0, notAvailable = 0;
};

TEST_F(OutOfMovesPopup, TheAttemptsCountSetsThePriceAndOnlyTheFirstPopupOffersTheVideo) {
    struct Case {
        int count;
        int price;
        bool video;
    };
    // The price is 100 for each time shown and stops at 300: the third and the fourth popup cost
    // the same.
    for (const Case& c : {Case{1, 100, true}, Case{2, 200, false}, Case{3, 300, false}, Case{4, 300, false}}) {
        SCOPED_TRACE(c.count);
        // One less than wanted, because OutOfMoves raises the count itself: for the case of 2 it
        // is set to 1 and shown at 2.
        GlobalData::OutOfMovesPopupShownCount = c.count - 1;
        OutOfMoves();
        ASSERT_TRUE(popup->pIsOpen());
        EXPECT_EQ(popup->pCoinCost(), c.price);
        EXPECT_EQ(popup->pBuyCoinCostText().GetText(), std::to_string(c.price));
        EXPECT_EQ(popup->pVideoGroup().gameObject().pActiveSelf(), c.video);
        // The body is moved to make room for the video offer; without the offer it rests at 0.
        EXPECT_FLOAT_EQ(popup->pBody().GetAnchoredPosition().y, c.video ? GUIPopupOutOfMoves::VIDEO_BODY_HEIGHT : 0);
        EXPECT_EQ(popup->pClockRunning(), c.video);
        EXPECT_FALSE(popup->pRewardCase(0).pActiveSelf());
        EXPECT_FALSE(popup->pRewardCase(1).pActiveSelf());
        EXPECT_TRUE(popup->pRewardCase(2).pActiveSelf()) << "5 bubbles, a bomb and a fireball";
        popup->Close();
        // Lets the fade end, so the next case opens a popup that is fully hidden.
        Seconds(0.3);
    }
    EXPECT_EQ(Events(), (std::vector<std::string>{"out_of_move", "out_of_move", "out_of_move", "out_of_move"}));
}

TEST_F(OutOfMovesPopup, OpensOnTheHardThemeOnAHardLevelAndShowsTheBalanceAsItChanges) {
    coins->AddCoin(1234);
    // Level 9 is the one HardFrom lists. The theme is chosen at each showing, so the same popup
    // drops it again for level 8 below.
    OutOfMoves(9);
    EXPECT_TRUE(popup->pIsHardTheme());
    EXPECT_EQ(popup->pTotalCoinText().GetText(), "1234");
    // Changed while the popup is open: 1234 - 34 = 1200 must appear without a new showing.
    coins->AddCoin(-34);
    EXPECT_EQ(popup->pTotalCoinText().GetText(), "1200");
    popup->Close();
    Seconds(0.3);
    OutOfMoves(8);
    EXPECT_FALSE(popup->pIsHardTheme());
}

TEST_F(OutOfMovesPopup, CoinsBuyFiveBubblesABombAndAFireballAndAreTakenOnlyWhenTheRewardIsHandedOver) {
    coins->AddCoin(250);
    // Raised to 2 by OutOfMoves, hence the price of 200 and, from 250 coins, a balance of 50 after
    // the hand-over.
    GlobalData::OutOfMovesPopupShownCount = 1;
    OutOfMoves();
    ASSERT_EQ(popup->pCoinCost(), 200);
    popup->BuyMoves();
    EXPECT_FALSE(popup->pIsOpen());
    EXPECT_EQ(coins->GetTotalCoins(), 250) << "nothing taken while the popup fades";
    EXPECT_TRUE(hidings.empty());
    Seconds(0.3);
    // The hiding record goes out when the fade is over, and the coins leave with it.
    ASSERT_EQ(hidings.size(), 1u);
    EXPECT_TRUE(hidings[0].hasRewarded);
    EXPECT_EQ(hidings[0].bubbleAmount, 5);
    EXPECT_EQ(hidings[0].boosters, (std::vector<BubbleType>{BubbleType::Bomb, BubbleType::Fireball}));
    EXPECT_EQ(coins->GetTotalCoins(), 50);
    // The stored balance must agree with the one the controller reports.
    EXPECT_EQ(Prefs().GetInt(CoinController::PREFS_COINS), 50);
}

TEST_F(OutOfMovesPopup, TooFewCoinsBuyNothingAndThePopupStaysOpen) {
    // One coin short of the first popup's price of 100.
    coins->AddCoin(99);
    OutOfMoves();
    popup->BuyMoves();
    Seconds(0.3);
    EXPECT_TRUE(popup->pIsOpen());
    EXPECT_TRUE(hidings.empty());
    EXPECT_EQ(coins->GetTotalCoins(), 99);
}

// The game stopped between the tap and the hand-over (the scene ends during the fade): neither the
// coins nor the reward go.
TEST_F(OutOfMovesPopup, ASceneEndedDuringTheFadeTakesNoCoins) {
    // Exactly the price, so coins taken at the tap would leave 0 in the preferences instead of
    // 100.
    coins->AddCoin(100);
    OutOfMoves();
    popup->BuyMoves();
    app->pScenes().LoadSceneNow(OTHER_SCENE);
    // Longer than the 0.3 s fade, so a hand-over still waiting would have had time to arrive.
    Seconds(0.5);
    EXPECT_TRUE(hidings.empty());
    EXPECT_EQ(Prefs().GetInt(CoinController::PREFS_COINS), 100);
}

TEST_F(OutOfMovesPopup, ClosingHandsOverNothing) {
    coins->AddCoin(500);
    OutOfMoves();
    popup->Close();
    Seconds(0.3);
    // A plain close still sends one hiding record; hasRewarded is what tells it from a purchase.
    ASSERT_EQ(hidings.size(), 1u);
    EXPECT_FALSE(hidings[0].hasRewarded);
    EXPECT_EQ(coins->GetTotalCoins(), 500);
    EXPECT_FALSE(popup->pIsShown());
}

TEST_F(OutOfMovesPopup, AWatchedVideoGivesThreeBubblesAndCountsTheVideo) {
    ads.loaded = true;
    // Starting at 4 shows that the total is read and raised to 5, not merely set to 1.
    Prefs().SetInt(GUIPopupOutOfMoves::PREFS_TOTAL_SHOWN_REWARDED, 4);
    OutOfMoves(12);
    popup->WatchVideo();
    EXPECT_EQ(ads.shows, 1);
    EXPECT_TRUE(popup->pClockPaused()) << "the clock waits while the video plays";
    const std::string before = popup->pTimeText().GetText();
    // Five seconds would change a running clock's text, which shows whole seconds.
    Seconds(5);
    EXPECT_EQ(popup->pTimeText().GetText(), before);
    ads.EndVideo(true);
    // No handler stays on the ads after the video ends, so a later video cannot be answered by
    // this one's handler.
    EXPECT_EQ(ads.pHandlers(), 0);
    Seconds(0.3);
    ASSERT_EQ(hidings.size(), 1u);
    EXPECT_TRUE(hidings[0].hasRewarded);
    EXPECT_EQ(hidings[0].bubbleAmount, 3);
    EXPECT_TRUE(hidings[0].boosters.empty());
    EXPECT_EQ(Prefs().GetInt(GUIPopupOutOfMoves::PREFS_TOTAL_SHOWN_REWARDED), 5);
    const CustomEventData& logged = AnalyticsHelper::pCustomEventQueue().back();
    EXPECT_EQ(logged.eventName, "ads_video_add_bubble_outofmove");
    ASSERT_TRUE(logged.parameters);
    // The total is logged as a 64-bit integer and the level as text; the level is the stored last
    // level id that OutOfMoves(12) wrote.
    EXPECT_EQ(*logged.parameters, (AnalyticsParameters{{"total_show", int64_t{5}}, {"level_name", std::string("12")}}));
}

TEST_F(OutOfMovesPopup, AVideoNotWatchedToTheEndGivesNothingAndTheClockRunsOn) {
    ads.loaded = true;
    OutOfMoves();
    popup->WatchVideo();
    Seconds(3);
    ads.EndVideo(false);
    EXPECT_FALSE(popup->pClockPaused());
    // With the 0.15 s that ran before the tap the clock has counted about 10.25 s, leaving 19.75,
    // shown as 19. Had the 3 s of video counted too, it would read 16.
    Seconds(10.1);
    EXPECT_TRUE(popup->pIsOpen());
    EXPECT_TRUE(hidings.empty());
    EXPECT_EQ(popup->pTimeText().GetText(), "19") << "30 s less the 10 s it ran, not the 3 s it waited";
}

TEST_F(OutOfMovesPopup, TheClockCountsScaledGameTimeAndAtZeroTheVideoOfferShrinksAwayButCoinsStillBuy) {
    coins->AddCoin(100);
    OutOfMoves();
    app->pTime().SetTimeScale(0.5);
    Seconds(10);
    // 0.15 s counted after the scale-in, then half speed: 5 s of game time in 10.
    EXPECT_EQ(popup->pTimeText().GetText(), "24");
    EXPECT_NEAR(popup->pClockProgress().GetFillAmount(), 24.85f / 30, 0.01f);
    app->pTime().SetTimeScale(1);
    // About 24.85 s were left, so zero was reached some 0.15 s ago and the offer is still within
    // its half second of standing at 0.
    Seconds(25);
    EXPECT_EQ(popup->pTimeText().GetText(), "0");
    EXPECT_EQ(popup->pClockProgress().GetFillAmount(), 0);
    EXPECT_FLOAT_EQ(popup->pVideoGroup().transform().GetLocalScale().x, 1) << "0.5 s at 0 before it goes";
    // Roughly 0.95 s past zero: the half second of waiting and the shrinking both fit in.
    Seconds(0.8);
    EXPECT_FLOAT_EQ(popup->pVideoGroup().transform().GetLocalScale().x, 0);
    EXPECT_FLOAT_EQ(popup->pBody().GetAnchoredPosition().y, 0);
    EXPECT_FALSE(popup->pClockRunning());
    // The clock limits the video offer only; the first popup's 100 coins still buy, leaving 0.
    popup->BuyMoves();
    Seconds(0.3);
    ASSERT_EQ(hidings.size(), 1u);
    EXPECT_TRUE(hidings[0].hasRewarded);
    EXPECT_EQ(coins->GetTotalCoins(), 0);
}

TEST_F(OutOfMovesPopup, NoVideoWithinFourRealSecondsShowsTheNoticeAndTheClockWaitsForIt) {
    OutOfMoves();
    popup->WatchVideo();
    // No video is loaded, so the tap asks for one and starts the wait instead of showing anything.
    EXPECT_EQ(ads.requests, 1);
    EXPECT_TRUE(popup->pVideoWaitPending());
    EXPECT_TRUE(popup->pLoadingIcon().gameObject().pActiveSelf());
    // Coins cannot be spent during the wait; the button comes back once the notice is shown.
    EXPECT_FALSE(popup->pBuyCoinButton().pInteractable());
    // The two steps put the limit between 3.9 s and 4.2 s.
    Seconds(3.9);
    EXPECT_EQ(notAvailable, 0);
    Seconds(0.3);
    EXPECT_EQ(notAvailable, 1);
    EXPECT_FALSE(popup->pLoadingIcon().gameObject().pActiveSelf());
    EXPECT_TRUE(popup->pBuyCoinButton().pInteractable());
    const std::string paused = popup->pTimeText().GetText();
    Seconds(5);
    EXPECT_EQ(popup->pTimeText().GetText(), paused) << "the notice is open";
    signals->Fire(GUINotAvailableVideoPopupSignal_Hiding{});
    // More than a second, so a running clock must show another whole number.
    Seconds(2);
    EXPECT_NE(popup->pTimeText().GetText(), paused);
    EXPECT_TRUE(hidings.empty());
}

TEST_F(OutOfMovesPopup, AVideoThatLoadsDuringTheWaitShowsAndOfflineTheNoInternetNoticeOpens) {
    OutOfMoves();
    popup->WatchVideo();
    Seconds(1);
    // Nobody taps again: the pending wait has to notice the loaded video by itself within 0.1 s.
    ads.loaded = true;
    Seconds(0.1);
    EXPECT_EQ(ads.shows, 1);
    EXPECT_EQ(notAvailable, 0);
    // Ending it unwatched keeps the popup open, so the second tap below can try the offline path.
    ads.EndVideo(false);

    reachability.Set(false);
    popup->WatchVideo();
    // No frame runs between the tap and this check: offline, the notice is asked for at once,
    // without the four-second wait.
    EXPECT_EQ(noInternet, 1);
    EXPECT_TRUE(popup->pClockPaused());
    signals->Fire(GUINoInternetPopup_Hiding{});
    EXPECT_FALSE(popup->pClockPaused());
}

TEST_F(OutOfMovesPopup, TheClockTakesItsSecondsFromTheRemoteSettingAndAMalformedOneGivesThirty) {
    struct Case {
        const char* stored;  // nullptr: absent
        int seconds;
        bool error;
    };
    // The absent case has to come first, since the loop stores strings and does not remove them.
    // Absent is normal and logs nothing; a wrong type, a negative number and text that is not JSON
    // each fall back to 30 with an error.
    const Case cases[] = {
        {nullptr, 30, false},
        {"{\"videopopup_delay_time\":12}", 12, false},
        {"{\"videopopup_delay_time\":\"soon\"}", 30, true},
        {"{\"videopopup_delay_time\":-5}", 30, true},
        {"not json", 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        if (c.stored) Prefs().SetString(GUIPopupOutOfMoves::PREFS_SETTINGS, c.stored);
        // One capture per case, so an error logged for an earlier case is not counted again.
        ScopedLogCapture capture;
        GlobalData::OutOfMovesPopupShownCount = 0;
        // The setting is written after the popup was built, so it has to be read at the showing.
        // The count reset above makes this a first popup, the one that runs the clock.
        OutOfMoves();
        EXPECT_EQ(popup->pCountDownTime(), c.seconds);
        EXPECT_EQ(capture->Contains("prefs_out_of_moves_settings", LogLevel::Error), c.error);
        popup->Close();
        Seconds(0.3);
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
