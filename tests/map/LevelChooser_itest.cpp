// The level chooser (the map's stand-in) in the headless App: it lists exactly the unlocked
// levels with the stars of their records, scrolls by finger and wheel within its ends, and a tap
// selects a level and opens the game scene on it. Also which scene the game opens first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/Board.h"
#include "composition/GameSceneInstaller.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/RewardSignals.h"
#include "contracts/StageGenerator.h"
#include "contracts/TransitionSignals.h"
#include "ingame/LevelScoreHolder.h"
#include "ingame/ScoreInstaller.h"
#include "map/LevelChooserScene.h"
#include "platform/app/App.h"
#include "platform/app/FrameRecording.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/UiElements.h"
#include "platform/support/HeadlessSettings.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
#include "popups/GUIPopupLevel.h"
#include "popups/SettingPopup.h"
#include "rewards/CoinController.h"
#include "rewards/GUIRewarding.h"

namespace Tolva::Glimmer::Testing {
namespace {

using namespace Tolva::Platform;
namespace fs = std::filesystem;
using Record = ILevelScoreHolder::Data;

// Levels with a file in the fixture's asset root: the three shipped levels over and over, so
// level n is shipped level (n - 1) % 3 + 1.
constexpr int LEVEL_FILES = 40;

struct Progress {
    int highest = 1;
    std::vector<Record> records;
};

// A headless App like the game's: the chooser as scene 1, the game scene as scene 2, the level
// records project-wide, an asset root of LEVEL_FILES levels.
class LevelChooserScene : public ::testing::Test {
protected:
    LevelChooserScene() {
        GlobalData::ResetForTests();
        char pattern[] = "/tmp/glimmer-chooser-XXXXXX";
        dir = mkdtemp(pattern);
        const fs::path levels = fs::path(dir) / "assets/Data/Levels";
        fs::create_directories(levels);
        const fs::path shipped = fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels";
        for (int n = 1; n <= LEVEL_FILES; ++n)
            fs::copy_file(shipped / ("level_" + std::to_string((n - 1) % 3 + 1) + ".json"),
                          levels / ("level_" + std::to_string(n) + ".json"));
        log = std::make_shared<CaptureLogSink>();
        Log::AddSink(log);
        NewApp("data");
    }
    // An App on its own data folder; `replay` plays a recording's frames and pointer.
    void NewApp(const std::string& data, const std::string& recordFile = "", const FrameRecording* replay = nullptr) {
        app.reset();
        AppSettings s = Platform::Testing::HeadlessSettings(dir + "/" + data, 7, dir + "/assets");
        s.logLevel = "warning";
        s.recordFile = recordFile;
        AppParts parts;
        parts.replay = replay;
        app = std::make_unique<App>(s, "", std::move(parts));
        InstallLevelScores(app->pProject());
        app->pScenes().Register(SceneIndices::MAP, "level chooser", [this](SceneContext& ctx) {
            InstallMapScene(ctx, app->pBackend());
        });
        app->pScenes().Register(SceneIndices::GAME, "game",
                                [this](SceneContext& ctx) { InstallGameScene(ctx, app->pBackend()); });
    }
    ~LevelChooserScene() override {
        app.reset();
        Log::RemoveSink(log);
        GlobalData::ResetForTests();
        fs::remove_all(dir);
    }

    // The chooser opens on that progress.
    void Open(const Progress& p) {
        IPreferences& prefs = app->pPreferences();
        prefs.SetInt(Constants::PREFS_CURRENT_LEVEL_ID, p.highest);
        prefs.SetString(LevelScoreHolder::PREFS_ALL_SAVED_LEVEL_SCORE, LevelScoreHolder::ToJson({p.records}));
        app->pScenes().LoadSceneNow(SceneIndices::MAP);
        app->Start();
        Run(1);
    }

    void Run(int frames) { app->pLoop().RunFrames(frames); }
    int64_t NextFrame() { return app->pTime().pFrameCount() + 1; }
    ScriptedPointer& finger() { return app->pHeadless()->pPointer(); }
    bool OnChooser() { return app->pScenes().pActiveBuildIndex() == SceneIndices::MAP; }
    LevelChooser& chooser() { return app->pScenes().pActiveContainer()->Resolve<LevelChooser>(); }
    Vec2 Screen() {
        const Tolva::Platform::Screen screen = app->pBackend().pScreen();
        return {static_cast<float>(screen.width), static_cast<float>(screen.height)};
    }

    // Taps the level's button; it must be in view.
    void TapLevel(int level) {
        const std::optional<Vec2> at = chooser().ScreenPositionOf(level);
        ASSERT_TRUE(at) << "level " << level << " is not in view";
        finger().TapAt(NextFrame(), *at);
        Run(2);
    }
    // Taps a button of the UI with the finger.
    void TapButton(const Button& button) {
        const Camera* camera = app->pScenes().pActiveScene()->MainCamera();
        finger().TapAt(NextFrame(), camera->WorldToScreen(button.pRectTransform().transform().GetPosition(),
                                                          app->pBackend().pScreen()));
        Run(2);
    }
    // A tap on a level opens the level start popup: once it has scaled in (and, on level 5, its
    // tutorial is up), the tutorial's continue, then Play, and on until the game scene loads.
    void PlayOnLevelPopup() {
        GUIPopupLevel& popup = app->pScenes().pActiveContainer()->Resolve<GUIPopupLevel>();
        auto ready = [&popup] {
            return popup.pIsOpen() && popup.pBodyScale() == 1.0f &&
                   (popup.pSelectedLevel() != GUIPopupLevel::TUTORIAL_LEVEL || popup.pShowingTutorial());
        };
        for (int i = 0; i < 120 && !ready(); ++i) Run(1);
        ASSERT_TRUE(ready());
        if (popup.pShowingTutorial()) TapButton(popup.pTutorialContinueButton());
        TapButton(popup.pPlayButton());
        for (int i = 0; i < 60 && OnChooser(); ++i) Run(1);
    }
    // Presses at `from`, moves to `to` in `steps` frames and lets go.
    void Drag(Vec2 from, Vec2 to, int steps = 10) {
        const int64_t start = NextFrame();
        finger().PressAt(start, from);
        for (int i = 1; i <= steps; ++i)
            finger().MoveTo(start + i, from + (to - from) * (static_cast<float>(i) / steps));
        finger().ReleaseAt(start + steps + 1);
        Run(steps + 2);
    }
    void Wheel(float notches) {
        finger().WheelAt(NextFrame(), notches);
        Run(1);
    }

    // The levels the buttons in view show (by their labels), with the stars lit on each.
    std::map<int, int> Shown() {
        std::map<int, int> shown;
        for (const LevelChooser::Cell& cell : chooser().pCells()) {
            if (!cell.root->gameObject().pActiveInHierarchy()) continue;
            int lit = 0;
            for (const Image* star : cell.stars) lit += star->GetSprite() == "star" ? 1 : 0;
            shown[std::stoi(cell.number->GetText())] = lit;
        }
        return shown;
    }
    // Every level shown from the top of the grid to its bottom, a wheel notch at a time.
    std::map<int, int> Sweep() {
        Wheel(1e6f);
        EXPECT_EQ(chooser().pScroll(), 0) << "the wheel brings the grid back to its top";
        std::map<int, int> seen = Shown();
        for (int i = 0; i < 10000 && chooser().pScroll() < chooser().pMaxScroll(); ++i) {
            Wheel(-1);
            seen.merge(Shown());
        }
        return seen;
    }

    std::string dir;
    std::shared_ptr<CaptureLogSink> log;
    std::unique_ptr<App> app;
};

TEST_F(LevelChooserScene, ListsExactlyTheLevelsFromOneToTheHighestUnlocked) {
    Open({.highest = 34});
    const std::map<int, int> seen = Sweep();
    ASSERT_EQ(seen.size(), 34u);
    EXPECT_EQ(seen.begin()->first, 1);
    EXPECT_EQ(seen.rbegin()->first, 34);
}

TEST_F(LevelChooserScene, TheTitleBarShowsTheCoinBalanceAndFollowsItsChanges) {
    app->pPreferences().SetInt(CoinController::PREFS_COINS, 120);
    Open({.highest = 5});
    GameObject* counter = app->pScenes().pActiveScene()->FindObject("Coin Counter");
    ASSERT_TRUE(counter);
    const Text& amount = *counter->transform().Find("Amount")->gameObject().GetComponent<Text>();
    EXPECT_EQ(amount.GetText(), "120");
    CoinController& coins = app->pScenes().pActiveContainer()->Resolve<CoinController>();
    coins.PayCoins(500);
    EXPECT_EQ(amount.GetText(), "0") << "a payment above the balance leaves 0";
    // A reward handed out on the chooser is presented there, the counter at its stored value at once.
    app->pSignals().Fire(GUIRewarding_Showing{.coinAmount = 15, .boosterRewards = {{BubbleType::Bomb, 1}}});
    EXPECT_EQ(amount.GetText(), "15");
    Run(30);
    EXPECT_TRUE(app->pScenes().pActiveContainer()->Resolve<GUIRewarding>().pParts().canvas->gameObject().pActiveSelf());
}

TEST_F(LevelChooserScene, AStoredHighestLevelOutsideTheMapIsBroughtInsideIt) {
    struct Case {
        int stored;
        int shown;
    } cases[] = {{0, 1}, {-7, 1}, {StageGenerator::MAX_STAGE_COUNT + 1, StageGenerator::MAX_STAGE_COUNT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        app->pPreferences().SetInt(Constants::PREFS_CURRENT_LEVEL_ID, c.stored);
        if (app->pScenes().pActiveBuildIndex() < 0) {
            app->pScenes().LoadSceneNow(SceneIndices::MAP);
            app->Start();
        } else {
            app->pScenes().LoadSceneNow(SceneIndices::MAP);
        }
        Run(1);
        EXPECT_EQ(chooser().pHighestLevel(), c.shown);
        EXPECT_EQ(Shown().rbegin()->first, c.shown) << "it opens on the highest level";
        EXPECT_TRUE(log->Contains("is outside 1", LogLevel::Warning));
    }
}

TEST_F(LevelChooserScene, EachLevelShowsTheStarsOfItsRecord) {
    // Records for some levels only, one without a star, one beyond the highest level.
    const std::vector<Record> records = {{1, 1830, 3}, {2, 920, 1}, {4, 500, 2}, {6, 40, 0}, {9, 700, 3}, {12, 900, 3}};
    Open({.highest = 9, .records = records});
    std::map<int, int> expected;
    for (int level = 1; level <= 9; ++level) expected[level] = 0;
    for (const Record& r : records)
        if (r.level <= 9) expected[r.level] = r.starAmount;
    EXPECT_EQ(Sweep(), expected);
}

TEST_F(LevelChooserScene, OpensWithTheHighestLevelInViewAndScrollsWithinBothEnds) {
    Open({.highest = 40});
    EXPECT_GT(chooser().pMaxScroll(), 0);
    EXPECT_TRUE(chooser().ScreenPositionOf(40)) << "the highest level is in view at the start";
    EXPECT_FALSE(chooser().ScreenPositionOf(1));

    // Dragging down far past the top stops at the first row; the drag opened nothing.
    const Vec2 middle = Screen() * 0.5f;
    Drag(middle, middle - Vec2{0, Screen().y * 3}, 30);
    EXPECT_EQ(chooser().pScroll(), 0);
    EXPECT_TRUE(chooser().ScreenPositionOf(1));
    EXPECT_TRUE(OnChooser()) << "a drag that starts and ends on a level is not a tap";

    // The grid follows the finger one to one.
    const float before = chooser().pScroll();
    Drag(middle, middle + Vec2{0, 100});
    EXPECT_NEAR(chooser().pScroll() - before, 100 * Canvas::REFERENCE_HEIGHT / Screen().y, 0.5f);

    // Dragging up far past the end stops at the last row, and the wheel scrolls back from there.
    Drag(middle, middle + Vec2{0, Screen().y * 3}, 30);
    EXPECT_EQ(chooser().pScroll(), chooser().pMaxScroll());
    Wheel(-3);
    EXPECT_EQ(chooser().pScroll(), chooser().pMaxScroll()) << "the wheel stops at the end too";
    Wheel(2);
    EXPECT_EQ(chooser().pScroll(), chooser().pMaxScroll() - 2 * LevelChooser::WHEEL_STEP);
    EXPECT_TRUE(OnChooser());
}

TEST_F(LevelChooserScene, AGridShorterThanTheScreenDoesNotScroll) {
    Open({.highest = 3});
    EXPECT_EQ(chooser().pMaxScroll(), 0);
    const Vec2 middle = Screen() * 0.5f;
    Drag(middle, middle + Vec2{0, 300});
    Wheel(-4);
    EXPECT_EQ(chooser().pScroll(), 0);
    EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(LevelChooserScene, ATapSelectsTheLevelAndTheGameSceneLoadsIt) {
    std::vector<std::string> transitions;
    SignalBus& bus = app->pSignals();
    const Subscription showing = bus.Subscribe<GUITransition_Showing>(
        [&](const GUITransition_Showing& t) { transitions.push_back("show " + t.message); });
    const Subscription hiding =
        bus.Subscribe<GUITransition_Hiding>(std::function<void()>([&] { transitions.push_back("hide"); }));
    Open({.highest = 7});
    EXPECT_EQ(transitions, std::vector<std::string>{"hide"}) << "the chooser uncovers the screen when it opens";
    TapLevel(5);
    EXPECT_EQ(transitions, std::vector<std::string>{"hide"}) << "the level start popup opens first";
    EXPECT_TRUE(OnChooser());
    PlayOnLevelPopup();
    EXPECT_EQ(transitions, (std::vector<std::string>{"hide", "show entering game"}));
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::GAME);
    EXPECT_EQ(app->pPreferences().GetInt(Constants::PREFS_LAST_LEVEL_ID, 1), 5);
    EXPECT_EQ(app->pPreferences().GetInt(Constants::PREFS_CURRENT_LEVEL_ID, 1), 7) << "the progress stays";

    Container& game = *app->pScenes().pActiveContainer();
    GameStateManager& states = game.Resolve<GameStateManager>();
    for (int i = 0; i < 2000 && states.CurrentState() != GameStates::WaitingForInput; ++i) Run(1);
    ASSERT_EQ(states.CurrentState(), GameStates::WaitingForInput);
    const std::optional<BoardData> five = game.Resolve<LevelLoader>().Load(5);
    ASSERT_TRUE(five);
    EXPECT_EQ(game.Resolve<Board>().pData(), *five) << "level 5 is a copy of shipped level 2, not level 1";
    bus.Unsubscribe(showing);
    bus.Unsubscribe(hiding);
}

// The title bar's gear opens the map's settings panel; while it is open the finger is the panel's,
// so a tap through it on a level opens nothing, and once it is closed the grid answers again.
TEST_F(LevelChooserScene, TheGearOpensTheSettingsAndTheGridWaitsWhileTheyAreOpen) {
    Open({.highest = 7});
    SettingPopup& panel = app->pScenes().pActiveContainer()->Resolve<SettingPopup>();
    EXPECT_EQ(panel.pScreen(), SettingScreen::Map);
    GameObject* gear = app->pScenes().pActiveScene()->FindObject("Settings Button");
    ASSERT_NE(gear, nullptr);
    gear->GetComponent<Button>()->Click();
    Run(2);
    ASSERT_TRUE(panel.pHasShown());
    TapLevel(5);
    EXPECT_TRUE(OnChooser()) << "a tap on the open panel is not a tap on the grid";
    EXPECT_EQ(app->pPreferences().GetInt(Constants::PREFS_LAST_LEVEL_ID, 1), 1);
    gear->GetComponent<Button>()->Click();
    Run(2);
    ASSERT_FALSE(panel.pHasShown());
    TapLevel(5);
    PlayOnLevelPopup();
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::GAME);
    EXPECT_EQ(app->pPreferences().GetInt(Constants::PREFS_LAST_LEVEL_ID, 1), 5);
}

TEST_F(LevelChooserScene, ALevelWithoutAFileIsShownButOpensNothing) {
    Open({.highest = LEVEL_FILES + 2});
    TapLevel(LEVEL_FILES + 1);
    EXPECT_TRUE(OnChooser());
    EXPECT_EQ(app->pPreferences().GetInt(Constants::PREFS_LAST_LEVEL_ID, 1), 1);
    EXPECT_TRUE(log->Contains("has no level file", LogLevel::Warning));
    // A level that has one still opens.
    TapLevel(LEVEL_FILES);
    PlayOnLevelPopup();
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::GAME);
    EXPECT_EQ(app->pPreferences().GetInt(Constants::PREFS_LAST_LEVEL_ID, 1), LEVEL_FILES);
}

// A recorded run on the chooser, scrolled with the wheel before the tap, replays to the same
// level: the wheel is part of the recording (without it the tap lands on another level).
TEST_F(LevelChooserScene, ARecordedRunScrolledByTheWheelReplaysToTheSameLevel) {
    const std::string file = dir + "/chooser.rec";
    NewApp("record", file);
    Open({.highest = 40});
    const float opened = chooser().pScroll();
    Wheel(3);
    ASSERT_EQ(chooser().pScroll(), opened - 3 * LevelChooser::WHEEL_STEP);
    const int tapped = std::next(Shown().begin(), static_cast<long>(Shown().size() / 2))->first;
    finger().TapAt(NextFrame(), *chooser().ScreenPositionOf(tapped));
    Run(3);
    PlayOnLevelPopup();
    ASSERT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::GAME);
    app->FinishRecording();

    auto recording = ReadFrameRecording(file);
    ASSERT_TRUE(recording) << recording.ErrorMessage();
    NewApp("replay", "", &*recording);
    Open({.highest = 40});
    Run(static_cast<int>(recording->frames.size()));
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::GAME);
    EXPECT_EQ(app->pPreferences().GetInt(Constants::PREFS_LAST_LEVEL_ID, 1), tapped);
}

TEST(ChooseStartScene, LevelOneAloneOpensTheGameMoreOpensTheChooserAndALevelAskedForOpensThatLevel) {
    struct Case {
        std::optional<int> highest;  // stored before, or none
        std::optional<int> selected;
        int level;  // asked for on the command line, 0 for none
        int scene;
        int expectedSelected, expectedHighest;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 0, SceneIndices::GAME, 1, 1},  // a fresh install plays level 1
        {1, 6, 0, SceneIndices::GAME, 1, 1},                        // only level 1 open: level 1, whatever was selected
        {2, 2, 0, SceneIndices::MAP, 2, 2},
        {30, 12, 0, SceneIndices::MAP, 12, 30},  // the chooser leaves the selection alone
        {30, 12, 3, SceneIndices::GAME, 3, 30},
        {2, 2, 9, SceneIndices::GAME, 9, 9},  // a level asked for is unlocked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "highest " << c.highest.value_or(0) << ", --level " << c.level);
        std::unique_ptr<SqlitePreferences> prefs = SqlitePreferences::OpenInMemory();
        if (c.highest) prefs->SetInt(Constants::PREFS_CURRENT_LEVEL_ID, *c.highest);
        if (c.selected) prefs->SetInt(Constants::PREFS_LAST_LEVEL_ID, *c.selected);
        EXPECT_EQ(ChooseStartScene(*prefs, c.level), c.scene);
        EXPECT_EQ(prefs->GetInt(Constants::PREFS_LAST_LEVEL_ID, 1), c.expectedSelected);
        EXPECT_EQ(prefs->GetInt(Constants::PREFS_CURRENT_LEVEL_ID, 1), c.expectedHighest);
    }
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
