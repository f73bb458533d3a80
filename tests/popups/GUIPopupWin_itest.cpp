// The win popup in the headless App on the virtual clock, with the real star chest, piggy bank,
// star trails and reward presentation; the piggy bank popup and the lucky wheel are answered by
// the test through their signals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "composition/DeclaredServicesInstaller.h"
#include "composition/WinPopupInstaller.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/RewardSignals.h"
#include "contracts/SettingsSignals.h"
#include "ingame/ScoreController.h"
#include "platform/app/App.h"
#include "platform/log/Format.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/scene/Camera.h"
#include "platform/support/HeadlessSettings.h"
#include "popups/GUIPopupWin.h"
#include "popups/support/SettingsFakes.h"
#include "rewards/GUIStarChestStarTrail.h"
#include "rewards/RewardingInstaller.h"
#include "rewards/StarChestAndPiggyBankInstaller.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::ScriptedAds;

constexpr int WIN_SCENE = 5;
constexpr std::string_view WHEEL = Constants::PREFS_LW_WIN_LEVELS_CURRENT_SESSION;
constexpr std::string_view CHEST_STARS = StarChestController::PREFS_COLLECTED_STARS;

// Tests call Open themselves instead of relying on SetUp, because the stored preferences differ by
// test and must be in place before the services are installed. A test that opens several Apps
// resets app and the counters it reads between them.
class WinPopup : public ::testing::Test {
protected:
    void Open(const std::function<void(IPreferences&)>& stored) {
        AnalyticsHelper::Reset();
        AppParts parts;
        // Fixes the start at noon, the moment from which the wheel's countdown test measures its
        // four minutes.
        parts.wallClock = std::make_unique<FakeWallClock>(DateTime{2026, 1, 1, 12, 0, 0});
        app = std::make_unique<App>(Platform::Testing::HeadlessSettings(data.pPath(), 11), "", std::move(parts));
        IPreferences& prefs = app->pPreferences();
        prefs.SetInt(Constants::PREFS_CURRENT_LEVEL_ID, 30);
        prefs.SetInt(Constants::PREFS_LAST_LEVEL_ID, 21);
        // Marked as already shown, here and for the piggy bank, so the sequence does not stop for
        // a first-time explanation unless a test asks for it.
        prefs.SetInt(StarChestController::PREFS_SHOWN_STAR_CHEST_TUTORIAL, 1);
        // The base for the chest checks: three stars on the highest level make 8, and a win that
        // does not feed the chest leaves 5.
        prefs.SetInt(CHEST_STARS, 5);
        prefs.SetInt(PiggyBankController::PREFS_SHOWN_TUTORIAL, 1);
        // Runs after the defaults, so a test can override any of them.
        stored(prefs);
        Container& project = app->pProject();
        // The ads are a fixture member, so a test can choose before the tap whether the video
        // counts as watched, and count the showings afterwards.
        project.Bind<ScriptedAds>().FromInstance(ads).As<IAdManager>();
        InstallCoins(project);
        InstallStarChestAndPiggyBank(project);
        InstallDeclaredServices(project);
        app->pScenes().Register(WIN_SCENE, "win", [](SceneContext& ctx) {
            Camera& camera = ctx.scene.CreateObject("Main Camera").AddComponent<Camera>();
            camera.SetMain(true);
            Canvas& ui = ctx.scene.CreateObject("UI").AddComponent<Canvas>();
            // The canvas needs the camera made just above, and the star trails are later placed
            // under this canvas's transform.
            ui.SetWorldCamera(&camera);
            ctx.container.Bind<ScoreController>().FromFactory(
                [](Container& c) { return std::make_unique<ScoreController>(c.Resolve<SignalBus>()); });
            InstallRewardPresentation(ctx.container, &camera);
            InstallStarChestStarTrails(ctx.container, ui.transform());
            InstallWinPopup(ctx.container);
        });
        app->pScenes().LoadSceneNow(WIN_SCENE);
        app->Start();
        // Only possible once the scene is loaded and the services are bound, as the object is
        // fetched from the project container.
        reachability().Set(true);
        SignalBus& bus = app->pSignals();
        bus.Subscribe<PopupWin_Hide>([this](const PopupWin_Hide& h) { hides.push_back(h.shouldPlayNextLevel); });
        bus.Subscribe<GUILuckyWheelPopup_Showing>([this](const GUILuckyWheelPopup_Showing& s) {
            wheels.push_back(s.spinRightAway);
            // Copied when the signal arrives: the gift and the text change in later frames, so
            // reading them after the run would not show the order of events.
            giftScaleAtWheel = popup().pCompleteGiftContainer().transform().GetLocalScale().x;
            wheelTextAtWheel = popup().pLuckyWheelProgressText().GetText();
        });
        bus.Subscribe<GUIPiggyBankPopup_Showing>(std::function<void()>([this] { ++piggyBankPopups; }));
        bus.Subscribe<GUIRewarding_Showing>([this](const GUIRewarding_Showing& r) {
            rewards.push_back(r);
            // The stored balance at the moment the presentation is asked for, which tells coins
            // credited before it from coins credited by it.
            coinsAtReward = app->pPreferences().GetInt(CoinController::PREFS_COINS, 0);
        });
        bus.Subscribe<GUINoInternetPopup_Showing>(std::function<void()>([this] { ++noInternet; }));
    }
    void TearDown() override {
        app.reset();
        // This flag is static and outlives the App, so it is put back for the tests that follow.
        GlobalData::IsPlayingHighestLevel = false;
        AnalyticsHelper::Reset();
    }

    // The active scene's container, so a scene must be loaded. What is resolved from it belongs to
    // the current App and must not be kept across app.reset().
    Container& scope() { return *app->pScenes().pActiveContainer(); }
    GUIPopupWin& popup() { return scope().Resolve<GUIPopupWin>(); }
    // The cast to a reference throws if the installed service is some other type, so a changed
    // installer shows up here and not as a silent null.
    FixedReachability& reachability() { return dynamic_cast<FixedReachability&>(app->pProject().Resolve<IReachability>()); }
    void Seconds(double s) { app->pLoop().RunFrames(static_cast<int64_t>(s * 60 + 0.5)); }
    int Pref(std::string_view key, int fallback = 0) { return app->pPreferences().GetInt(key, fallback); }
    // Tests the condition before each frame, so one that already holds costs no time, and once
    // more after the last. The default limit is 600 frames; a false result means the time ran out.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (done()) return true;
            app->pLoop().RunFrames(1);
        }
        return done();
    }
    // A win of `stars` stars (goals 100, 200, 300) on `level`, the highest unlocked or not.
    void Win(int level, int stars, bool highest) {
        // Set before the show signal, because the popup's sequence depends on it to decide whether
        // the win feeds the chest, the wheel and the piggy bank.
        GlobalData::IsPlayingHighestLevel = highest;
        ScoreController& score = scope().Resolve<ScoreController>();
        score.LoadGoalScores({100, 200, 300});
        // One clearing of the board per star, as the goals lie 100 apart; zero stars means the
        // loop adds no score at all.
        for (int i = 0; i < stars; ++i) score.AddScoreByClearingBoard();
        app->pSignals().Fire(PopupWin_Show{.levelId = level});
    }
    // Returns copies in queue order, so the size gives the number of times the event was logged
    // since Open reset the queue.
    std::vector<CustomEventData> Events(const std::string& name) {
        std::vector<CustomEventData> found;
        for (const CustomEventData& e : AnalyticsHelper::pCustomEventQueue())
            if (e.eventName == name) found.push_back(e);
        return found;
    }

    Tolva::Platform::Testing::TempFolder data;
    std::unique_ptr<App> app;
    ScriptedAds ads;
    std::vector<bool> hides, wheels;
    std::vector<GUIRewarding_Showing> rewards;
    // The -1 means that no wheel has opened yet. Tests expect 0 here, so a default of 0 would pass
    // without the signal; coinsAtReward starts at -1 for the same reason.
    float giftScaleAtWheel = -1;
    std::string wheelTextAtWheel;
    int piggyBankPopups = 0, noInternet = 0, coinsAtReward = -1;
};

// ---- the exits ----------------------------------------------------------------------------------

TEST_F(WinPopup, TheExitsByLevelTheirTextsTheirAnswerAndTheirEvents) {
    enum class Press { Action, Replay, Close };
    struct Case {
        int level;
        Press press;
        bool closeShown;
        const char* action;
        bool playNext;
        std::vector<std::string> events;
        int lastLevelAfter;
    };
    // Close is hidden on level 3 and shown on the others. Level 2500 has no next level: its button
    // leads to the map and the stored level stays. Replay is stored as 22 beforehand and goes back
    // to 21, yet answers true, since a level is to be played.
    const Case cases[] = {
        {3, Press::Action, false, "Next", true, {"next_win"}, 4},
        {4, Press::Close, true, "Next", false, {}, 5},
        {2500, Press::Action, true, "Back To Map", false, {}, 2500},
        {21, Press::Replay, true, "Next", true, {"replay_win"}, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The win has already moved the stored level on to the next one.
        Open([&](IPreferences& p) { p.SetInt(Constants::PREFS_LAST_LEVEL_ID, std::min(c.level + 1, 2500)); });
        Win(c.level, 2, false);
        // Still inside the 0.3 s scale-in, so the texts must already be set while the exits are
        // locked.
        Seconds(0.2);
        EXPECT_EQ(popup().pTitle().GetText(), Format("Level {0}", c.level));
        EXPECT_EQ(popup().pActionButtonText().GetText(), c.action);
        EXPECT_EQ(popup().pCloseButton().gameObject().pActiveSelf(), c.closeShown);
        EXPECT_FALSE(popup().pNextButton().pInteractable()) << "no exit during the sequence";
        EXPECT_FALSE(popup().pReplayButton().pInteractable());
        ASSERT_TRUE(RunUntil([this] { return popup().pShowFinished(); }));
        EXPECT_TRUE(popup().pNextButton().pInteractable());
        EXPECT_TRUE(popup().pCloseButton().pInteractable());
        if (c.press == Press::Action) popup().ActionPressed();
        if (c.press == Press::Replay) popup().Replay();
        if (c.press == Press::Close) popup().Close();
        EXPECT_TRUE(hides.empty()) << "answered once hidden";
        Seconds(0.3);
        // Compares the whole list, so a second answer from the same press would fail as well.
        EXPECT_EQ(hides, std::vector<bool>{c.playNext});
        EXPECT_FALSE(popup().pIsShown());
        std::vector<std::string> names;
        // Both names are searched in every case, so an event logged for the wrong exit is caught
        // too; Close and the map button must log neither.
        for (const char* name : {"next_win", "replay_win"})
            for (const CustomEventData& e : Events(name)) {
                names.push_back(e.eventName);
                // The level just won, whichever way it is told.
                EXPECT_EQ(e.parameters, (AnalyticsParameters{{"level_name", std::to_string(c.level)}}));
            }
        EXPECT_EQ(names, c.events);
        EXPECT_EQ(Pref(Constants::PREFS_LAST_LEVEL_ID), c.lastLevelAfter);
        // The next case builds a new App, but the recorded answers belong to the fixture and have
        // to be emptied separately.
        app.reset();
        hides.clear();
    }
}

// ---- the stars, the chest, the wheel and the piggy bank -----------------------------------------

TEST_F(WinPopup, OnlyAWinOnTheHighestLevelFeedsTheChestTheWheelAndThePiggyBank) {
    struct Case {
        bool highest;
        int chestAfter, wheelAfter, piggyBankPopups;
        const char* wheelText;
    };
    // On the highest level the chest goes from 5 to 8, the wheel from 3 to 4, and the piggy bank
    // popup opens once. On a lower level the same three stars leave all of it as stored.
    for (const Case& c : {Case{true, 8, 4, 1, "4/10"}, Case{false, 5, 3, 0, "3/10"}}) {
        SCOPED_TRACE(c.highest ? "highest" : "lower");
        // The piggy bank popup's first showing is due.
        Open([](IPreferences& p) {
            p.SetInt(WHEEL, 3);
            p.SetInt(PiggyBankController::PREFS_SHOWN_TUTORIAL, 0);
        });
        Win(20, 3, c.highest);
        // Stops at whichever comes first. With the piggy bank popup open the sequence does not
        // finish, so waiting for the finish alone would run out of time.
        ASSERT_TRUE(RunUntil([this] { return popup().pShowFinished() || piggyBankPopups > 0; }));
        if (piggyBankPopups) {
            EXPECT_TRUE(popup().pShowingPiggyBank());
            Seconds(1);
            EXPECT_FALSE(popup().pShowFinished()) << "the piggy bank popup is waited for";
            // The test answers in place of the piggy bank popup; this signal is what lets the
            // sequence go on.
            app->pSignals().Fire(GUIPiggyBankPopup_Hiding{});
        }
        ASSERT_TRUE(RunUntil([this] { return popup().pShowFinished(); }));
        EXPECT_EQ(Pref(CHEST_STARS), c.chestAfter);
        EXPECT_EQ(Pref(WHEEL), c.wheelAfter);
        EXPECT_EQ(piggyBankPopups, c.piggyBankPopups);
        EXPECT_EQ(popup().pLuckyWheelProgressText().GetText(), c.wheelText);
        // The bar shows the stored progress over ten: 4 gives 0.4 and 3 gives 0.3.
        EXPECT_FLOAT_EQ(popup().pLuckyWheelProgressImage().GetFillAmount(), static_cast<float>(c.wheelAfter) / 10);
        // By the end the trails that flew must be back in their pool.
        EXPECT_EQ(scope().Resolve<GUIStarChestStarTrail::Factory>().pPool().pActiveCount(), 0u);
        EXPECT_TRUE(wheels.empty());
        app.reset();
        piggyBankPopups = 0;
    }
}

// Zero stars: nothing flies, and the popup still lingers a quarter second after the (empty) stars.
// The sequence: scale-in 0.3 s, the chest's slide 0.3 s, the linger 0.25 s, the gift 0.3 s, the
// wheel's fill 1 s.
TEST_F(WinPopup, ZeroStarsFlyNoTrailAndStillWaitAQuarterSecond) {
    Open([](IPreferences&) {});
    Win(20, 0, true);
    // The steps add up to 0.3 + 0.3 + 0.25 + 0.3 + 1 = 2.15 s, so at 2.05 s the popup is not done
    // and at 2.3 s it is. Without the quarter second it would end at 1.9 s and fail the first
    // check.
    Seconds(2.05);
    EXPECT_FALSE(popup().pShowFinished());
    EXPECT_EQ(scope().Resolve<GUIStarChestStarTrail::Factory>().pPool().pActiveCount(), 0u);
    Seconds(0.25);
    EXPECT_TRUE(popup().pShowFinished());
    EXPECT_EQ(Pref(CHEST_STARS), 5);
    // Stars that were not earned stay at scale 0.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(popup().pStar(i).transform().GetLocalScale().x, 0.0f);
}

// The tenth win on the highest level fills the wheel and opens it with a free spin; the gift waits
// for the wheel to close, and the icon then reads 0/10.
TEST_F(WinPopup, ProgressNineFillsTheWheelOpensItSpinningAndTheGiftComesAfter) {
    Open([](IPreferences& p) { p.SetInt(WHEEL, 9); });
    Win(20, 1, true);
    ASSERT_TRUE(RunUntil([this] { return !wheels.empty(); }));
    // One opening, with spinRightAway set.
    EXPECT_EQ(wheels, std::vector<bool>{true});
    // The text read when the wheel was asked for: the win has moved 9 to a full 10, though the
    // stored progress is already back at 0 below.
    EXPECT_EQ(wheelTextAtWheel, "10/10");
    EXPECT_FLOAT_EQ(popup().pLuckyWheelProgressImage().GetFillAmount(), 1.0f);
    EXPECT_EQ(giftScaleAtWheel, 0.0f) << "no gift before the wheel";
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Pref(WHEEL, -1), 0);
    Seconds(2);
    EXPECT_FALSE(popup().pShowFinished()) << "the wheel is waited for";
    EXPECT_EQ(popup().pCompleteGiftContainer().transform().GetLocalScale().x, 0.0f);
    // Stands in for the player closing the wheel. It empties the icon and lets the gift appear.
    app->pSignals().Fire(GUILuckyWheelPopup_Hiding{});
    Seconds(0.05);
    EXPECT_EQ(popup().pLuckyWheelProgressText().GetText(), "0/10");
    EXPECT_FLOAT_EQ(popup().pLuckyWheelProgressImage().GetFillAmount(), 0.0f);
    ASSERT_TRUE(RunUntil([this] { return popup().pShowFinished(); }));
    EXPECT_FLOAT_EQ(popup().pCompleteGiftContainer().transform().GetLocalScale().x, 1.0f);
}

TEST_F(WinPopup, ProgressBelowNineShowsTheGiftBeforeTheWheelMovesOn) {
    Open([](IPreferences& p) { p.SetInt(WHEEL, 3); });
    Win(20, 1, true);
    // Stops when the gift has all but grown to full size, so the text is read before the wheel's
    // fill has begun.
    ASSERT_TRUE(RunUntil([this] { return popup().pCompleteGiftContainer().transform().GetLocalScale().x > 0.99f; }));
    EXPECT_EQ(popup().pLuckyWheelProgressText().GetText(), "3/10") << "the wheel moves on after the gift";
    ASSERT_TRUE(RunUntil([this] { return popup().pShowFinished(); }));
    // Below ten the order is the reverse of the full wheel's: gift first, then the step from 3 to
    // 4, and no wheel opens.
    EXPECT_EQ(popup().pLuckyWheelProgressText().GetText(), "4/10");
    EXPECT_TRUE(wheels.empty());
}

// ---- the complete gift --------------------------------------------------------------------------

TEST_F(WinPopup, TheBarRunsThroughItsTenFactorsAndWrapsAndTheTextsShowTenTimesTheFactor) {
    Open([](IPreferences&) {});
    Win(20, 1, false);
    ASSERT_TRUE(RunUntil([this] { return popup().pShowFinished(); }));
    GUICompleteGiftAnimation* bar = popup().pCurrentCompleteGiftAnimation();
    ASSERT_NE(bar, nullptr);
    // The list is symmetric and has 1.5 on both sides of the middle and at both ends, so
    // neighbouring places can share a factor. That is why the loop below follows the index and not
    // the factor.
    EXPECT_EQ(bar->pFactors(), (std::vector<float>{1.5f, 2, 3, 2, 1.5f, 1.5f, 2, 3, 2, 1.5f}));
    std::vector<int> indices;
    // Six seconds, one frame at a time, so no change of index is passed over between two looks.
    for (int frame = 0; frame < 60 * 6; ++frame) {
        if (indices.empty() || indices.back() != bar->pCurrentFactorIndex()) {
            indices.push_back(bar->pCurrentFactorIndex());
            // Ten coins times the factor: 1.5 gives 15 and 3 gives 30. Both texts must agree in
            // the same frame in which the index changes.
            const int coins = static_cast<int>(bar->pCurrentMultiplyFactor() * 10);
            EXPECT_EQ(popup().pCompleteGiftAmountText(0).GetText(), std::to_string(coins));
            EXPECT_EQ(popup().pCompleteGiftAmountText(1).GetText(), std::to_string(coins));
        }
        Seconds(1.0 / 60);
    }
    // A lap has ten places, so twelve entries prove that the step from 9 back to 0 was seen.
    ASSERT_GE(indices.size(), 12u) << "more than one lap";
    // Each index must follow the one before by exactly one: after 4 comes 5, after 9 comes (9 + 1)
    // % 10 = 0.
    for (size_t i = 1; i < indices.size(); ++i) EXPECT_EQ(indices[i], (indices[i - 1] + 1) % 10) << i;
}

TEST_F(WinPopup, AGiftStoppedOnThreeGivesThirtyCoinsStoredBeforeTheyAreShown) {
    Open([](IPreferences& p) { p.SetInt(CoinController::PREFS_COINS, 100); });
    ads.videoWatched = true;
    Win(20, 1, false);
    ASSERT_TRUE(RunUntil([this] { return popup().pShowFinished(); }));
    GUICompleteGiftAnimation& bar = *popup().pCurrentCompleteGiftAnimation();
    // Returns before running another frame, so the tap below comes while the bar still stands on
    // 3.
    ASSERT_TRUE(RunUntil([&bar] { return bar.pCurrentMultiplyFactor() == 3.0f; }));
    popup().WatchVideoCompleteGift();
    Seconds(0.1);
    ASSERT_EQ(rewards.size(), 1u);
    // A factor of 3 times ten coins.
    EXPECT_EQ(rewards[0].coinAmount, 30);
    EXPECT_TRUE(rewards[0].boosterRewards.empty());
    // Tells the presentation that the coins are already in the balance. If it added them again,
    // 100 would become 160 instead of 130.
    EXPECT_TRUE(rewards[0].alreadyStored);
    EXPECT_EQ(coinsAtReward, 130) << "credited before the presentation";
    EXPECT_EQ(Pref(CoinController::PREFS_COINS), 130) << "and not again by it";
    EXPECT_EQ(Pref(GUIPopupWin::PREFS_TOTAL_SHOWN_REWARDED_COMPLETE_GIFT), 1);
    ASSERT_EQ(Events("ads_video_completegift").size(), 1u);
    // This event carries its total as text, so the expected value is a string and not a number.
    EXPECT_EQ(Events("ads_video_completegift")[0].parameters, (AnalyticsParameters{{"total_show", "1"}}));
    Seconds(0.6);
    EXPECT_EQ(popup().pCompleteGiftContainer().transform().GetLocalScale().x, 0.0f) << "the gift goes";
    // A second tap after the gift has gone must not start another reward, although the ads would
    // still report a watched video.
    popup().WatchVideoCompleteGift();
    Seconds(0.1);
    EXPECT_EQ(rewards.size(), 1u) << "once a popup";
}

TEST_F(WinPopup, AVideoNotWatchedGivesNothingAndOfflineKeepsTheBarPausedForAnotherTry) {
    Open([](IPreferences& p) { p.SetInt(CoinController::PREFS_COINS, 100); });
    ads.videoWatched = false;
    Win(20, 1, false);
    ASSERT_TRUE(RunUntil([this] { return popup().pShowFinished(); }));
    // Taken offline only after the sequence has finished, so the tap is the first thing to meet
    // the lost connection.
    reachability().Set(false);
    popup().WatchVideoCompleteGift();
    Seconds(1);
    EXPECT_EQ(noInternet, 1);
    EXPECT_EQ(ads.videosShown, 0);
    // The bar stops at the tap and stays stopped behind the notice, while the gift keeps its full
    // size for another try.
    EXPECT_FALSE(popup().pCurrentCompleteGiftAnimation()->pIsRunning()) << "paused";
    EXPECT_EQ(popup().pCompleteGiftContainer().transform().GetLocalScale().x, 1.0f) << "still offered";
    reachability().Set(true);
    // Online again, the same gift can be tapped: the failed try did not use it up.
    popup().WatchVideoCompleteGift();
    Seconds(0.6);
    EXPECT_EQ(ads.videosShown, 1);
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(Pref(CoinController::PREFS_COINS), 100);
    // Only a video watched to its end raises the total; this one was shown but not finished.
    EXPECT_EQ(Pref(GUIPopupWin::PREFS_TOTAL_SHOWN_REWARDED_COMPLETE_GIFT), 0);
    EXPECT_EQ(popup().pCompleteGiftContainer().transform().GetLocalScale().x, 0.0f) << "the gift closes";
}

// ---- the wheel's countdown ----------------------------------------------------------------------

TEST_F(WinPopup, AVideoWatchedFourMinutesAgoCountsDownFromAboutAMinuteToSpin) {
    Open([](IPreferences& p) {
        p.SetString(Constants::PREFS_LAST_TIME_WATCHED_VIDEO_LUCKY_WHEEL, "01/01/2026 11:56:00");
    });
    // Not the highest level, so the win does not move the wheel's progress; the test looks at the
    // countdown alone.
    Win(20, 1, false);
    Seconds(0.1);
    const std::string first = popup().pLuckyWheelCountDownText().GetText();
    // Both are accepted, because a tenth of a second has gone from the last minute and the text
    // may or may not show it yet.
    EXPECT_TRUE(first == "01:00" || first == "00:59") << first;
    Seconds(30);
    EXPECT_EQ(popup().pLuckyWheelCountDownText().GetText(), "00:30");
    // Together 61.1 s, past the minute that was left, so the countdown gives way to the word.
    Seconds(31);
    EXPECT_EQ(popup().pLuckyWheelCountDownText().GetText(), "Spin");
}

// ---- the star chest's description ---------------------------------------------------------------

TEST_F(WinPopup, TheChestsFirstDescriptionWaitsForATapAndIsShownOnce) {
    // Overrides the 1 that Open stores, so the description is due again.
    Open([](IPreferences& p) { p.SetInt(StarChestController::PREFS_SHOWN_STAR_CHEST_TUTORIAL, 0); });
    // It has to be the highest level, because a win on a lower one does not feed the chest.
    Win(20, 1, true);
    ASSERT_TRUE(RunUntil([this] { return popup().pTutorialLayer().pActiveSelf(); }));
    EXPECT_EQ(popup().pTutorialMessageText().GetText(), "Collect 20 stars to open STAR CHEST");
    // There is no time limit: without the tap the sequence still stands here after three seconds.
    Seconds(3);
    EXPECT_FALSE(popup().pShowFinished()) << "waiting for the tap";
    popup().Ins_TutorialScreenOnPressed();
    ASSERT_TRUE(RunUntil([this] { return popup().pShowFinished(); }));
    EXPECT_FALSE(popup().pTutorialLayer().pActiveSelf());
    // Stored once shown. With this value at 1, as in the other tests, the sequence runs through
    // without a tap.
    EXPECT_EQ(Pref(StarChestController::PREFS_SHOWN_STAR_CHEST_TUTORIAL), 1);
}

}  // namespace
}  // namespace Tolva::Glimmer
