// The board's place on screen: the camera and cannon for the screen's shape, the walls, ground
// and roof for the level's width, and the scroll with its cancellation and its speed control.
#include <gtest/gtest.h>

#include <cmath>

#include "bubbles/support/EntityScene.h"
#include "composition/BoardStage.h"
#include "platform/render/SpriteRecipes.h"

namespace Tolva::Glimmer::Testing {
namespace {

using namespace Tolva::Platform;

// Absolute tolerance for computed positions and sizes. Where the code must land on a value
// exactly, as at the end of a scroll, the tests use EXPECT_EQ instead.
constexpr float EPS = 1e-4f;

// A level of `columns` columns with a full top row and one cell hanging in `rows - 1`.
BoardData Level(int columns, int rows) {
    BoardData data;
    data.columns = columns;
    data.rows = rows;
    // Row 0 holds bubbles on even columns only: 21 columns give x = 0, 2 ... 20, which is 11
    // bubbles.
    for (int x = 0; x < columns; x += 2)
        data.bubbles.push_back({x, 0, BubbleType::Color, BubbleColor::Red, HalfColorType::None, ShieldType::None});
    // The column has the parity of its row, as the honeycomb needs, so the cells zigzag down as
    // one chain: (1,1), (0,2), (1,3) and so on. Level(21, 5) has 11 + 4 = 15 cells.
    for (int y = 1; y < rows; ++y)
        data.bubbles.push_back({y % 2, y, BubbleType::Color, BubbleColor::Blue, HalfColorType::None, ShieldType::None});
    return data;
}

// Joins the frame loop as a stage of its own, so that each call of Frames feeds the pointer and
// ticks the board stage just as the game's container would.
class BoardScrollingTest : public EntityScene, public IFrameStage {
protected:
    // The base and all members exist before this body runs, and the destructor's body runs before
    // they go, so the loop holds this stage only while everything its callbacks touch is alive.
    BoardScrollingTest() { loop.AddStage(*this); }
    ~BoardScrollingTest() override { loop.RemoveStage(*this); }

    // The container's part of a frame: the pointer, then the stage's speed control.
    void OnInput() override {
        // A fresh sample is built on each frame from `holding`. A test that changes the flag must
        // therefore run at least one frame before the stage can notice it.
        PointerSample sample;
        sample.down = holding;
        pointer.Advance(sample);
    }
    void OnUpdate() override { stage.Tick(); }

    // Can be called again within a test: the old board and its entities go first. The aspect is
    // set before the fit, which reads it. Afterwards the board still stands at its starting place
    // below the screen, so a test that needs it in view calls PlaceAtCorrectPosition or starts a
    // scroll.
    void Load(int columns, int rows, float aspect = 0.5625f) {
        board.Reset();
        spawner().Reset();
        camera.SetAspect(aspect);
        auto task = board.LoadLevel(Level(columns, rows));
        // The bound keeps a load that never ends from hanging the test run.
        for (int i = 0; i < 400 && !task.pIsDone(); ++i) Frames(1);
        task.Result();
        stage.FitToLevel();
    }

    // Covers the cells and the roof together. A mixture of on and off gives false for either
    // argument, so a false answer doesn't mean that all are in the opposite state.
    bool AllCellCollidersAre(bool enabled) {
        for (auto [index, cell] : board.pCurrentBoardDict())
            if (spawner().TryGetCollider(cell.colliderId)->pEnableCollider() != enabled) return false;
        for (BubbleCollider* roof : stage.bounds.pTopColliders())
            if (roof->pEnableCollider() != enabled) return false;
        return true;
    }

    float Cannon() const { return stage.cannon.pCannonPosition().y; }

    // The order of these members matters: each one is built from those above it, and they are
    // destroyed in reverse, so the stage goes before the board, the view and the camera it refers
    // to.
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    BoardSceneObjects objects =
        CreateBoardSceneObjects(scene, camera, &containerObject.transform(), &poolObject.transform());
    BoardView boardView{objects.view};
    Board board{boardView, spawner()};
    PointerState pointer;
    bool holding = false;
    BoardStage stage{boardView, objects, board, PoolOf<BubbleCollider>(), pointer, time, SpriteRecipes::Shared()};
};

TEST_F(BoardScrollingTest, TheCameraFitsTheBoardsWidthOnEveryScreenShape) {
    struct Case {
        const char* screen;
        float aspect;
        int columns;
        // Half the visible height, in units: the half width divided by the aspect or by 9/16,
        // whichever is smaller. For 5.5 units, an aspect of 0.5 gives 11, while 0.75 gives 9.778
        // and not 7.333.
        float expectedSize;
    };
    // 21 columns show 11 bubbles across: a half width of 5.5 units; 15 columns: 4.
    const Case cases[] = {
        {"9:16 (the height rule meets the width rule)", 9.0f / 16.0f, 21, 5.5f / 9 * 16},
        {"9:18 (taller: the camera grows)", 0.5f, 21, 11.0f},
        {"9:19.5", 9.0f / 19.5f, 21, 5.5f * 19.5f / 9},
        {"3:4 (wide: what 9:16 shows, and more at the sides)", 0.75f, 21, 5.5f / 9 * 16},
        {"9:16, 15 columns", 9.0f / 16.0f, 15, 4.0f / 9 * 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        Load(c.columns, 5, c.aspect);
        EXPECT_NEAR(camera.GetOrthographicSize(), c.expectedSize, EPS);
        const float visibleHalfWidth = camera.GetOrthographicSize() * c.aspect;
        // On 9:16 and taller screens the two widths are equal, so the tolerance absorbs rounding.
        // At 3:4 the view is wider: 9.778 * 0.75 = 7.333 against 5.5.
        EXPECT_GE(visibleHalfWidth + EPS, board.pHalfBoardWidth());
        // The background fills the height: 480 px at 64 px a unit is 7.5 units.
        EXPECT_NEAR(boardView.pBackgroundScale().y, 2 * c.expectedSize / 7.5f, EPS);
        // One factor serves both axes, so the picture keeps its proportions.
        EXPECT_EQ(boardView.pBackgroundScale().x, boardView.pBackgroundScale().y);
        EXPECT_EQ(boardView.pBackgroundScale().z, 1.0f);
        // The ground is the screen's bottom edge; the cannon stands above it by the screen's distance.
        EXPECT_NEAR(boardView.pGroundBoundPosition().y, -c.expectedSize, EPS);
        // 9/16 is exactly 0.5625 in binary floating point, so the 9:16 cases take the 9x16
        // distance and taller screens take the other one.
        const float distance = c.aspect >= 0.5625f ? stage.properties.distanceFromBottomScreenToCannon_9x16
                                                   : stage.properties.distanceFromBottomScreenToCannon_9x18;
        EXPECT_NEAR(Cannon(), distance - c.expectedSize, EPS);
    }
}

TEST_F(BoardScrollingTest, WithAStripClearedThePlayFitsTheRestOfTheScreenAsIfItWereTheScreen) {
    struct Case {
        const char* name;
        float aspect;
        ScreenClearance clearance;
        ScreenClearance kept;  // what the view keeps of it
    };
    // When top and bottom together ask for more than half, both shrink by the same factor: 0.5 +
    // 0.25 = 0.75 is scaled by 2/3 to 1/3 and 1/6, which keeps their ratio.
    const Case cases[] = {
        {"9:16, a banner at the bottom", 9.0f / 16.0f, {.bottom = 0.078f}, {.bottom = 0.078f}},
        {"9:16, a banner at the top", 9.0f / 16.0f, {.top = 0.078f}, {.top = 0.078f}},
        {"9:19.5 (room to spare), at the bottom", 9.0f / 19.5f, {.bottom = 0.078f}, {.bottom = 0.078f}},
        {"no strip", 9.0f / 16.0f, {}, {}},
        {"more than half asked: kept to half", 9.0f / 16.0f, {.top = 0.5f, .bottom = 0.25f}, {.top = 1.0f / 3, .bottom = 1.0f / 6}},
        {"not a number: nothing cleared", 9.0f / 16.0f, {.bottom = std::nanf("")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before Load, because the fit at its end uses it. Each case also replaces what the
        // case before it left behind.
        boardView.SetScreenClearance(c.clearance);
        Load(21, 5, c.aspect);
        EXPECT_NEAR(boardView.pScreenClearance().top, c.kept.top, EPS);
        EXPECT_NEAR(boardView.pScreenClearance().bottom, c.kept.bottom, EPS);
        const float size = camera.GetOrthographicSize();
        const float open = c.kept.pOpen();
        // The open part shows what a screen of its own shape would.
        EXPECT_NEAR(size * open, CameraSizeController::OrthographicSizeFor(5.5f, c.aspect / open), EPS);
        // The strip is a share of the full height, 2 * size. For the bottom banner on 9:16 that is
        // -10.605 + 1.654 = -8.951.
        const float bottom = -size + 2 * size * c.kept.bottom;
        EXPECT_NEAR(boardView.pPlayAreaBottom(), bottom, EPS);
        EXPECT_NEAR(boardView.pGroundBoundPosition().y, bottom, EPS);
        // The distance is chosen by the whole screen's aspect, not by that of the open part.
        const float distance = c.aspect >= 0.5625f ? stage.properties.distanceFromBottomScreenToCannon_9x16
                                                   : stage.properties.distanceFromBottomScreenToCannon_9x18;
        EXPECT_NEAR(Cannon(), bottom + distance, EPS);
        // Above the board stays at least the share of the open part that a whole 9:16 screen
        // leaves (where the header stands).
        stage.moving.PlaceAtCorrectPosition();
        const float openTop = size - 2 * size * c.kept.top;
        // The height from the cannon to the board's top for five rows, in units. It is the same
        // length on both sides of the comparison below; only the open height around it differs.
        const float rowsAbove = stage.moving.GetCorrectBoardPosition(5).y - Cannon();
        const float plainSize = CameraSizeController::OrthographicSizeFor(5.5f, 9.0f / 16.0f);
        const float plainCannon = stage.properties.distanceFromBottomScreenToCannon_9x16 - plainSize;
        EXPECT_GE((openTop - (Cannon() + rowsAbove)) / (openTop - bottom) + EPS,
                  (plainSize - (plainCannon + rowsAbove)) / (2 * plainSize))
            << "the board's top has less room than on a 9:16 screen";
    }
}

TEST_F(BoardScrollingTest, ARefitInPlayMovesTheCameraCannonGroundAndBoardAndBackAgain) {
    Load(21, 5);
    stage.moving.PlaceAtCorrectPosition();
    const float size = camera.GetOrthographicSize(), cannon = Cannon(), ground = boardView.pGroundBoundPosition().y;
    const float boardAboveCannon = boardView.pPosition().y - cannon;
    // Refitting must reuse or replace the roof, never add to it, so its size is kept for
    // comparison.
    const size_t roof = stage.bounds.pTopColliders().size();

    boardView.SetScreenClearance({.bottom = 0.1f});
    stage.Refit();
    // Clearing 0.1 makes the size 9.778 / 0.9 = 10.864 and puts the ground at -10.864 + 2.173 =
    // -8.691, about 1.086 higher than before, although the camera shows more.
    EXPECT_GT(camera.GetOrthographicSize(), size);
    EXPECT_NEAR(boardView.pGroundBoundPosition().y, boardView.pPlayAreaBottom(), EPS);
    EXPECT_GT(boardView.pGroundBoundPosition().y, ground);
    EXPECT_GT(Cannon(), cannon);
    EXPECT_NEAR(boardView.pPosition().y - Cannon(), boardAboveCannon, EPS) << "the board follows the cannon";
    EXPECT_EQ(stage.bounds.pTopColliders().size(), roof);
    EXPECT_TRUE(AllCellCollidersAre(true));

    boardView.SetScreenClearance({});
    // Going back must restore the first values: a refit works from the level and the clearance and
    // lets no offset build up over repeated calls.
    stage.Refit();
    EXPECT_NEAR(camera.GetOrthographicSize(), size, EPS);
    EXPECT_NEAR(Cannon(), cannon, EPS);
    EXPECT_NEAR(boardView.pGroundBoundPosition().y, ground, EPS);
    EXPECT_NEAR(boardView.pPosition().y - Cannon(), boardAboveCannon, EPS);
}

TEST_F(BoardScrollingTest, WallsStandOneRadiusInsideTheBoardAndTheRoofHasOneColliderPerOddColumn) {
    Load(21, 5);
    // The half width is 5.5 and a bubble's radius 0.5, so the walls meet the centres of the
    // outermost columns, 0 and 20.
    EXPECT_NEAR(boardView.pLeftBoundPosition().x, -5.0f, EPS);
    EXPECT_NEAR(boardView.pRightBoundPosition().x, 5.0f, EPS);
    const auto& roof = stage.bounds.pTopColliders();
    ASSERT_EQ(roof.size(), 10u);
    for (size_t i = 0; i < roof.size(); ++i) {
        // Odd columns only, since row -1 is an odd row of the honeycomb. The collider carries the
        // negated column, -1 to -19, which can't be confused with a cell index, as those start at
        // 0.
        const int column = 1 + 2 * static_cast<int>(i);
        EXPECT_EQ(roof[i]->pIndexInBoard(), -column);
        EXPECT_EQ(roof[i]->pTransform().pParent(), &boardView.pBubbleContainer());
        const Vec3 local = roof[i]->pTransform().GetLocalPosition();
        const Vec3 cell = board.GetLocalPosition(column, -1);
        EXPECT_NEAR(local.x, cell.x, EPS);
        EXPECT_NEAR(local.y, cell.y, EPS);
        EXPECT_TRUE(roof[i]->pEnableCollider());
    }
    EXPECT_EQ(roof.front()->pIndexInBoard(), -1);
    EXPECT_EQ(roof.back()->pIndexInBoard(), -19);

    // A narrower level gives its roof back: only the cells' colliders and the new roof are out.
    Load(15, 5);
    EXPECT_EQ(stage.bounds.pTopColliders().size(), 7u);
    // Counting what is out of the pool catches colliders left from the wider level: its ten roof
    // colliders must be back, and seven serve columns 1 to 13.
    EXPECT_EQ(PoolOf<BubbleCollider>().pActiveCount(), board.pCurrentBoardDict().Count() + 7);
    EXPECT_NEAR(boardView.pRightBoundPosition().x, 3.5f, EPS);
}

TEST_F(BoardScrollingTest, AShortBoardIsPlacedAsIfItHadTheFewestRowsShown) {
    Load(21, 3);
    const int fewest = stage.properties.minDisplayBubbleRows;
    // If the minimum were 3 or less, the comparison after this would hold without testing
    // anything.
    ASSERT_GT(fewest, 3);
    EXPECT_EQ(stage.moving.GetCorrectBoardPosition(3).y, stage.moving.GetCorrectBoardPosition(fewest).y);
    // The board's origin is its top edge, so it stands above the cannon by its own rows plus the
    // gap, each counted in row heights.
    const float rows = static_cast<float>(12 + stage.properties.rowsFromCannonToBoard);
    EXPECT_NEAR(stage.moving.GetCorrectBoardPosition(12).y, Cannon() + Board::ROW_HEIGHT * rows, EPS);
    // The starting place is below the screen.
    EXPECT_EQ(boardView.pLocalPosition().y, BoardMoving::STARTING_LOCAL_POSITION.y);
}

TEST_F(BoardScrollingTest, AScrollGlidesAtItsSpeedWithCollidersOffAndArrivesExactly) {
    Load(21, 10);
    stage.moving.PlaceAtCorrectPosition();
    // Two rows go: the board glides down to its new place.
    board.RemoveBubble(1 + 9 * 21);
    board.RemoveBubble(0 + 8 * 21);
    board.RecalculateBoardSize();
    ASSERT_EQ(board.pCurrentBoardRows(), 8);
    const Vec3 from = boardView.pPosition();
    const Vec3 target = stage.moving.GetCorrectBoardPosition(8);
    Task<void> scroll = stage.moving.MoveToCorrectPosition({}, MovingType::InGame);
    EXPECT_TRUE(stage.moving.pIsMoving());
    // The colliders are already off when the call returns, before a frame has run, so nothing can
    // hit a board that is about to move.
    EXPECT_TRUE(AllCellCollidersAre(false));
    Frames(1);
    const float speed = stage.moving.pSettings().inGameSpeed;
    // One frame is 1/60 of a second, so the first step is the speed divided by 60.
    EXPECT_NEAR(from.y - boardView.pPosition().y, speed / 60.0f, 1e-3f);
    EXPECT_TRUE(AllCellCollidersAre(false));
    Frames(120);
    ASSERT_TRUE(scroll.pIsDone());
    scroll.Result();
    // Compared without tolerance: the last step has to end on the target and not beside or past
    // it.
    EXPECT_EQ(boardView.pPosition().y, target.y);
    EXPECT_TRUE(AllCellCollidersAre(true));
    EXPECT_FALSE(stage.moving.pIsMoving());
}

TEST_F(BoardScrollingTest, ACancelledScrollSnapsToItsTargetAndSwitchesTheCollidersBackOn) {
    Load(21, 10);
    CancellationTokenSource cts;
    Task<void> scroll = stage.moving.MoveToCorrectPosition(cts.Token(), MovingType::GameStarting);
    Frames(3);
    const Vec3 target = stage.moving.GetCorrectBoardPosition(10);
    // Makes sure the board is still far away, so that reaching the target below can only come from
    // the snap.
    ASSERT_GT(std::fabs(boardView.pPosition().y - target.y), 1.0f);
    ASSERT_TRUE(AllCellCollidersAre(false));
    holding = true;  // a finger down would otherwise hold a starting scroll at its end
    Frames(1);
    cts.Cancel();
    Frames(1);
    ASSERT_TRUE(scroll.pIsDone());
    // Cancelling ends the scroll as a normal completion, so whoever awaits it gets no exception.
    EXPECT_NO_THROW(scroll.Result());
    EXPECT_EQ(boardView.pPosition().y, target.y);
    EXPECT_TRUE(AllCellCollidersAre(true));
    EXPECT_FALSE(stage.moving.pIsMoving());
}

TEST_F(BoardScrollingTest, HoldingTheFingerRampsTheStartingSlideUpInHalfASecondAndBackOnRelease) {
    Load(21, 100);  // a tall board: the slide lasts long enough to watch the ramp
    const BoardMoving::Settings& s = stage.moving.pSettings();
    Task<void> scroll = stage.moving.MoveToCorrectPosition({}, MovingType::GameStarting);
    Frames(5);
    EXPECT_EQ(stage.moving.pCurrentSpeed(), s.onStartingGameSpeed);
    holding = true;
    // The pointer is sampled once per frame, so this frame is the first to see the finger.
    Frames(1);
    EXPECT_TRUE(stage.moving.pIsHolding());
    EXPECT_EQ(stage.moving.pTargetSpeed(), s.quickSpeed);
    Frames(15);  // a quarter of a second into the change: half way
    EXPECT_NEAR(stage.moving.pCurrentSpeed(), Lerp(s.onStartingGameSpeed, s.quickSpeed, 0.5f), 1e-3f);
    // 35 frames after the press frame exceed the 30 of the ramp, so the speed must have stopped
    // exactly at its goal.
    Frames(20);
    EXPECT_EQ(stage.moving.pCurrentSpeed(), s.quickSpeed);
    holding = false;
    Frames(1);
    EXPECT_EQ(stage.moving.pTargetSpeed(), s.onStartingGameSpeed);
    Frames(40);
    EXPECT_EQ(stage.moving.pCurrentSpeed(), s.onStartingGameSpeed);
    // The slide must still be under way here, or the part about arriving would test nothing.
    EXPECT_FALSE(scroll.pIsDone());

    // Arriving with the finger down: the slide waits for it to lift before it ends.
    holding = true;
    // The exact comparison can end the loop because arrival puts the board precisely on its
    // target; the bound covers a board that never gets there.
    for (int i = 0; i < 600 && boardView.pPosition().y != stage.moving.GetCorrectBoardPosition(100).y; ++i) Frames(1);
    Frames(2);
    // The colliders come back on arrival, while the task itself stays open until the finger lifts.
    EXPECT_TRUE(AllCellCollidersAre(true));
    EXPECT_FALSE(scroll.pIsDone());
    EXPECT_TRUE(stage.moving.pIsMoving());
    holding = false;
    Frames(2);
    EXPECT_TRUE(scroll.pIsDone());
    EXPECT_FALSE(stage.moving.pIsMoving());
}

TEST_F(BoardScrollingTest, TheSpeedControlLeavesInGameScrollsAlone) {
    Load(21, 10);
    // The finger is down before the scroll starts and stays down to the end, so neither the ramp
    // nor the wait can slip in.
    holding = true;
    Task<void> scroll = stage.moving.MoveToCorrectPosition({}, MovingType::InGame);
    Frames(10);
    EXPECT_EQ(stage.moving.pCurrentSpeed(), stage.moving.pSettings().inGameSpeed);
    Frames(600);
    EXPECT_TRUE(scroll.pIsDone());  // and no wait for the finger either
}

TEST(RandomBackgroundTest, PutsItsSpriteOnEveryRendererAndImageItLists) {
    Scene scene("background");
    SpriteRenderer& a = scene.CreateObject("A").AddComponent<SpriteRenderer>("white");
    SpriteRenderer& b = scene.CreateObject("B").AddComponent<SpriteRenderer>("white");
    Image& image = scene.CreateObject("C").AddComponent<Image>("white");
    // The null entry has to be skipped. The objects start as "white", so each one shows whether
    // the background reached it.
    RandomBackground background("background_ocean", {&image}, {&a, &b, nullptr});
    EXPECT_EQ(a.GetSprite(), "background_ocean");
    EXPECT_EQ(b.GetSprite(), "background_ocean");
    EXPECT_EQ(image.GetSprite(), "background_ocean");
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
