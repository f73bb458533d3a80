// Turns played through the real states of the game scene in the headless App, with the pointer
// scripted as a finger: the release's buttons, the shot's place on the board before it arrives,
// a miss, an action naming a bubble the spawner does not hold, the five-bubbles offer, the
// out-of-moves popup shown again each time the cannon runs dry, the fireball's timing, shots into
// zones, the drop puffs of a big fall and the winning shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/Board.h"
#include "bubbles/AimTargets.h"
#include "bubbles/BubbleCollider.h"
#include "bubbles/IBubbleSpawner.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "composition/BoardStage.h"
#include "composition/GameSceneInstaller.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/LevelSignals.h"
#include "contracts/PopupSignals.h"
#include "ingame/PopEffects.h"
#include "ingame/ScoreController.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/support/HeadlessSettings.h"
#include "play/GameStateManager.h"
#include "play/states/GameStateShooting.h"
#include "popups/NoRewardPopups.h"
#include "popups/GUIPopupOutOfMoves.h"

namespace Tolva::Glimmer::Testing {
namespace {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

// The out-of-moves popup answered with a rewarded video of one bubble, and the rewards banner
// handing its bubbles to the cannon, each on the next frame.
class RewardingOutOfMoves final : public IPopupShownBy<GUIPopupOutOfMoves_Show> {
public:
    // The handler starts Close as a detached task on each Show, so one instance answers the popup
    // as often as it is asked for. The lambda holds this, which is why the destructor has to end
    // the subscription.
    explicit RewardingOutOfMoves(SignalBus& signals)
        : _signals(signals),
          _sub(signals.Subscribe<GUIPopupOutOfMoves_Show>(std::function<void()>([this] { Close().Forget(); }))) {}
    ~RewardingOutOfMoves() override { _signals.Unsubscribe(_sub); }

private:
    Task<void> Close() {
        // Waiting a frame keeps Hide from being fired inside Show's own handlers, where code that
        // starts to wait for the answer only after firing Show would miss it.
        co_await NextFrame();
        // One bubble and no boosters: the cannon gets exactly one more shot, so the next miss runs
        // it dry again.
        _signals.Fire(GUIPopupOutOfMoves_Hide{.hasRewarded = true, .bubbleAmount = 1, .boosters = {}});
    }
    SignalBus& _signals;
    Subscription _sub;
};

class HandingBanner final : public IPopupShownBy<InGameRewards_Showing> {
public:
    // The cannon comes as a Lazy handle and is first used in Hand, so building the banner does not
    // need the inventory handler to be built before it.
    HandingBanner(SignalBus& signals, Lazy<CannonInventoryHandler> cannon)
        : _signals(signals), _cannon(std::move(cannon)),
          _sub(signals.Subscribe<InGameRewards_Showing>(
              [this](const InGameRewards_Showing& r) { Hand(r.bubbleAmount).Forget(); })) {}
    ~HandingBanner() override { _signals.Unsubscribe(_sub); }

private:
    // The amount is taken by value because the coroutine outlives the signal: the record behind
    // the handler's reference may be gone once the next frame resumes it.
    Task<void> Hand(int bubbles) {
        co_await NextFrame();
        // The bubbles go in before Hiding is fired, so whoever continues on that signal finds the
        // cannon already filled.
        _cannon->RewardBubbles(bubbles);
        _signals.Fire(InGameRewards_Hiding{});
    }
    SignalBus& _signals;
    Lazy<CannonInventoryHandler> _cannon;
    Subscription _sub;
};

// One cell of a level written in code.
nlohmann::json Cell(int x, int y, BubbleColor color, BubbleType type = BubbleType::Color) {
    // Enums are written as their integer values. A cell has no half colour and no shield; zone
    // bubbles pass their own type together with BubbleColor::None.
    return {{"x", x}, {"y", y}, {"bubbleType", static_cast<int>(type)}, {"bubbleColor", static_cast<int>(color)},
            {"halfColorType", 0}, {"shieldType", 0}};
}

// A level of `columns` columns holding `cells`, its cannon scripted with `queue`.
nlohmann::json LevelOf(int columns, const std::vector<nlohmann::json>& cells, const std::vector<BubbleColor>& queue,
                       int bubbles = 10) {
    // The row count follows from the lowest cell: cells at y 0 and y 1 give 2 rows, and an empty
    // list gives 0.
    int rows = 0;
    for (const nlohmann::json& c : cells) rows = std::max(rows, c["y"].get<int>() + 1);
    nlohmann::json level = {{"columns", columns}, {"rows", rows}, {"bubbleQuantity", bubbles},
                            {"goals", {100, 200, 300}},
                            {"colorInQueue", nlohmann::json::array()}, {"bubbles", cells}};
    // The colours keep the order of `queue`, so its first entry is the first in the level's list.
    for (BubbleColor c : queue) level["colorInQueue"].push_back(static_cast<int>(c));
    return level;
}

// Level 1 of the shipped levels, and copies of it with fewer bubbles in the cannon; tests add
// their own levels with WriteLevel.
class GameTurns : public ::testing::Test {
protected:
    // These numbers exist only in the temporary asset folder, which holds level 1 and what the
    // constructor and WriteLevel add. A test that writes its own level picks another number, such
    // as 43 or 44 below.
    static constexpr int FIVE_BUBBLES_LEVEL = 41;
    static constexpr int ONE_BUBBLE_LEVEL = 42;

    GameTurns() {
        // GlobalData is shared by all tests of the process, so it is reset before the app is built
        // and again after it is gone; otherwise the out-of-moves counter would carry over from one
        // test to the next.
        GlobalData::ResetForTests();
        char pattern[] = "/tmp/glimmer-turns-XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        dir = mkdtemp(pattern);
        const fs::path levels = fs::path(dir) / "assets/Data/Levels";
        fs::create_directories(levels);
        const fs::path shipped = fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels";
        fs::copy_file(shipped / "level_1.json", levels / "level_1.json");
        for (auto [level, quantity] : {std::pair{FIVE_BUBBLES_LEVEL, 5}, std::pair{ONE_BUBBLE_LEVEL, 1}}) {
            // Level 1 is parsed afresh for each copy, so the copies differ from it in
            // bubbleQuantity alone.
            nlohmann::json data = nlohmann::json::parse(std::ifstream(shipped / "level_1.json"));
            data["bubbleQuantity"] = quantity;
            std::ofstream(levels / ("level_" + std::to_string(level) + ".json")) << data.dump();
        }
        // The sink is added before the App is built, so that lines logged during its construction
        // are caught as well.
        log = std::make_shared<CaptureLogSink>();
        Log::AddSink(log);
        AppSettings s = Platform::Testing::HeadlessSettings(dir + "/data", 7, dir + "/assets");
        app = std::make_unique<App>(s, "");
        // The installer runs when the scene is loaded, not here. A test can therefore still set
        // rewardOutOfMoves in its body, as long as it does so before Open.
        app->pScenes().Register(SceneIndices::GAME, "game", [this](SceneContext& ctx) {
            if (rewardOutOfMoves) {
                ctx.container.Bind<RewardingOutOfMoves>()
                    .FromFactory([](Container& c) { return std::make_unique<RewardingOutOfMoves>(c.Resolve<SignalBus>()); })
                    .As<IPopupShownBy<GUIPopupOutOfMoves_Show>>();
                ctx.container.Bind<HandingBanner>()
                    .FromFactory([](Container& c) {
                        return std::make_unique<HandingBanner>(c.Resolve<SignalBus>(),
                                                               c.ResolveLazy<CannonInventoryHandler>());
                    })
                    .As<IPopupShownBy<InGameRewards_Showing>>();
            }
            InstallGameScene(ctx, app->pBackend());
        });
        // The bus comes from the project's container, which exists before any scene is loaded, so
        // the recorders below also hear what is fired while the level starts.
        SignalBus& bus = app->pProject().Resolve<SignalBus>();
        subs = {
            bus.Subscribe<BoardSignal_Matching>([this](const BoardSignal_Matching& m) { matching.push_back(m.count); }),
            bus.Subscribe<BoardSignal_Dropping>([this](const BoardSignal_Dropping& d) { dropping.push_back(d.count); }),
            bus.Subscribe<IconMoreBubbles_Showing>([this](const IconMoreBubbles_Showing& m) { icons.push_back(m); }),
            bus.Subscribe<FiveBubblesLeft_Showing>(std::function<void()>([this] { ++fiveLeft; })),
            bus.Subscribe<GUIPopupOutOfMoves_Show>(
                std::function<void()>([this] { outOfMovesCounts.push_back(GlobalData::OutOfMovesPopupShownCount); })),
        };
    }
    // The app goes first, while the recorders its signals write to, the log sink and the asset
    // folder still exist. The folder is removed last, once nothing has files open in it.
    ~GameTurns() override {
        app.reset();
        Log::RemoveSink(log);
        GlobalData::ResetForTests();
        fs::remove_all(dir);
    }

    // Call this before Open, which loads the level. An existing file of the same number is
    // replaced.
    void WriteLevel(int number, const nlohmann::json& level) {
        std::ofstream(fs::path(dir) / "assets/Data/Levels" / ("level_" + std::to_string(number) + ".json"))
            << level.dump();
    }

    void Open(int level) {
        // The level is stored in the preferences before the scene loads, because the scene takes
        // its level from there. On this fixture's fresh store, 41 becomes both the selected and
        // the highest level.
        SelectLevelToTry(app->pProject().Resolve<IPreferences>(), level);
        app->pScenes().LoadSceneNow(SceneIndices::GAME);
        app->Start();
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // goes on.
        ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    }

    bool RunUntil(GameStates state, int maxFrames = 3000) {
        // The state is checked before a frame is run, so a call in the wanted state returns at
        // once without advancing time. Only states standing at a frame's end are seen; one entered
        // and left within a single frame is missed.
        for (int i = 0; i < maxFrames; ++i) {
            if (manager().CurrentState() == state) return true;
            app->pLoop().RunFrames(1);
        }
        return manager().CurrentState() == state;
    }
    // Runs until the state is `state` and then until it is no longer the state it was.
    bool RunUntilNot(GameStates state, int maxFrames = 3000) {
        // If the state is already another one, this returns true without running a frame. It does
        // not wait for `state` to begin, so the tests first assert Shooting and then wait for its
        // end.
        for (int i = 0; i < maxFrames; ++i) {
            if (manager().CurrentState() != state) return true;
            app->pLoop().RunFrames(1);
        }
        return false;
    }

    // Everything below resolves from the active scene's container at each call, so these helpers
    // need a loaded scene.
    Container& scope() { return *app->pScenes().pActiveContainer(); }
    GameStateManager& manager() { return scope().Resolve<GameStateManager>(); }
    Board& board() { return scope().Resolve<Board>(); }
    CannonInventoryHandler& cannon() { return scope().Resolve<CannonInventoryHandler>(); }
    CannonView& cannonView() { return scope().Resolve<CannonView>(); }
    // A cast to a reference throws std::bad_cast if the app runs on another backend, rather than
    // handing back a null pointer.
    HeadlessBackend& backend() { return dynamic_cast<HeadlessBackend&>(app->pBackend()); }
    Vec2 ScreenOf(Vec3 world) {
        return scope().Resolve<BoardView>().pCamera().WorldToScreen(world, backend().pScreen());
    }

    // Presses at `world`, holds a few frames and releases, starting with the next frame; runs up
    // to the frame of the release.
    void PressHoldRelease(Vec3 world, int holdFrames = 4) {
        // Input is scripted by absolute frame number. If the backend stands at frame 100 and
        // holdFrames is 4, the press falls on 101 and the release on 105, and the five frames run
        // below are 101 to 105.
        const int64_t next = backend().pFrame() + 1;
        backend().pPointer().PressAt(next, ScreenOf(world));
        backend().pPointer().ReleaseAt(next + holdFrames);
        app->pLoop().RunFrames(holdFrames + 1);
    }
    Vec3 TowardsAngle(double degrees) {
        return CannonAimHandler::PointTowards(cannonView().pCannonPosition(), degrees, 6);
    }

    // The first angle (from straight up, out to both sides) whose trace for the loaded bubble
    // `accept` takes; it reads the aim handler's last trace.
    std::optional<double> FindAngleWhere(const std::function<bool(CannonAimHandler&)>& accept) {
        CannonAimHandler& aim = scope().Resolve<CannonAimHandler>();
        const BubbleFacade* shot = cannon().pLoadedBubble();
        for (int step = 0; step <= 120; ++step) {
            // Even steps go below 90 and odd ones above it: 90, 90.5, 89, 91.5, 88 and so on, up
            // to 149.5 at step 119 and 30 at step 120. The angle found is thus close to the
            // steepest that fits.
            const double angle = 90 + ((step % 2) ? 0.5 : -0.5) * step;
            // Each successful trace replaces the one before it in the aim handler, so `accept` has
            // to read it before the next angle is tried. Angles without a path are skipped.
            if (!aim.CalculatePath(TowardsAngle(angle), false, shot->pBubbleColor())) continue;
            if (accept(aim)) return angle;
        }
        return std::nullopt;
    }

    // The first angle whose colour shot with the loaded bubble pops something (or nothing),
    // judged with the board's own calculations.
    std::optional<double> FindAngle(bool pops) {
        const BubbleFacade* shot = cannon().pLoadedBubble();
        return FindAngleWhere([&](CannonAimHandler& aim) {
            const RaycastHit2D& hit = aim.pHittedPoint();
            const BubbleCollider* collider = hit.collider ? BubbleCollider::Of(*hit.collider) : nullptr;
            // Refused for both values of `pops`: a trace that ends on no bubble has no cell to
            // start from, so even a wanted miss lands against a bubble.
            if (!collider) return false;
            const Vec2 c = hit.collider->pWorldCenter();
            // The cell in which the shot would settle, worked out from the bubble it hits, the
            // point of contact and that bubble's centre.
            const int target = board().GetIndexAfterShooting(collider->pIndexInBoard(), {hit.point.x, hit.point.y, 0},
                                                             {c.x, c.y, 0});
            // This is a trial on the real board: it fills the board's list of matching actions
            // without a shot being fired. The result is read first and the temporary data then
            // cleared, so that no trial leaks into the next angle or into the turn itself.
            board().CalculatePoppingBubblesAfterShooting(shot->pId(), -1, BubbleType::Color, shot->pBubbleColor(), target);
            const bool popped = !board().pMatchingActions().empty();
            board().CleanTemporaryMatchingData();
            return popped == pops;
        });
    }

    bool OnCurrentBoard(int64_t bubbleId) {
        // The board's dictionary is keyed by cell index, so finding a bubble by its id means
        // looking through the cells.
        for (auto [index, cell] : board().pCurrentBoardDict())
            if (cell.bubbleId == bubbleId) return true;
        return false;
    }

    std::string dir;
    std::shared_ptr<CaptureLogSink> log;
    std::unique_ptr<App> app;
    // Read by the scene's installer; setting it after Open has no effect on the scene already
    // loaded.
    bool rewardOutOfMoves = false;
    std::vector<Subscription> subs;
    // One entry per signal, holding its count. A miss therefore leaves a 0 in `matching`, which is
    // not the same as an empty list, where no signal was fired.
    std::vector<int> matching, dropping;
    std::vector<IconMoreBubbles_Showing> icons;
    int fiveLeft = 0;
    // The shared counter as it stood when each Show was fired, so the values also prove that it is
    // raised before the popup is asked for.
    std::vector<int> outOfMovesCounts;
};

TEST_F(GameTurns, AReleaseOverTheSwapButtonSwapsAndDoesNotFire) {
    Open(1);
    // The bubbles are remembered by address before the tap, so the checks below prove that the
    // same two objects changed places, even if their colours were equal.
    const BubbleFacade* first = cannon().pBubbleQueue()[0];
    const BubbleFacade* second = cannon().pBubbleQueue()[1];
    const int left = cannon().pBubbleQuantity();
    PressHoldRelease(cannonView().pSlotPosition(0));
    EXPECT_EQ(manager().CurrentState(), GameStates::WaitingForInput);
    // The state right after the release could still hide a shot that starts late, so another
    // second or so of frames is run before looking again.
    app->pLoop().RunFrames(60);
    EXPECT_EQ(manager().CurrentState(), GameStates::WaitingForInput) << "the tap on the swap button fired";
    EXPECT_EQ(cannon().pBubbleQueue()[0], second);
    EXPECT_EQ(cannon().pBubbleQueue()[1], first);
    EXPECT_EQ(cannon().pBubbleQuantity(), left);
}

TEST_F(GameTurns, AShotIsOnTheBoardBeforeItArrivesAndMatchingStartsOnArrival) {
    Open(1);
    const std::optional<double> angle = FindAngle(true);
    ASSERT_TRUE(angle) << "no angle of level 1 pops anything with the loaded colour";
    // The count and the id are read before the release, because the loaded bubble is a different
    // one after the turn.
    const int left = cannon().pBubbleQuantity();
    const int64_t shotId = cannon().pLoadedBubble()->pId();
    PressHoldRelease(TowardsAngle(*angle));
    ASSERT_EQ(manager().CurrentState(), GameStates::Shooting);
    // A shot that joins the board has a cell index of 0 or more; a shot into a zone reports -1, as
    // the zone test below checks.
    const int target = scope().Resolve<GameStateShooting>().pTargetIndex();
    ASSERT_GE(target, 0);
    const BubbleInBoard* landed = board().pCurrentBoardDict().TryGet(target);
    ASSERT_NE(landed, nullptr) << "the shot is on the current board as it leaves";
    EXPECT_EQ(landed->bubbleId, shotId);
    ASSERT_FALSE(board().pMatchingActions().empty());
    // The cells it pops no longer take hits.
    EXPECT_FALSE(board().GetCollider(board().pMatchingActions().back().bubbleIndexInBoard).pEnableCollider());

    app->pLoop().RunFrames(1);
    EXPECT_EQ(manager().CurrentState(), GameStates::Shooting) << "a bubble shot waits for its arrival";
    ASSERT_TRUE(RunUntilNot(GameStates::Shooting));
    EXPECT_EQ(manager().CurrentState(), GameStates::Matching);
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    EXPECT_EQ(cannon().pBubbleQuantity(), left - 1);
    ASSERT_EQ(matching.size(), 1u);
    EXPECT_GE(matching[0], 3);
    EXPECT_EQ(board().pCurrentBoardDict().TryGet(target), nullptr) << "the shot popped with its group";
    EXPECT_NE(cannon().pLoadedBubble(), nullptr) << "the cannon reloaded";
}

TEST_F(GameTurns, AMissFiresMatchingZeroAndTheShotStays) {
    Open(1);
    const std::optional<double> angle = FindAngle(false);
    ASSERT_TRUE(angle);
    // Counted before the shot, so that the one extra cell at the end can only be the shot that
    // stayed.
    const int cells = static_cast<int>(board().pCurrentBoardDict().Count());
    PressHoldRelease(TowardsAngle(*angle));
    ASSERT_EQ(manager().CurrentState(), GameStates::Shooting);
    ASSERT_TRUE(RunUntilNot(GameStates::Shooting));
    ASSERT_TRUE(RunUntil(GameStates::WaitingForInput));
    // Comparing the whole list checks two things: the signal is fired on a miss too, and only
    // once.
    EXPECT_EQ(matching, std::vector<int>{0});
    EXPECT_TRUE(dropping.empty());
    EXPECT_EQ(static_cast<int>(board().pCurrentBoardDict().Count()), cells + 1);
}

TEST_F(GameTurns, AnActionNamingAnUnknownBubbleEndsTheTurnWithTheErrorLogged) {
    Open(1);
    const std::optional<double> angle = FindAngle(true);
    ASSERT_TRUE(angle);
    PressHoldRelease(TowardsAngle(*angle));
    ASSERT_EQ(manager().CurrentState(), GameStates::Shooting);
    // The board and the entities part: one of the bubbles to pop is gone from the spawner.
    const MatchingAction victim = board().pMatchingActions().back();
    // The pop actions were worked out at the release and still name this bubble. Removing it while
    // the shot is in flight makes Matching look up an id the spawner no longer has.
    ASSERT_TRUE(scope().Resolve<IBubbleSpawner>().TryDespawnBubble(victim.bubbleId));
    ASSERT_TRUE(RunUntil(GameStates::Matching));
    app->pLoop().RunFrames(120);
    EXPECT_EQ(manager().CurrentState(), GameStates::Matching) << "the turn's task ended";
    EXPECT_TRUE(log->Contains("GameStateMatching: can not find bubble id: " + std::to_string(victim.bubbleId) +
                              " | actionType: ", LogLevel::Error));
}

TEST_F(GameTurns, FiveBubblesLeftShowsTheMoreBubblesIconOfferingThree) {
    Open(FIVE_BUBBLES_LEVEL);
    // The level starts with five bubbles, so the icon is offered as it opens, before any shot.
    // Even so, isOnBeginingGame is false here.
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_FALSE(icons[0].isOnBeginingGame);
    EXPECT_EQ(icons[0].bubbleAmount, 3);
    EXPECT_EQ(fiveLeft, 1);
}

TEST_F(GameTurns, OutOfMovesIsShownEachTimeTheCannonRunsDryWithTheCounterRising) {
    // Has to come before Open, which runs the installer that binds the two answering popups.
    rewardOutOfMoves = true;
    Open(ONE_BUBBLE_LEVEL);
    // Each turn goes from one bubble to none, shows the popup and gets one bubble back, so the
    // count is 1 again at its end. The angle is searched anew every time because the last miss has
    // added a bubble to the board.
    for (int turn = 1; turn <= 3; ++turn) {
        const std::optional<double> angle = FindAngle(false);
        ASSERT_TRUE(angle);
        PressHoldRelease(TowardsAngle(*angle));
        ASSERT_EQ(manager().CurrentState(), GameStates::Shooting) << "turn " << turn;
        ASSERT_TRUE(RunUntilNot(GameStates::Shooting));
        // The popup, its reward and the banner all take place within Matching, so leaving that
        // state means the whole exchange is over.
        ASSERT_TRUE(RunUntilNot(GameStates::Matching));
        ASSERT_EQ(manager().CurrentState(), GameStates::WaitingForInput) << "turn " << turn;
        EXPECT_EQ(cannon().pBubbleQuantity(), 1);
    }
    EXPECT_EQ(outOfMovesCounts, (std::vector<int>{1, 2, 3}));
}

TEST_F(GameTurns, WithoutARewardOutOfMovesEndsInGameOver) {
    Open(ONE_BUBBLE_LEVEL);
    const std::optional<double> angle = FindAngle(false);
    ASSERT_TRUE(angle);
    PressHoldRelease(TowardsAngle(*angle));
    // The out-of-moves popup is given up (closed), and the level waits for it.
    GUIPopupOutOfMoves& panel = scope().Resolve<GUIPopupOutOfMoves>();
    // The real panel is in use here, as rewardOutOfMoves stays false. The loop is bounded so that
    // a panel that never shows fails the next assertion instead of hanging the test.
    for (int i = 0; i < 600 && !panel.pIsShown(); ++i) app->pLoop().RunFrames(1);
    ASSERT_TRUE(panel.pIsShown());
    // These frames show that the level really waits for the player: an open panel keeps the turn
    // in Matching.
    app->pLoop().RunFrames(30);
    EXPECT_EQ(manager().CurrentState(), GameStates::Matching);
    PressHoldRelease(panel.pCloseButton().gameObject().transform().GetPosition(), 1);
    ASSERT_TRUE(RunUntil(GameStates::GameOver));
    EXPECT_FALSE(panel.pIsShown());
    EXPECT_EQ(outOfMovesCounts, std::vector<int>{1});
}

TEST_F(GameTurns, AFireballPassesToMatchingAsItFiresAndBurnsNearestFirst) {
    Open(1);
    ASSERT_TRUE(cannon().LoadBooster(BubbleType::Fireball));
    PressHoldRelease(TowardsAngle(90));
    ASSERT_EQ(manager().CurrentState(), GameStates::Matching) << "the fireball waits for nothing";

    // Each burnt cell, how far it stands from the cannon and the frame it goes.
    struct Burn {
        int cell;
        double time;
        float distance;
        // -1 means the cell has not been seen to go yet; frames are counted from 1 after the
        // release.
        int frame = -1;
    };
    // Collected straight after the release frame, while the action list is complete and the cells
    // it names are still on the board.
    std::vector<Burn> burns;
    const Vec3 from = cannonView().pCannonPosition();
    for (const MatchingAction& a : board().pMatchingActions())
        if (a.type == MatchingActionType::PopByFireball)
            burns.push_back({a.bubbleIndexInBoard, a.actionTime, Vec3::Distance(board().GetWorldPosition(a.bubbleIndexInBoard), from)});
    ASSERT_GE(burns.size(), 3u) << "the band straight up level 1 burns several rows";
    for (const Burn& b : burns) ASSERT_NE(board().pCurrentBoardDict().TryGet(b.cell), nullptr) << "burnt before its time";

    const double dt = app->pTime().pDeltaTime();
    for (int frame = 1; frame <= 300; ++frame) {
        app->pLoop().RunFrames(1);
        // Only the first frame without the cell is kept; the check on -1 stops later frames from
        // overwriting it.
        for (Burn& b : burns)
            if (b.frame < 0 && !board().pCurrentBoardDict().TryGet(b.cell)) b.frame = frame;
    }
    std::sort(burns.begin(), burns.end(), [](const Burn& a, const Burn& b) { return a.distance < b.distance; });
    // The tolerance is one frame. With frames of about 0.0167 s, a pop due at 0.11 s gives 6.6,
    // rounded up to 7, and frames 6 to 8 pass.
    for (size_t i = 0; i < burns.size(); ++i) {
        SCOPED_TRACE("cell " + std::to_string(burns[i].cell));
        ASSERT_GT(burns[i].frame, 0);
        // The action clock adds one frame's time per frame, so a pop at time T goes in the first
        // frame whose end is at or past T.
        EXPECT_NEAR(burns[i].frame, std::ceil(burns[i].time / dt), 1.0);
        // Equal frames are allowed, since neighbours may burn together; the strict check after the
        // loop makes sure that the burning still spreads over several frames.
        if (i > 0) {
            EXPECT_GE(burns[i].frame, burns[i - 1].frame) << "a farther cell burnt first";
        }
    }
    EXPECT_GT(burns.back().frame, burns.front().frame) << "the whole band burnt in one frame";
    EXPECT_EQ(manager().CurrentState(), GameStates::WaitingForInput);
}

// A shot taken by a black hole, or by a sniper of its own colour, flies into the zone and is
// pulled in or shot down; it never joins the board.
class GameTurnsZone : public GameTurns, public ::testing::WithParamInterface<BubbleType> {};

TEST_P(GameTurnsZone, AShotIntoAZoneIsNeverOnTheBoard) {
    constexpr int ZONE_LEVEL = 43;
    // The zone bubble sits in row 1 between the two blue ones of the roof row, where it can be
    // aimed at. The cannon holds only red, the colour the Sniper_Red run needs for its own-colour
    // case.
    WriteLevel(ZONE_LEVEL, LevelOf(11,
                                   {Cell(0, 0, BubbleColor::Red), Cell(2, 0, BubbleColor::Green),
                                    Cell(4, 0, BubbleColor::Blue), Cell(6, 0, BubbleColor::Blue),
                                    Cell(8, 0, BubbleColor::Green), Cell(5, 1, BubbleColor::None, GetParam())},
                                   {BubbleColor::Red, BubbleColor::Red}));
    Open(ZONE_LEVEL);
    const std::string zoneTag = GetParam() == BubbleType::BlackHole ? std::string(AimTags::BLACKHOLE_ZONE)
                                                                      : std::string(AimTags::SNIPER_ZONE);
    // Chosen by the tag of what the trace ends on, not with FindAngle, because the shot gets no
    // cell from which matches could be worked out.
    const std::optional<double> angle = FindAngleWhere([&](CannonAimHandler& aim) {
        return aim.pHittedPoint().collider && aim.pHittedPoint().collider->tag() == zoneTag;
    });
    ASSERT_TRUE(angle) << "no aim ends in the zone";
    const size_t cells = board().pCurrentBoardDict().Count();
    const int64_t shotId = cannon().pLoadedBubble()->pId();
    PressHoldRelease(TowardsAngle(*angle));
    ASSERT_EQ(manager().CurrentState(), GameStates::Shooting);
    // No cell was set aside for the shot, and the single action below is the zone taking it.
    EXPECT_EQ(scope().Resolve<GameStateShooting>().pTargetIndex(), -1);
    ASSERT_EQ(board().pMatchingActions().size(), 1u);
    EXPECT_EQ(board().pMatchingActions()[0].type, GetParam() == BubbleType::BlackHole ? MatchingActionType::PopByBlackHole
                                                                                     : MatchingActionType::PopBySniper);
    // Checked on every frame of the flight and the turn, so a shot placed on the board even
    // briefly fails with its frame number. The cell count also catches any other bubble being
    // added or removed.
    for (int frame = 0; frame < 3000 && manager().CurrentState() != GameStates::WaitingForInput; ++frame) {
        ASSERT_FALSE(OnCurrentBoard(shotId)) << "frame " << frame;
        ASSERT_EQ(board().pCurrentBoardDict().Count(), cells) << "frame " << frame;
        app->pLoop().RunFrames(1);
    }
    // Needed because the loop also ends after 3000 frames, whatever the state.
    ASSERT_EQ(manager().CurrentState(), GameStates::WaitingForInput);
    EXPECT_FALSE(OnCurrentBoard(shotId));
    EXPECT_EQ(board().pCurrentBoardDict().Count(), cells);
    EXPECT_EQ(scope().Resolve<IBubbleSpawner>().TryGetBubble(shotId), nullptr) << "the shot was not taken";
}

// Runs the zone test once per bubble type and names each run after the type instead of a number.
INSTANTIATE_TEST_SUITE_P(Zones, GameTurnsZone, ::testing::Values(BubbleType::BlackHole, BubbleType::Sniper_Red),
                         [](const ::testing::TestParamInfo<BubbleType>& info) { return ToText(info.param); });

// A red stem from the roof to the bottom with 30 bubbles hanging from it: one red shot pops the
// stem, drops the rest and clears the board.
TEST_F(GameTurns, TheWinningShotShowsSixDropPuffsForThirtyDropsAndNoMatchingSignals) {
    constexpr int STEM_LEVEL = 44;
    std::vector<nlohmann::json> cells;
    int hanging = 0;
    // Even rows use even columns and odd rows odd ones, so a row holds six or five cells. Beside
    // the stem that leaves 5 in each of rows 2, 4 and 6 and 4 in each of rows 1, 3, 5 and 7: 31,
    // less the cell skipped at (9, 7), makes 30.
    for (int y = 0; y < 8; ++y)
        for (int x = y % 2; x < 11; x += 2) {
            // Column 4 in even rows and 5 in odd ones gives an unbroken zigzag of red. It alone
            // fills row 0, so everything else loses its hold when it pops.
            const bool stem = x == 4 + y % 2;
            if (stem) cells.push_back(Cell(x, y, BubbleColor::Red));
            else if (y > 0 && !(x == 9 && y == 7)) cells.push_back(Cell(x, y, (hanging++ % 2) ? BubbleColor::Blue : BubbleColor::Green));
        }
    ASSERT_EQ(hanging, 30);
    WriteLevel(STEM_LEVEL, LevelOf(11, cells, {BubbleColor::Red, BubbleColor::Red}));
    Open(STEM_LEVEL);
    const MemoryPool<DropBubbleEffect>& puffs = scope().Resolve<MemoryPool<DropBubbleEffect>>();
    // The pool starts with no puff in use, so the count taken later belongs to this shot alone.
    ASSERT_EQ(puffs.pActiveCount(), 0u);

    const std::optional<double> angle = FindAngle(true);
    ASSERT_TRUE(angle);
    PressHoldRelease(TowardsAngle(*angle));
    ASSERT_EQ(manager().CurrentState(), GameStates::Shooting);
    // The board works out the drops together with the pops at the release, so they can be counted
    // while the shot is still flying.
    const auto& actions = board().pMatchingActions();
    ASSERT_EQ(std::count_if(actions.begin(), actions.end(),
                            [](const MatchingAction& a) { return a.type == MatchingActionType::Drop; }),
              30);
    ASSERT_TRUE(RunUntilNot(GameStates::Shooting));
    ASSERT_EQ(manager().CurrentState(), GameStates::Matching);
    // One puff for every five drops: 30 / 5 = 6. It is counted as soon as Matching is entered,
    // before later frames can return puffs to the pool.
    EXPECT_EQ(puffs.pActiveCount(), 6u) << "the 1st, 6th, ... 26th drop puff";
    ASSERT_TRUE(RunUntil(GameStates::Win));
    EXPECT_TRUE(board().pColorsInBoard().empty());
    // The list would hold a 0 even for a miss, so an empty one proves that the winning turn fires
    // no such signal at all.
    EXPECT_TRUE(matching.empty()) << "BoardSignal_Matching on the winning shot";
    EXPECT_TRUE(dropping.empty()) << "BoardSignal_Dropping on the winning shot";
    EXPECT_GT(scope().Resolve<ScoreController>().pCurrentScore(), 30 * 100);
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
