// The game scene in the headless App, from scene start to the first shot: the start-up sequence
// and its frame count, the free random booster offer beyond level 12, the pre-level rewards and
// their flags, the run-wide start counters, and a level that is not there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/Board.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "cannon/GUIDebug.h"
#include "composition/BoardStage.h"
#include "composition/GameSceneInstaller.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/HeaderSignals.h"
#include "contracts/INewObstacleLevels.h"
#include "contracts/LevelSignals.h"
#include "contracts/PopupSignals.h"
#include "contracts/TransitionSignals.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/resources/Resources.h"
#include "platform/support/HeadlessSettings.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
#include "play/states/GameStateLoadingLevel.h"
#include "popups/GUINewObstaclePopup.h"
#include "popups/NoRewardPopups.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/shell/IFrameRateController.h"
#include "contracts/TransitionSignals.h"

namespace Tolva::Glimmer::Testing {
namespace {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

// The free random booster offer answered with a rewarded video, on the next frame.
class RewardingBoosterPopup final : public IPopupShownBy<GUIFreeRandomBoosterPopup_Showing> {
public:
    // The subscription captures `this`, so the destructor has to drop it before the object goes.
    // The signal handler cannot await, so it starts Close as a coroutine of its own and lets it
    // run on with Forget.
    explicit RewardingBoosterPopup(SignalBus& signals)
        : _signals(signals),
          _subscription(signals.Subscribe<GUIFreeRandomBoosterPopup_Showing>(
              std::function<void()>([this] { Close().Forget(); }))) {}
    ~RewardingBoosterPopup() override { _signals.Unsubscribe(_subscription); }

private:
    Task<void> Close() {
        // The answer leaves a frame later, outside the Fire call that is still delivering the
        // offer. This also keeps the Rewarding state alive past a frame's end, where RunUntil can
        // record it.
        co_await NextFrame();
        // The true is what later turns up as hasRewardedByVideo in the rewards record.
        _signals.Fire(GUIFreeRandomBoosterPopup_Hiding{true});
    }
    SignalBus& _signals;
    Subscription _subscription;
};

// The names differ from the preference keys: selected is stored under PREFS_LAST_LEVEL_ID, highest
// under PREFS_CURRENT_LEVEL_ID and highestLost under PREFS_HIGHEST_LOSE_LEVEL_ID.
struct Progress {
    int selected = 1;
    int highest = 1;
    int highestLost = 1;
};

// A headless App whose asset root holds the shipped levels and copies of level 2 as levels 12 and
// 13 (the free booster offer starts beyond 12); the game scene opens on the progress given.
class GameScene : public ::testing::Test {
protected:
    GameScene() {
        GlobalData::ResetForTests();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/glimmer-gamescene-XXXXXX";
        dir = mkdtemp(pattern);
        const fs::path levels = fs::path(dir) / "assets/Data/Levels";
        fs::create_directories(levels);
        const fs::path shipped = fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels";
        for (const auto& entry : fs::directory_iterator(shipped)) fs::copy_file(entry.path(), levels / entry.path().filename());
        // The shipped set may already hold these two numbers, and copy_file fails on an existing
        // target unless told to overwrite. Both then play exactly like level 2, so the cases
        // differ in progress and not in the board.
        for (int copy : {12, 13})
            fs::copy_file(shipped / "level_2.json", levels / ("level_" + std::to_string(copy) + ".json"),
                          fs::copy_options::overwrite_existing);
        // The sink is in place before the first App is built, so what the App logs while starting
        // is captured too.
        log = std::make_shared<CaptureLogSink>();
        Log::AddSink(log);
        NewApp();
    }
    ~GameScene() override {
        // The App goes first, while the sink, the globals and the directory holding its data and
        // assets still exist. The globals are process-wide and would otherwise leak into the next
        // test.
        app.reset();
        Log::RemoveSink(log);
        GlobalData::ResetForTests();
        fs::remove_all(dir);
    }

    void NewApp() {
        app.reset();
        AppSettings s = Platform::Testing::HeadlessSettings(dir + "/data", 7, dir + "/assets");
        s.debugOverlay = debugOverlay;
        app = std::make_unique<App>(s, "");
        app->pScenes().Register(SceneIndices::GAME, "game", [this](SceneContext& ctx) {
            if (extraBindings) extraBindings(ctx.container);
            InstallGameScene(ctx, app->pBackend());
        });
        SignalBus& bus = signals();
        subscriptions = {
            bus.Subscribe<GUIFreeRandomBoosterPopup_Showing>(std::function<void()>([this] { ++freeBoosterOffers; })),
            bus.Subscribe<InGameRewards_Showing>([this](const InGameRewards_Showing& r) { rewards.push_back(r); }),
            bus.Subscribe<GUITransition_Hiding>(std::function<void()>([this] { transitionHidden = frame; })),
            bus.Subscribe<Header_PositionUpdated>([this](const Header_PositionUpdated& h) {
                headerPlaced = frame;
                headerPosition = h.position;
            }),
        };
    }

    // The game scene opens at once on that progress.
    void Open(Progress p) {
        // The preferences have to be written before the load, because the scene picks its level
        // from them as it starts. LoadSceneNow then builds the scene without running a frame, so
        // the count from 0 covers the whole start-up.
        IPreferences& prefs = app->pProject().Resolve<IPreferences>();
        prefs.SetInt(Constants::PREFS_LAST_LEVEL_ID, p.selected);
        prefs.SetInt(Constants::PREFS_CURRENT_LEVEL_ID, p.highest);
        prefs.SetInt(Constants::PREFS_HIGHEST_LOSE_LEVEL_ID, p.highestLost);
        app->pScenes().LoadSceneNow(SceneIndices::GAME);
        app->Start();
        frame = 0;
    }

    // Runs frames until the current state is `state`; false when it never came. `frame` counts the
    // frames since the scene opened; `states` lists every state seen at a frame's end.
    bool RunUntil(GameStates state, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            // The check comes before the frame, so a state that is already current costs no frame
            // and `frame` stays as it was.
            if (manager().CurrentState() == state) return true;
            ++frame;
            app->pLoop().RunFrames(1);
            // Only changes are recorded, and only as they stand at the end of a frame. A state
            // entered and left within one frame does not appear, and the state at Open is recorded
            // after the first frame if it is still current.
            if (states.empty() || states.back() != manager().CurrentState()) states.push_back(manager().CurrentState());
            // Sampled at the frame's end like the states. The number of slide frames depends on
            // the board, so the test measures it instead of assuming it.
            if (stage().moving.pIsMoving()) ++scrollFrames;
        }
        // The loop ends after running a frame, so the state reached in the very last one still has
        // to be checked.
        return manager().CurrentState() == state;
    }

    SignalBus& signals() { return app->pProject().Resolve<SignalBus>(); }
    // Resolved anew at each call, because NewApp and a scene load change the active container. A
    // reference taken from it should not be kept across either.
    Container& scope() { return *app->pScenes().pActiveContainer(); }
    GameStateManager& manager() { return scope().Resolve<GameStateManager>(); }
    BoardStage& stage() { return scope().Resolve<BoardStage>(); }
    Board& board() { return scope().Resolve<Board>(); }

    std::string dir;
    std::shared_ptr<CaptureLogSink> log;
    std::unique_ptr<App> app;
    std::function<void(Container&)> extraBindings;
    bool debugOverlay = false;  // read by NewApp
    std::vector<Subscription> subscriptions;
    int frame = 0;
    int scrollFrames = 0;
    int freeBoosterOffers = 0;
    std::vector<InGameRewards_Showing> rewards;
    std::optional<int> transitionHidden;
    std::optional<int> headerPlaced;
    Vec3 headerPosition;
    std::vector<GameStates> states;
};

// Triple swap is left out of the sum, since swap3BoosterAmount is checked by itself. The free
// booster is random, so a test can expect a total of 1 but not a particular kind.
int BoosterCount(const InGameRewards_Showing& r) {
    return r.bombBoosterAmount + r.fireballBoosterAmount + r.lightningBoosterAmount + r.rainbowBoosterAmount;
}

TEST_F(GameScene, TheStartUpSequenceTakesItsFramesAndEndsWaitingForTheFirstShot) {
    Open({.selected = 2, .highest = 2});
    EXPECT_EQ(manager().CurrentState(), GameStates::LoadingLevel) << "Startup left within the scene's start";
    // The level is loaded a second time, apart from the scene, to take the expected cell count and
    // bubble quantity from the file instead of writing them here.
    const std::optional<BoardData> level = LevelLoader(app->pProject().Resolve<Resources>(),
                                                       app->pProject().Resolve<IPreferences>())
                                               .Load(2);
    ASSERT_TRUE(level);
    // The board takes one frame per five cells.
    const int loadFrames = (static_cast<int>(level->bubbles.size()) + 4) / 5;

    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    // The sums below contain scrollFrames itself, so they would also hold for a board that never
    // moved. This check rules that out.
    ASSERT_GT(scrollFrames, 10) << "the board slid in";
    // With 50 cells and 30 slide frames, loadFrames is (50 + 4) / 5 = 10. The transition then
    // hides at frame 20 + 10 + 2 + 60 = 92, the header is placed at 92 + 5 + 30 = 127, and input
    // is awaited one frame later, at 128.
    EXPECT_EQ(frame, 20 + 2 + 60 + 5 + 1 + loadFrames + scrollFrames);
    ASSERT_TRUE(transitionHidden);
    EXPECT_EQ(*transitionHidden, 20 + loadFrames + 2 + 60);
    ASSERT_TRUE(headerPlaced);
    EXPECT_EQ(*headerPlaced, 20 + loadFrames + 2 + 60 + 5 + scrollFrames);
    // With nothing to hand out Rewarding passes straight on, within the frame it was entered.
    EXPECT_EQ(states, (std::vector<GameStates>{GameStates::LoadingLevel, GameStates::WaitingForInput}));
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(freeBoosterOffers, 0);

    // The board in its playing place, the header at the top of the playing area, the cannon loaded.
    EXPECT_EQ(stage().view.pPosition().y, stage().moving.GetCorrectBoardPosition(board().pCurrentBoardRows()).y);
    const CannonProperties& p = stage().properties;
    EXPECT_FLOAT_EQ(headerPosition.y, scope().Resolve<CannonView>().pCannonPosition().y +
                                          Board::ROW_HEIGHT * static_cast<float>(p.minDisplayBubbleRows +
                                                                                 p.rowsFromCannonToBoard));
    CannonInventoryHandler& cannon = scope().Resolve<CannonInventoryHandler>();
    // Loading a bubble does not spend it: the quantity still equals the level's full number with
    // one bubble in the cannon, and goes down with the shot.
    EXPECT_NE(cannon.pLoadedBubble(), nullptr);
    EXPECT_EQ(cannon.pBubbleQuantity(), level->bubbleQuantity);

    EXPECT_EQ(GlobalData::StartMatchCount, 1);
    EXPECT_TRUE(GlobalData::IsPlayingHighestLevel);
    EXPECT_EQ(GlobalData::CurrentGameScreen, GameScreens::Playing);
    // The queue may hold other events, so it is searched. The level name is compared as the text
    // "2", and the parameters are tested for presence before they are read.
    bool logged = false;
    for (const CustomEventData& e : AnalyticsHelper::pCustomEventQueue())
        if (e.eventName == "play_game" && e.parameters &&
            *e.parameters == AnalyticsParameters{{"level_name", std::string("2")}})
            logged = true;
    EXPECT_TRUE(logged) << "play_game with the selected level";
}

TEST_F(GameScene, OnlyTheLastLostLevelAtTheFrontBeyondTwelveIsOfferedAFreeBooster) {
    struct Case {
        Progress progress;
        bool offered;
    };
    const Case cases[] = {
        {{.selected = 13, .highest = 13, .highestLost = 13}, true},
        {{.selected = 12, .highest = 12, .highestLost = 12}, false},  // not beyond 12
        {{.selected = 13, .highest = 14, .highestLost = 13}, false},  // replaying behind the front
        {{.selected = 13, .highest = 13, .highestLost = 12}, false},  // not lost there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress.selected);
        freeBoosterOffers = 0;
        rewards.clear();
        // The player declines the offer at once (the stand-in that answers without a video).
        extraBindings = [](Container& c) {
            c.Bind<FreeRandomBoosterPopupClosed>()
                .FromFactory([](Container& c) { return std::make_unique<FreeRandomBoosterPopupClosed>(c.Resolve<SignalBus>()); })
                .As<IPopupShownBy<GUIFreeRandomBoosterPopup_Showing>>();
        };
        NewApp();
        Open(c.progress);
        ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
        EXPECT_EQ(freeBoosterOffers, c.offered ? 1 : 0);
        EXPECT_EQ(GlobalData::IsPlayingHighestLevel, c.progress.selected == c.progress.highest);
        // Declined (the offer's stand-in closes without a video): nothing to hand out.
        EXPECT_TRUE(rewards.empty());
    }
}

TEST_F(GameScene, ARewardedOfferAndThePreLevelBoostersGoToTheBannerInOneRecordAndTheFlagsAreCleared) {
    extraBindings = [](Container& c) {
        c.Bind<RewardingBoosterPopup>()
            .FromFactory([](Container& c) { return std::make_unique<RewardingBoosterPopup>(c.Resolve<SignalBus>()); })
            .As<IPopupShownBy<GUIFreeRandomBoosterPopup_Showing>>();
    };
    NewApp();
    // These flags are read during the scene's start, so they have to be set before Open. NewApp
    // does not touch them.
    GlobalData::ActivatedBoosterExtraBubbles = true;
    GlobalData::ActivatedBoosterTripleSwap = true;
    Open({.selected = 13, .highest = 13, .highestLost = 13});
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    // Three sources end up in one record: 5 bubbles from the extra-bubbles flag, 1 triple swap
    // from its flag, and 1 random booster from the video. Separate records would give a size above
    // 1 here.
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].bubbleAmount, 5);
    EXPECT_EQ(rewards[0].swap3BoosterAmount, 1);
    EXPECT_TRUE(rewards[0].hasRewardedByVideo);
    EXPECT_EQ(BoosterCount(rewards[0]), 1) << "one booster, amount 1";
    // Rewarding waited for the offer and for the banner.
    EXPECT_EQ(states, (std::vector<GameStates>{GameStates::LoadingLevel, GameStates::Rewarding,
                                               GameStates::WaitingForInput}));
    // A flag left standing would grant its booster again at the next start.
    EXPECT_FALSE(GlobalData::ActivatedBoosterExtraBubbles);
    EXPECT_FALSE(GlobalData::ActivatedBoosterTripleSwap);
}

TEST_F(GameScene, EveryStartCountsAMatchResetsTheOutOfMovesCountAndGrantsThePreLevelBoostersOnce) {
    GlobalData::ActivatedBoosterExtraBubbles = true;
    // Level 2 lies behind the front at 3, so this start must not count as playing the highest
    // level, and no free booster is offered.
    Open({.selected = 2, .highest = 3});
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    EXPECT_EQ(GlobalData::StartMatchCount, 1);
    EXPECT_FALSE(GlobalData::IsPlayingHighestLevel);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].bubbleAmount, 5);
    EXPECT_EQ(rewards[0].swap3BoosterAmount, 0);
    EXPECT_EQ(BoosterCount(rewards[0]), 0);
    EXPECT_FALSE(GlobalData::ActivatedBoosterExtraBubbles);

    // The same level started again: counted, the out-of-moves count back to 0, nothing granted twice.
    GlobalData::OutOfMovesPopupShownCount = 3;
    // LoadScene does not switch within the call, as LoadSceneNow does, so one frame is run first.
    // Without it RunUntil would find the old scene still in WaitingForInput and return at once,
    // with nothing restarted.
    app->pScenes().LoadScene(SceneIndices::GAME);
    app->pLoop().RunFrames(1);
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    EXPECT_EQ(GlobalData::StartMatchCount, 2);
    EXPECT_EQ(GlobalData::OutOfMovesPopupShownCount, 0);
    // Still the single record from the first start: the flag was cleared there, and the same
    // subscription listened through both.
    EXPECT_EQ(rewards.size(), 1u);
}

// The level's frame waits run at the screen's full rate: at the battery-saving rate the 88 frames
// behind the transition screen took twice as long. The normal rate is asked for as the loading
// begins (after a cold start the loading screen left the battery-saving one) and again as the
// transition screen goes, and the battery-saving rate never.
class RecordingFrameRate final : public IFrameRateController {
public:
    void SetBatterySavingFPS() override { calls.push_back("battery saving at " + std::to_string(*frame)); }
    void SetNormalFPS() override { calls.push_back("normal at " + std::to_string(*frame)); }
    const int* frame = nullptr;
    std::vector<std::string> calls;
};

TEST_F(GameScene, TheLevelsFrameWaitsRunAtTheFullFrameRate) {
    RecordingFrameRate rate;
    rate.frame = &frame;
    extraBindings = [&rate](Container& c) { c.Bind<RecordingFrameRate>().FromInstance(rate).As<IFrameRateController>(); };
    Open({.selected = 2, .highest = 2});
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    ASSERT_TRUE(transitionHidden);
    EXPECT_EQ(rate.calls, (std::vector<std::string>{"normal at 0", "normal at " + std::to_string(*transitionHidden)}));
}

TEST_F(GameScene, TheDebugOverlayShowsTheFrameTimeTheStateAndTheFitMessage) {
    debugOverlay = true;
    NewApp();
    Open({.selected = 2, .highest = 2});
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    app->pLoop().RunFrames(2);
    const GUIDebug& debug = scope().Resolve<GUIDebug>();
    ASSERT_TRUE(debug.pShown());
    EXPECT_EQ(debug.pOverlayText().rfind("frame 16.7 ms\nstate WaitingForInput", 0), 0u) << debug.pOverlayText();
    EXPECT_NE(app->pScenes().pActiveScene()->FindObject("Debug Overlay Line"), nullptr);
    // Drawn over the header, which the scene builds later on the same canvas.
    const DrawList& drawn = *app->pHeadless()->pLastFrame();
    auto drawnAt = [&](const std::string& text) {
        for (size_t i = 0; i < drawn.items.size(); ++i)
            if (drawn.items[i].text == text) return static_cast<int>(i);
        return -1;
    };
    EXPECT_GT(drawnAt("state WaitingForInput"), drawnAt("LEVEL 2"));
    EXPECT_GE(drawnAt("LEVEL 2"), 0);
    // The cannon's fit decision reaches it.
    signals().Fire(GUIDebugSignal_SpawningBubbleFit{true, 3, 4, BubbleColor::Red, 5});
    app->pLoop().RunFrames(1);
    EXPECT_NE(debug.pOverlayText().find("Spawn fit color"), std::string::npos) << debug.pOverlayText();
}

TEST_F(GameScene, AMissingLevelLeavesTheSceneLoadingOnTheTransitionScreen) {
    fs::remove(fs::path(dir) / "assets/Data/Levels/level_77.json");  // every level ships: take one away
    Open({.selected = 77, .highest = 77});
    // The result is ignored because the state is expected never to come. The call serves to run
    // 400 frames, enough to show that the scene stays where it is.
    RunUntil(GameStates::Rewarding, 400);
    EXPECT_EQ(manager().CurrentState(), GameStates::LoadingLevel);
    // A count of 1 over all those frames shows that the loading state reports the failure once and
    // does not retry and log in every frame.
    EXPECT_EQ(log->Count(GameStateLoadingLevel::LEVEL_MISSING), 1u);
    EXPECT_TRUE(log->Contains(GameStateLoadingLevel::LEVEL_MISSING, LogLevel::Error));
    EXPECT_FALSE(transitionHidden) << "the transition screen stays";
    // A match is counted after its level has loaded, so a failed load leaves the counter and the
    // board empty.
    EXPECT_EQ(GlobalData::StartMatchCount, 0);
    EXPECT_EQ(board().pCurrentBoardRows(), 0);
}

// Needs no App: SelectLevelToTry works on preferences alone, here on a database in memory.
TEST(SelectLevelToTry, SelectsTheLevelAndUnlocksItWithoutEverLoweringTheHighest) {
    struct Case {
        std::optional<int> highest;  // stored before, or none
        int level;
        int expectedHighest;
    };
    // Stored 20 with level 2 must stay 20, while stored 5 with level 6 rises to 6. With nothing
    // stored, level 13 becomes the highest straight away.
    const Case cases[] = {{std::nullopt, 1, 1}, {std::nullopt, 13, 13}, {20, 2, 20}, {5, 5, 5}, {5, 6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // A fresh store per case, so the highest level of one case cannot hold up the next.
        std::unique_ptr<SqlitePreferences> prefs = SqlitePreferences::OpenInMemory();
        if (c.highest) prefs->SetInt(Constants::PREFS_CURRENT_LEVEL_ID, *c.highest);
        SelectLevelToTry(*prefs, c.level);
        EXPECT_EQ(prefs->GetInt(Constants::PREFS_LAST_LEVEL_ID, 1), c.level);
        EXPECT_EQ(prefs->GetInt(Constants::PREFS_CURRENT_LEVEL_ID, 1), c.expectedHighest);
    }
}

// The more-bubbles offer keeps quiet on the levels that open with an introduction: the list it reads
// is the introductions' own.
TEST_F(GameScene, TheLevelsThatOpenWithANewObstaclePopupAreThePopupsOwn) {
    Open({.selected = 6, .highest = 6});
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    const INewObstacleLevels& levels = scope().Resolve<INewObstacleLevels>();
    const GUINewObstaclePopup& popup = scope().Resolve<GUINewObstaclePopup>();
    EXPECT_TRUE(levels.OpensWithNewObstaclePopup(6));
    for (int level = 1; level <= 60; ++level)
        EXPECT_EQ(levels.OpensWithNewObstaclePopup(level), popup.ObstacleOf(level) != nullptr) << level;
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
