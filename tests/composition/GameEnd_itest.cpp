// The end of a level through the real states of the game scene in the headless App: a won level's
// throw, score record, progress, events, piggy-bank step, interstitial rule and popup, the level
// popup from level 4 on, a lost level's highest lost level, the temporary panels' buttons, and
// Replay and BackToMap leaving nothing of the level alive in the pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/BoardView.h"
#include "bubbles/BubbleCollider.h"
#include "bubbles/BubbleHalfColorFacade.h"
#include "bubbles/BubbleKinds.h"
#include "bubbles/ShieldFacade.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "composition/GameSceneInstaller.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/PopupSignals.h"
#include "contracts/RewardSignals.h"
#include "contracts/RewardSignals.h"
#include "composition/support/GameFinger.h"
#include "ingame/GUIHeader.h"
#include "ingame/InGameEffectsInstaller.h"
#include "ingame/LevelScoreHolder.h"
#include "ingame/ScoreController.h"
#include "platform/app/App.h"
#include "platform/scene/UIEventSystem.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/support/HeadlessSettings.h"
#include "play/GameStateManager.h"
#include "play/tutorial/TutorialView.h"
#include "popups/GUINewObstaclePopup.h"
#include "play/states/GameStateWin.h"
#include "popups/GUIPopupLevel.h"
#include "popups/GUIPopupLose.h"
#include "popups/GUIPopupOutOfMoves.h"
#include "popups/GUIPopupWin.h"
#include "rewards/CoinController.h"
#include "services/ads/NullAdManager.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer::Testing {
namespace {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

// The ads as the game-over rule sees them: every question and request counted, the rule's answer
// set by the test, an interstitial that finishes at once.
class CountingAdManager final : public IAdManager {
public:
    // The inner NullAdManager works on the same bus as the scene and supplies the callbacks and
    // tasks that this class has no need to fake.
    explicit CountingAdManager(SignalBus& signals) : _null(signals) {}

    bool IsVideoLoaded() const override { return false; }
    bool ShowRewardedVideo() override { return false; }
    AdCallback<bool>& onWatchVideoReward() override { return _null.onWatchVideoReward(); }
    Task<bool> AsyncShowRewardedVideo() override { return _null.AsyncShowRewardedVideo(); }
    AdsRequestingState RequestVideoRewarded() override { return AdsRequestingState::DO_NOT_ALLOW; }
    bool CanShowGameOverInterstitial() override {
        // Counted even when the answer is no, so a test can tell "asked and refused" from "never
        // asked".
        ++ruleAsked;
        return allowGameOver;
    }
    Task<void> AsyncShowInterstitial(InterstitialType type) override {
        // The type is noted at the moment of the request, before the task is handed back, so the
        // list keeps the order of the calls.
        shown.push_back(type);
        return _null.AsyncShowInterstitial(type);
    }
    void ShowInterstitial(InterstitialType) override {}
    bool IsInterstitialLoaded() override { return false; }
    AdsRequestingState RequestInterstitial() override { return AdsRequestingState::DO_NOT_ALLOW; }
    AdCallback<bool>& onInterstitialLoaded() override { return _null.onInterstitialLoaded(); }
    AdCallback<>& onOpeningInterstitialAd() override { return _null.onOpeningInterstitialAd(); }
    AdCallback<>& onClosedInterstitialAd() override { return _null.onClosedInterstitialAd(); }
    void RequestBanner() override { ++bannerRequests; }
    void RequestBannerWithDelay(float) override {}
    bool IsBannerLoaded() const override { return false; }
    void ShowBanner() override {}
    void HideBanner() override { ++bannerHidden; }

    bool allowGameOver = false;
    int ruleAsked = 0;
    int bannerRequests = 0;
    int bannerHidden = 0;
    std::vector<InterstitialType> shown;

private:
    // Owns the callback objects that the accessors above return by reference, so it has to live as
    // long as this manager does.
    NullAdManager _null;
};

// A red shot straight up wins the stem level: it pops the red stem and the rest falls.
constexpr double WINNING_AIM = 90;
// Goals the stem level's win cannot reach: no star.
const nlohmann::json UNREACHABLE_GOALS = {1000000, 2000000, 3000000};

class GameEnd : public ::testing::Test {
protected:
    GameEnd() {
        // GlobalData and AnalyticsHelper are static and outlast a fixture, so they are reset on
        // the way in and on the way out.
        GlobalData::ResetForTests();
        AnalyticsHelper::Reset();
        // mkdtemp writes the chosen name over the X's, which is why this is a writable array and
        // not a string literal.
        char pattern[] = "/tmp/glimmer-end-XXXXXX";
        dir = mkdtemp(pattern);
        fs::create_directories(LevelsDir());
        stem = nlohmann::json::parse(std::ifstream(fs::path(GLIMMER_TEST_ASSET_ROOT) / "../tests/tools/sim/level_play_stem.json"));
        oneBubble = nlohmann::json::parse(std::ifstream(fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels/level_1.json"));
        // With a single bubble, one shot that does not clear the board uses up the moves; this is
        // how the losing cases get to the out-of-moves panel.
        oneBubble["bubbleQuantity"] = 1;
    }
    ~GameEnd() override {
        // The App goes first: its destructor still unloads the scene, which may use the static
        // state and the files removed below.
        app.reset();
        GlobalData::ResetForTests();
        AnalyticsHelper::Reset();
        fs::remove_all(dir);
    }

    // Between the cases of a table: a fresh App on a fresh data folder.
    void TearDownApp() {
        // Destroyed before the records are cleared, because unloading the scene can still call
        // listeners that write into them. The level files stay; only the data folder with the
        // saved preferences is removed, so a case writes its own levels but starts without the
        // progress of the one before.
        app.reset();
        subs.clear();
        winShown.clear();
        levelPopups.clear();
        piggyBank.clear();
        replayedAt.clear();
        aliveWhenLeft.clear();
        leftUnderTheScene.clear();
        loseShown = 0;
        leftWin = 0;
        GlobalData::ResetForTests();
        AnalyticsHelper::Reset();
        fs::remove_all(fs::path(dir) / "data");
    }

    fs::path LevelsDir() const { return fs::path(dir) / "assets/Data/Levels"; }
    void WriteLevel(int number, const nlohmann::json& level) {
        std::ofstream(LevelsDir() / ("level_" + std::to_string(number) + ".json")) << level.dump();
    }
    // Without goals the stem level keeps those from its file; with them only the "goals" entry of
    // a copy is replaced, and `stem` itself stays as loaded for the next case.
    void WriteStem(int number, std::optional<nlohmann::json> goals = std::nullopt) {
        nlohmann::json level = stem;
        if (goals) level["goals"] = *goals;
        WriteLevel(number, level);
    }

    // The App, with the level `selected` chosen and `highest` the highest unlocked level.
    void Start(int selected, int highest, bool online = false) {
        AppSettings s = Platform::Testing::HeadlessSettings(dir + "/data", 3, dir + "/assets");
        AppParts parts;
        auto reach = std::make_unique<FixedReachability>(online);
        parts.reachability = std::move(reach);
        app = std::make_unique<App>(s, "", std::move(parts));
        app->pScenes().Register(SceneIndices::GAME, "game", [this](SceneContext& ctx) {
            ctx.container.Bind<CountingAdManager>()
                .FromFactory([](Container& c) { return std::make_unique<CountingAdManager>(c.Resolve<SignalBus>()); })
                .As<IAdManager>();
            InstallGameScene(ctx, app->pBackend());
        });
        app->pScenes().Register(SceneIndices::MAP, "map", [](SceneContext&) {});
        // Kept apart from `app`, which is already null while the App's destructor unloads the scene.
        scenes = &app->pScenes();
        IPreferences& prefs = app->pProject().Resolve<IPreferences>();
        prefs.SetInt(Constants::PREFS_CURRENT_LEVEL_ID, highest);
        prefs.SetInt(Constants::PREFS_LAST_LEVEL_ID, selected);
        if (startingCoins > 0) prefs.SetInt(CoinController::PREFS_COINS, startingCoins);
        SignalBus& bus = app->pProject().Resolve<SignalBus>();
        subs = {
            bus.Subscribe<PopupWin_Show>([this](const PopupWin_Show& s) {
                winShown.push_back(s.levelId);
                winShownAt = Time().pTime();
            }),
            bus.Subscribe<PopupLevel_Show>([this](const PopupLevel_Show& s) { levelPopups.push_back(s.selectedLevel); }),
            bus.Subscribe<PopupLose_Show>(std::function<void()>([this] { ++loseShown; })),
            bus.Subscribe<GUIPiggyBankCollectCoin_Showing>(
                [this](const GUIPiggyBankCollectCoin_Showing& s) { piggyBank.push_back(s.collectedStars); }),
        };
        app->pScenes().LoadSceneNow(SceneIndices::GAME);
        manager().AddChangeListener([this](GameStates from, GameStates to) {
            if (from == GameStates::Win && to != GameStates::Win) ++leftWin;
            if (to == GameStates::Replay) replayedAt.push_back(Prefs().GetInt(Constants::PREFS_LAST_LEVEL_ID, 1));
            // What the leaving states start belongs to the scene, whoever asked for them.
            if (to == GameStates::Replay || to == GameStates::BackToMap)
                leftUnderTheScene.push_back(Lifetime::Current() == scope().pLifetime());
            // Replay's one frame is over; the next level is not built yet.
            if (from == GameStates::Replay) aliveWhenLeft.push_back(LevelObjectsAlive());
        });
        app->pScenes().AddUnloadingListener([this](int index) {
            if (index == SceneIndices::GAME && State() == GameStates::BackToMap) aliveWhenLeft.push_back(LevelObjectsAlive());
        });
        app->Start();
        ASSERT_TRUE(RunUntil([this] { return State() == GameStates::WaitingForInput && Idle(); }));
    }

    // Looks before each frame and once more after the last, so a condition that already holds
    // costs no frame. With maxFrames 10 there are at most 10 frames and 11 looks. False means the
    // frames ran out, which callers turn into a failure with ASSERT_TRUE.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 4000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            app->pLoop().RunFrames(1);
        }
        return done();
    }
    // Sees only the state in which a frame ends; one entered and left within the same frame goes
    // by unnoticed. Such short states are caught by the change listener in Start instead.
    bool RunUntilState(GameStates state) {
        return RunUntil([this, state] { return State() == state; });
    }

    // Looked up on each call, so it follows a change of scene. References resolved from it belong
    // to that scene and must not be kept across an unload or TearDownApp.
    Container& scope() { return *scenes->pActiveContainer(); }
    GameStateManager& manager() { return scope().Resolve<GameStateManager>(); }
    GameStates State() { return manager().CurrentState(); }
    CannonInventoryHandler& cannon() { return scope().Resolve<CannonInventoryHandler>(); }
    bool Idle() { return !cannon().pIsReloading() && !cannon().pIsShooting(); }
    CountingAdManager& ads() { return scope().Resolve<CountingAdManager>(); }
    IPreferences& Prefs() { return app->pProject().Resolve<IPreferences>(); }
    const FrameTime& Time() { return app->pProject().Resolve<FrameTime>(); }
    // A cast to a reference throws if the App runs on another backend, so a wrong setup stops at
    // once.
    HeadlessBackend& backend() { return dynamic_cast<HeadlessBackend&>(app->pBackend()); }

    // Presses at `world` from the next frame, holds and lets go; runs up to the frame of the release.
    void Tap(Vec3 world, int holdFrames = 4) {
        PressHoldRelease(*app, scope().Resolve<BoardView>().pCamera(), world, holdFrames);
    }
    void Shoot(double degrees) {
        // A new obstacle's introduction (levels 15, 19, ...) is closed as a player does.
        GUINewObstaclePopup& introduction = scope().Resolve<GUINewObstaclePopup>();
        if (introduction.pIsOpen()) {
            introduction.Close();
            ASSERT_TRUE(RunUntil([&] { return !introduction.pIsShown(); }));
        }
        // A lesson's overlay (level 3) is answered as a player does: a tap on its lit spot.
        TutorialView& lesson = scope().Resolve<TutorialView>();
        if (lesson.pOverlayOn()) {
            Tap(lesson.pHoleWorldPosition(), 1);
            ASSERT_TRUE(RunUntil([&] { return !lesson.pOverlayOn() && Idle(); }));
        }
        Tap(CannonAimHandler::PointTowards(scope().Resolve<CannonView>().pCannonPosition(), degrees, 6));
    }
    // Taps Play on the level start popup once it has scaled in (on level 5, after the tutorial's
    // continue).
    void PlayOnLevelPopup() {
        GUIPopupLevel& popup = scope().Resolve<GUIPopupLevel>();
        ASSERT_TRUE(RunUntil([&popup] {
            return popup.pIsOpen() && popup.pBodyScale() == 1.0f &&
                   (popup.pSelectedLevel() != GUIPopupLevel::TUTORIAL_LEVEL || popup.pShowingTutorial());
        }));
        if (popup.pShowingTutorial()) Tap(popup.pTutorialContinueButton().pRectTransform().transform().GetPosition(), 1);
        Tap(popup.pPlayButton().pRectTransform().transform().GetPosition(), 1);
    }

    GUIPopupWin& winPopup() { return scope().Resolve<GUIPopupWin>(); }
    // Runs on until the win popup's opening sequence is over, tapping through the star chest's
    // first-time description on the way (the tap that takes it away lands on the title).
    bool WinPopupReady() {
        GUIPopupWin& popup = winPopup();
        for (int taps = 0; taps < 3; ++taps) {
            if (!RunUntil([&popup] { return popup.pShowFinished() || popup.pTutorialLayer().pActiveInHierarchy(); }))
                return false;
            if (popup.pShowFinished()) return true;
            app->pLoop().RunFrames(60);
            Tap(popup.pTitle().pRectTransform().transform().GetPosition(), 1);
        }
        return RunUntil([&popup] { return popup.pShowFinished(); });
    }
    // Taps one of the win popup's exits once it takes presses.
    void TapOnWinPopup(Button& (GUIPopupWin::*button)() const) {
        ASSERT_TRUE(WinPopupReady());
        Tap((winPopup().*button)().pRectTransform().transform().GetPosition(), 1);
    }

    // Wins the selected stem level and runs on until its popup is open.
    void WinToPopup() {
        Shoot(WINNING_AIM);
        ASSERT_TRUE(RunUntilState(GameStates::Win));
        ASSERT_TRUE(RunUntil([this] { return !winShown.empty(); }));
    }
    static Vec3 ButtonOf(const Button& button) { return button.gameObject().transform().GetPosition(); }

    // Misses with the one bubble and gives up on the out-of-moves popup; runs on to the lose popup.
    void LoseToPopup() {
        Shoot(WINNING_AIM);
        GUIPopupOutOfMoves& outOfMoves = scope().Resolve<GUIPopupOutOfMoves>();
        ASSERT_TRUE(RunUntil([&] { return outOfMoves.pIsShown(); }));
        app->pLoop().RunFrames(30);  // scaled in
        Tap(ButtonOf(outOfMoves.pCloseButton()), 1);
        ASSERT_TRUE(RunUntil([this] { return loseShown > 0; }));
    }

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        // Keeps the order of the queue. "play_game" is dropped so that the tests can list just the
        // events that the end of a level adds.
        for (const CustomEventData& e : AnalyticsHelper::pCustomEventQueue())
            if (e.eventName != "play_game") names.push_back(e.eventName);
        return names;
    }

    // Active objects in every pool of bubbles, colliders and effects.
    size_t LevelObjectsAlive() {
        // Goes through the active scene's container, so it can be called only while the game scene
        // is loaded, as both listeners in Start take care to do.
        Container& c = scope();
        size_t alive = CountActiveInGameEffects(c);
        // The argument is a typed null pointer that is never dereferenced; it only tells the
        // lambda which pool to resolve. The kinds are listed by hand, so a new bubble or shield
        // facade has to be added here, or its leftovers go uncounted.
        auto add = [&](auto* kind) {
            using Kind = std::remove_pointer_t<decltype(kind)>;
            alive += c.Resolve<MemoryPool<Kind>>().pActiveCount();
        };
        add(static_cast<BubbleColorFacade*>(nullptr));
        add(static_cast<BubbleMetalFacade*>(nullptr));
        add(static_cast<BubbleDiamondFacade*>(nullptr));
        add(static_cast<BubbleBlackHoleFacade*>(nullptr));
        add(static_cast<BubbleSniperFacade*>(nullptr));
        add(static_cast<BubbleLightningFacade*>(nullptr));
        add(static_cast<BubbleBombFacade*>(nullptr));
        add(static_cast<BubbleRainbowFacade*>(nullptr));
        add(static_cast<BubbleFireballFacade*>(nullptr));
        add(static_cast<BubbleHalfColorFacade*>(nullptr));
        add(static_cast<ShieldChainFacade*>(nullptr));
        add(static_cast<ShieldDoubleChainsFacade*>(nullptr));
        add(static_cast<ShieldSlimeFacade*>(nullptr));
        add(static_cast<ShieldWaterFacade*>(nullptr));
        add(static_cast<ShieldIceFacade*>(nullptr));
        add(static_cast<BubbleCollider*>(nullptr));
        return alive;
    }

    std::string dir;
    nlohmann::json stem, oneBubble;
    std::unique_ptr<App> app;
    SceneManager* scenes = nullptr;
    std::vector<Subscription> subs;
    std::vector<int> winShown, levelPopups, piggyBank, replayedAt;
    double winShownAt = 0;
    std::vector<size_t> aliveWhenLeft;
    std::vector<bool> leftUnderTheScene;
    int loseShown = 0;
    int leftWin = 0;
    int startingCoins = 0;  // the balance the player starts with
};

TEST_F(GameEnd, AWinThrowsTheCannonOutScoresItAndStoresTheRecordAndTheProgress) {
    WriteStem(2);
    Start(2, 2);
    Shoot(WINNING_AIM);
    ASSERT_TRUE(RunUntilState(GameStates::Win));
    const int left = cannon().pBubbleQuantity();
    ASSERT_TRUE(RunUntil([this] { return !winShown.empty(); }));
    EXPECT_EQ(winShown, std::vector<int>{2});
    EXPECT_EQ(cannon().pBubbleQuantity(), 0);
    EXPECT_EQ(GlobalData::CurrentGameScreen, GameScreens::Win);

    const ScoreController& score = scope().Resolve<ScoreController>();
    EXPECT_EQ(score.GetGoalAmountReached(), 3);
    const std::optional<ILevelScoreHolder::Data> record = scope().Resolve<ILevelScoreHolder>().GetScoreByLevel(2);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->score, score.pCurrentScore());
    EXPECT_EQ(record->starAmount, 3);
    EXPECT_NE(Prefs().GetString(LevelScoreHolder::PREFS_ALL_SAVED_LEVEL_SCORE).find("\"level\":2"), std::string::npos);
    EXPECT_EQ(Prefs().GetInt(Constants::PREFS_CURRENT_LEVEL_ID), 3);
    EXPECT_EQ(Prefs().GetInt(Constants::PREFS_LAST_LEVEL_ID), 3);
    EXPECT_GT(left, 0);
    EXPECT_EQ(ads().bannerHidden, 1);

    // The popup shows what was won once its sequence is over: the level, the score counted up to
    // the level's, the three stars landed; level 2 has no close button.
    GUIPopupWin& popup = winPopup();
    EXPECT_TRUE(popup.pIsShown());
    ASSERT_TRUE(WinPopupReady());
    EXPECT_EQ(popup.pTitle().GetText(), "Level 2");
    EXPECT_EQ(popup.pScoreText().GetText(), std::to_string(score.pCurrentScore()));
    for (int i = 0; i < 3; ++i) EXPECT_GT(popup.pStar(i).transform().GetLocalScale().x, 0.9f) << i;
    EXPECT_EQ(popup.pActionButtonText().GetText(), "Next");
    EXPECT_FALSE(popup.pCloseButton().gameObject().pActiveSelf());
}

// The end of a win can be hurried: a finger held through the throw speeds it on, a tap skips to the
// panel. Either way the panel opens sooner on the very score watching the whole throw reaches, and
// the header behind it reads that score.
TEST_F(GameEnd, AHeldFingerSpeedsTheWinsThrowAndATapSkipsToThePanelOnTheSameScore) {
    enum class Finger { Watch, Hold, Tap, TapOnPause };
    struct Run {
        int64_t frames = 0;  // from the win to its panel
        int score = 0;
        std::string header, panel;
    };
    auto play = [&](Finger finger) {
        TearDownApp();
        WriteStem(2);
        Start(2, 2);
        Run run;
        Shoot(WINNING_AIM);
        if (!RunUntilState(GameStates::Win)) return run;
        const int64_t won = backend().pFrame();
        const Vec3 away = scope().Resolve<CannonView>().pCannonPosition() + Vec3{2, 6, 0};
        const Vec2 at = scope().Resolve<BoardView>().pCamera().WorldToScreen(away, backend().pScreen());
        if (finger == Finger::Hold) backend().pPointer().PressAt(won + 2, at);
        if (finger == Finger::Tap || finger == Finger::TapOnPause) {
            app->pLoop().RunFrames(30);  // a few bubbles are out
            if (finger == Finger::Tap) {
                Tap(away, 3);
            } else {
                // The pause button, tapped to pause and again to go on: taps the UI claims do not
                // hurry the play underneath.
                const UIEventSystem& ui = app->pProject().Resolve<UIEventSystem>();
                Vec2 pause{-1, -1};
                for (float y = 10; y < 300 && pause.x < 0; y += 5)
                    for (float x = 10; x < 200 && pause.x < 0; x += 5)
                        if (ui.ButtonAt({x, y})) pause = {x, y};
                EXPECT_GE(pause.x, 0) << "no pause button found";
                for (int i = 0; i < 2; ++i) {
                    const int64_t now = backend().pFrame();
                    backend().pPointer().PressAt(now + 1, pause);
                    backend().pPointer().ReleaseAt(now + 4);
                    app->pLoop().RunFrames(10);
                }
            }
        }
        RunUntil([this] { return !winShown.empty(); });
        run.frames = backend().pFrame() - won;
        if (finger == Finger::Hold) backend().pPointer().ReleaseAt(backend().pFrame() + 1);
        app->pLoop().RunFrames(2);
        run.score = scope().Resolve<ScoreController>().pCurrentScore();
        run.header = scope().Resolve<GUIHeader>().pParts().scoreText->GetText();
        if (WinPopupReady()) run.panel = winPopup().pScoreText().GetText();
        return run;
    };
    const Run watched = play(Finger::Watch);
    ASSERT_GT(watched.frames, 0);
    ASSERT_GT(watched.score, 0);
    EXPECT_EQ(app->pTime().pTimeScale(), 1.0);
    for (Finger finger : {Finger::Hold, Finger::Tap}) {
        SCOPED_TRACE(finger == Finger::Hold ? "held" : "tapped");
        const Run hurried = play(finger);
        EXPECT_EQ(hurried.score, watched.score);
        EXPECT_EQ(hurried.panel, std::to_string(watched.score));
        EXPECT_GT(hurried.frames, 0);
        EXPECT_LT(hurried.frames * 2, watched.frames) << "less than half the wait";
        if (finger == Finger::Tap) {
            EXPECT_EQ(hurried.header, std::to_string(watched.score)) << "shown at once";
        }
        EXPECT_EQ(app->pTime().pTimeScale(), 1.0) << "game time is back to its pace";
    }
    const Run onPause = play(Finger::TapOnPause);
    EXPECT_EQ(onPause.score, watched.score);
    EXPECT_GE(onPause.frames, watched.frames) << "a tap on the pause button hurried the throw";
}

// Every text the frame draws, drawn alone in white on black: the ones with a lit pixel left or
// right of their box (the text's rect), named by their text.
std::vector<std::string> TextsOutsideTheirBoxes(const DrawList& frame, int width, int height) {
    std::vector<std::string> overflowing;
    OffscreenRenderer image(width, height);
    const float perUnit = static_cast<float>(height) / (2 * frame.camera.orthographicSize);
    for (const DrawItem& item : frame.items) {
        // World texts (the cannon's count) have no box.
        if (item.kind != DrawItem::Kind::Text || item.text.empty() || item.color.a <= 0 || item.size.x <= 0) continue;
        DrawList alone;
        alone.camera = frame.camera;
        alone.clearColor = Color{0, 0, 0, 1};
        DrawItem white = item;
        white.color = Color::White();
        alone.items.push_back(white);
        image.Draw(alone);
        const float centre = (item.center.x - frame.camera.center.x) * perUnit + static_cast<float>(width) / 2;
        const int left = static_cast<int>(std::floor(centre - item.size.x * perUnit / 2)) - 1;
        const int right = static_cast<int>(std::ceil(centre + item.size.x * perUnit / 2)) + 1;
        bool outside = false;
        for (int y = 0; y < height && !outside; ++y)
            for (int x = 0; x < width && !outside; ++x)
                if ((x < left || x > right) && (image.PixelAt(x, y) & 0x00FFFFFF) != 0) outside = true;
        if (outside) overflowing.push_back(item.text);
    }
    return overflowing;
}

// Text fits its box: the panels and the header drawn with their longest texts — level 2500, a
// balance of 9,999,999 coins — draw no glyph outside their boxes.
TEST_F(GameEnd, ThePanelsAndTheHeaderFitTheirLongestTexts) {
    const Screen screen{540, 960};
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        app->pLoop().RunFrames(30);  // the panel has faded in
        const DrawList* frame = backend().pLastFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(TextsOutsideTheirBoxes(*frame, screen.width, screen.height), std::vector<std::string>{});
        if (const char* keep = std::getenv("GLIMMER_KEEP_SCREENSHOT")) {
            OffscreenRenderer image(screen.width, screen.height);
            image.Draw(*frame);
            std::string name = what;
            std::replace(name.begin(), name.end(), ' ', '_');
            image.SavePng((fs::path(keep).parent_path() / ("fit_" + name + ".png")).string());
        }
    };
    startingCoins = 9999999;
    WriteStem(2500);
    Start(2500, 2500);
    ASSERT_EQ(backend().pScreen().width, screen.width);
    WinToPopup();
    ASSERT_TRUE(WinPopupReady());
    EXPECT_EQ(winPopup().pTitle().GetText(), "Level 2500");
    EXPECT_EQ(winPopup().pActionButtonText().GetText(), "Back To Map");
    check("the win popup");

    TearDownApp();
    WriteLevel(2500, oneBubble);
    Start(2500, 2500);
    Shoot(WINNING_AIM);
    GUIPopupOutOfMoves& outOfMoves = scope().Resolve<GUIPopupOutOfMoves>();
    ASSERT_TRUE(RunUntil([&] { return outOfMoves.pIsShown(); }));
    check("the out-of-moves popup");
    EXPECT_EQ(outOfMoves.pTotalCoinText().GetText(), "9999999");
    Tap(ButtonOf(outOfMoves.pCloseButton()), 1);
    ASSERT_TRUE(RunUntil([this] { return loseShown > 0; }));
    check("the lose popup");
    EXPECT_EQ(scope().Resolve<GUIPopupLose>().pTitle().GetText(), "Level 2500");
}

TEST_F(GameEnd, FireworksGoUpEveryHalfSecondWhileTheCannonThrows) {
    WriteStem(2);
    Start(2, 2);
    Shoot(WINNING_AIM);
    ASSERT_TRUE(RunUntilState(GameStates::Win));
    // The state object belongs to the scene, which stays loaded to the end of this test, so the
    // reference can be read on every frame.
    const GameStateWin& win = scope().Resolve<GameStateWin>();
    EXPECT_TRUE(win.pShowsFireworks());
    MemoryPool<WinFirework>& fireworks = scope().Resolve<MemoryPool<WinFirework>>();
    const double start = Time().pTime();
    int seen = 0;
    size_t before = fireworks.pActiveCount();
    ASSERT_TRUE(RunUntil([&] {
        // Counts the frames on which the number of active fireworks went up. One that ends lowers
        // the count and is not taken for a launch.
        if (fireworks.pActiveCount() > before) ++seen;
        before = fireworks.pActiveCount();
        return !win.pShowsFireworks();
    }));
    const double throwing = Time().pTime() - start;
    // One launch of slack on each side allows for where the first and last fall within the throw.
    // With an interval of 0.5 s and a throw of 2.2 s the quotient 4.4 is cut to 4, and 3 to 5
    // launches pass.
    EXPECT_GE(seen, static_cast<int>(throwing / GameStateWin::FIREWORK_INTERVAL) - 1);
    EXPECT_LE(seen, static_cast<int>(throwing / GameStateWin::FIREWORK_INTERVAL) + 1);
    // Needed for a short throw: below two intervals the lower bound above is 0 or less and would
    // accept no firework at all.
    EXPECT_GT(seen, 0);
}

// Only levels up to 20 have their own win event.
TEST_F(GameEnd, TheWinEventsNameTheLevelAndTheFirstTwentyHaveTheirOwn) {
    struct Case {
        int level;
        std::vector<std::string> events;
    };
    // The two levels on either side of the limit: 20 still sends its own event after the general
    // one, 21 sends the general one alone.
    for (const Case& c : {Case{20, {"win", "win_level_20"}}, Case{21, {"win"}}}) {
        SCOPED_TRACE(c.level);
        TearDownApp();
        WriteStem(c.level);
        Start(c.level, c.level);
        WinToPopup();
        EXPECT_EQ(EventNames(), c.events);
        for (const CustomEventData& e : AnalyticsHelper::pCustomEventQueue()) {
            if (e.eventName == "win") {
                // The extra parentheses keep the commas inside the braces from being read as
                // separate macro arguments.
                EXPECT_EQ(e.parameters, (AnalyticsParameters{{"level_name", std::to_string(c.level)}}));
            }
            if (e.eventName.starts_with("win_level_")) {
                // The level is already in the event's name, so no parameters are expected with it.
                EXPECT_FALSE(e.parameters);
            }
        }
    }
}

TEST_F(GameEnd, NextAfterLevelTwoReplaysLevelThreeAtOnceAndAfterThreeAsksTheLevelPopupForFour) {
    struct Case {
        int won;
        std::vector<int> levelPopups;
    };
    for (const Case& c : {Case{2, {}}, Case{3, {4}}, Case{4, {5}}, Case{5, {6}}}) {
        SCOPED_TRACE(c.won);
        TearDownApp();
        WriteStem(c.won);
        WriteStem(c.won + 1);
        Start(c.won, c.won);
        WinToPopup();
        GUIPopupWin& popup = winPopup();
        TapOnWinPopup(&GUIPopupWin::pNextButton);
        if (!c.levelPopups.empty()) PlayOnLevelPopup();
        ASSERT_TRUE(RunUntil([this] { return !replayedAt.empty(); }));
        EXPECT_EQ(levelPopups, c.levelPopups);
        EXPECT_EQ(replayedAt, std::vector<int>{c.won + 1});
        EXPECT_FALSE(popup.pIsShown());
        // The next level is played in the same scene.
        ASSERT_TRUE(RunUntil([this] { return State() == GameStates::WaitingForInput && Idle(); }));
        // Level 5's popup explains the pre-level boosters and switches both on: 5 bubbles more.
        const int extra = c.won + 1 == GUIPopupLevel::TUTORIAL_LEVEL ? 5 : 0;
        EXPECT_EQ(cannon().pBubbleQuantity(), stem["bubbleQuantity"].get<int>() + extra);
    }
}

TEST_F(GameEnd, CloseOnTheWinPopupGoesBackToTheMap) {
    WriteStem(7);
    Start(7, 7);
    WinToPopup();
    TapOnWinPopup(&GUIPopupWin::pCloseButton);
    ASSERT_TRUE(RunUntilState(GameStates::BackToMap));
    ASSERT_TRUE(RunUntil([this] { return app->pScenes().pActiveBuildIndex() == SceneIndices::MAP; }, 10));
}

// The piggy bank hears of a win only on the highest unlocked level, from level 15, with a star.
TEST_F(GameEnd, ThePiggyBankStepRunsOnlyOnTheHighestLevelFromFifteenWithAStar) {
    struct Case {
        int level, highest;
        bool star;
        std::vector<int> piggyBank;
    };
    // The first case meets all the conditions and sends the 3 stars won. Each of the others breaks
    // just one: level 14 is below 15, level 15 is not the highest when 16 is unlocked, and the
    // last one has goals out of reach.
    for (const Case& c : {Case{15, 15, true, {3}}, Case{14, 14, true, {}}, Case{15, 16, true, {}},
                          Case{15, 15, false, {}}}) {
        SCOPED_TRACE(testing::Message() << c.level << " of " << c.highest << (c.star ? " with stars" : " no star"));
        TearDownApp();
        if (c.star) WriteStem(c.level);
        else WriteStem(c.level, UNREACHABLE_GOALS);
        Start(c.level, c.highest);
        WinToPopup();
        // In the first case the signal must have arrived by the time the popup opens, so an empty
        // list at the same moment in the others means it was not sent.
        EXPECT_EQ(piggyBank, c.piggyBank);
    }
}

// The game-over rule is asked only with internet; the popup opens after the delay either way.
TEST_F(GameEnd, WithoutInternetNoInterstitialIsAskedForAndThePopupStillOpensAfterTheDelay) {
    struct Case {
        bool online, allowed;
        std::vector<InterstitialType> shown;
    };
    // In the offline case the rule would say yes, so the empty list there comes from the missing
    // connection and not from the rule.
    for (const Case& c : {Case{false, true, {}}, Case{true, false, {}}, Case{true, true, {InterstitialType::Win}}}) {
        SCOPED_TRACE(testing::Message() << (c.online ? "online" : "offline") << (c.allowed ? ", due" : ", not due"));
        TearDownApp();
        WriteStem(2);
        Start(2, 2, c.online);
        // Set after Start, since both the preferences and the ad manager are reached through the
        // running App, and before the shot that leads to the win.
        Prefs().SetFloat(Constants::PREFS_DELAY_SHOW_POPUP_COMPLETE, 1.5f);
        ads().allowGameOver = c.allowed;
        Shoot(WINNING_AIM);
        ASSERT_TRUE(RunUntilState(GameStates::Win));
        const GameStateWin& win = scope().Resolve<GameStateWin>();
        ASSERT_TRUE(RunUntil([&] { return !win.pShowsFireworks(); }));
        // The delay is counted from the end of the throw, which the fireworks mark, and not from
        // the moment the level was won.
        const double thrown = Time().pTime();
        ASSERT_TRUE(RunUntil([this] { return !winShown.empty(); }));
        EXPECT_EQ(ads().shown, c.shown);
        // Offline the count has to stay 0: the connection is looked at before the rule, and the
        // rule is not asked in vain.
        EXPECT_EQ(ads().ruleAsked, c.online ? 1 : 0);
        // The time runs in whole frames, hence the tolerance: a throw that ends at 10.0 s allows a
        // popup between 11.45 and 11.55 s.
        EXPECT_NEAR(winShownAt - thrown, 1.5, 0.05);
    }
}

// A stored popup delay outside its range (an earlier run's remote value, a damaged store) is not
// waited: both end popups open after the default half second, so a level always ends.
TEST_F(GameEnd, AStoredPopupDelayOutsideItsRangeWaitsTheDefaultHalfSecond) {
    for (float stored : {1e30f, std::numeric_limits<float>::quiet_NaN(), 3600.0f, -1.0f}) {
        SCOPED_TRACE(stored);
        TearDownApp();
        WriteStem(2);
        Start(2, 2);
        Prefs().SetFloat(Constants::PREFS_DELAY_SHOW_POPUP_COMPLETE, stored);
        Shoot(WINNING_AIM);
        ASSERT_TRUE(RunUntilState(GameStates::Win));
        const GameStateWin& win = scope().Resolve<GameStateWin>();
        ASSERT_TRUE(RunUntil([&] { return !win.pShowsFireworks(); }));
        const double thrown = Time().pTime();
        ASSERT_TRUE(RunUntil([this] { return !winShown.empty(); })) << "the win popup never opened";
        EXPECT_NEAR(winShownAt - thrown, 0.5, 0.05);

        TearDownApp();
        WriteLevel(6, oneBubble);
        Start(6, 6);
        Prefs().SetFloat(Constants::PREFS_DELAY_SHOW_POPUP_COMPLETE, stored);
        LoseToPopup();
        EXPECT_EQ(State(), GameStates::GameOver);
    }
}

TEST_F(GameEnd, ALossOnTheHighestLevelIsTheHighestLostAndOneBelowItChangesNothing) {
    struct Case {
        int level, highest, highestLostAfter;
    };
    for (const Case& c : {Case{6, 6, 6}, Case{6, 9, 1}}) {
        SCOPED_TRACE(testing::Message() << c.level << " of " << c.highest);
        TearDownApp();
        WriteLevel(c.level, oneBubble);
        Start(c.level, c.highest);
        LoseToPopup();
        EXPECT_EQ(State(), GameStates::GameOver);
        EXPECT_EQ(GlobalData::CurrentGameScreen, GameScreens::Lose);
        EXPECT_EQ(Prefs().GetInt(Constants::PREFS_HIGHEST_LOSE_LEVEL_ID, 1), c.highestLostAfter);
        EXPECT_EQ(Prefs().GetInt(Constants::PREFS_CURRENT_LEVEL_ID), c.highest);
        EXPECT_EQ(EventNames(), (std::vector<std::string>{"out_of_move", "lose"}));
        EXPECT_TRUE(scope().Resolve<GUIPopupLose>().pIsShown());
    }
}

// What the level left (the board, the cannon, its roof, the fireworks and pops still playing) is
// gone when the level is left, whichever way: counted as Replay hands over to LoadingLevel and as
// the game scene is unloaded for the map.
TEST_F(GameEnd, ReplayAndBackToMapLeaveNoBubbleColliderOrEffectAlive) {
    struct Case {
        bool won;
        const char* button;
    };
    for (const Case& c : {Case{false, "_replayButton"}, Case{false, "Map"}, Case{true, "Next"}, Case{true, "Close"}}) {
        SCOPED_TRACE(testing::Message() << (c.won ? "won, " : "lost, ") << c.button);
        TearDownApp();
        WriteLevel(7, c.won ? stem : oneBubble);
        WriteStem(8);
        Start(7, 7);
        if (c.won) {
            // Straight after the throw: fireworks and the cannon's last bubbles are still up.
            Shoot(WINNING_AIM);
            ASSERT_TRUE(RunUntilState(GameStates::Win));
            ASSERT_TRUE(RunUntil([this] { return !winShown.empty(); }));
            ASSERT_GT(LevelObjectsAlive(), 0u);
            const bool next = std::string(c.button) == "Next";
            TapOnWinPopup(next ? &GUIPopupWin::pNextButton : &GUIPopupWin::pCloseButton);
            if (next) PlayOnLevelPopup();
        } else {
            LoseToPopup();
            GUIPopupLose& lose = scope().Resolve<GUIPopupLose>();
            app->pLoop().RunFrames(30);  // scaled in
            const Vec3 button = ButtonOf(std::string(c.button) == "Map" ? *lose.pCloseButton().GetComponent<Button>()
                                                                        : lose.pReplayButton());
            ASSERT_GT(LevelObjectsAlive(), 0u);
            Tap(button, 1);
        }
        ASSERT_TRUE(RunUntil([this] { return !aliveWhenLeft.empty(); }, 10));
        EXPECT_EQ(aliveWhenLeft, std::vector<size_t>{0});
        EXPECT_EQ(leftUnderTheScene, std::vector<bool>{true});
    }
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
