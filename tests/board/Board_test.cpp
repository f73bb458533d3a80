/*
 * Builds small levels over a test view and a test spawner and checks how the board keeps its
 * cells, their entities and the values derived from them. A cell's index is column + row *
 * columns, and neighbours in a row are two columns apart. Loading is a task that advances only
 * while frames run, so the helpers drive the loop until it ends. The board keeps two maps: the
 * current one holds what is in play, and the checking one is where shots are evaluated, until a
 * copy brings it back in line. The last tests repeat matching and spreading at the limits of board
 * size.
 */
#include <gtest/gtest.h>

#include "board/Board.h"
#include "board/support/BoardFixture.h"
#include "platform/support/LoopFixture.h"

namespace Tolva::Glimmer {
namespace {

using Tolva::Platform::Vec3;

using Testing::TestView;

// A bare blue colour bubble unless told otherwise. The type comes before the shield and the half
// colour here, whereas the shared helper takes it last.
BoardData_Bubble Cell(int x, int y, BubbleColor color = BubbleColor::Blue, BubbleType type = BubbleType::Color,
                      ShieldType shield = ShieldType::None, HalfColorType half = HalfColorType::None) {
    return Testing::Cell(x, y, color, shield, half, type);
}

class BoardTest : public Tolva::Platform::Testing::LoopFixture {
protected:
    // Built from top to bottom and destroyed in reverse: the board refers to the view and the
    // spawner, so it must come after them and go before them.
    Tolva::Platform::Scene scene{"game"};
    Tolva::Platform::GameObject& containerObject = scene.CreateObject("Bubbles");
    TestView view{containerObject.transform()};
    Testing::TestSpawner spawner{scene};
    Board board{view, spawner};

    // Loads a level and runs frames until it is built; returns the frames it took.
    int Load(const std::vector<BoardData_Bubble>& cells, int rows = 3) {
        // The column count is left at its default of 21, on which the indices written out in these
        // tests depend.
        BoardData data;
        data.rows = rows;
        data.bubbles = cells;
        auto task = board.LoadLevel(data);
        int frames = 0;
        // The count of frames is the result, so the loop runs exactly one at a time; the limit
        // stops a load that never ends.
        while (!task.pIsDone() && frames < 1000) {
            Frames(1);
            ++frames;
        }
        task.Result();
        return frames;
    }
    // The fixed 21 makes this right only for boards of the default width.
    std::vector<int> Ring(int c, int r, int round) { return board.GetValidNeighborIndexArrayByRound(c + r * 21, round); }
};

TEST_F(BoardTest, NeighbourRingsRunClockwiseFromTheTopLeftWithGapsOffTheGrid) {
    Load({Cell(0, 0)});  // sets 21 columns
    // Each gap must be found by its column, not by its index: the lower left neighbour (-1, 1)
    // would compute to 20, which is the real cell (20, 0).
    EXPECT_EQ(Ring(0, 0, 1), (std::vector<int>{-1, -1, 2, 22, -1, -1}));
    // On the right edge the same wrap threatens: (22, 0) would compute to 22, the cell (1, 1).
    // Only the lower left, 19 + 21 = 40, and the left, 18, exist.
    EXPECT_EQ(Ring(20, 0, 1), (std::vector<int>{-1, -1, -1, -1, 40, 18}));
    auto idx = [](int c, int r) { return c + r * 21; };
    // The order is upper left, upper right, right, lower right, lower left, left. Row 5 is
    // included although the level has three rows, so places under the board are not gaps.
    EXPECT_EQ(Ring(10, 4, 1),
              (std::vector<int>{idx(9, 3), idx(11, 3), idx(12, 4), idx(11, 5), idx(9, 5), idx(8, 4)}));
    std::vector<int> two = Ring(10, 4, 2);
    // A ring has 6 * round places: 12 here and 18 for round 3. Gaps keep their slot as -1, so the
    // size doesn't depend on the position.
    ASSERT_EQ(two.size(), 12u);
    EXPECT_EQ(two[0], idx(8, 2)) << "round 2 starts at (c-2, r-2)";
    EXPECT_EQ(two, (std::vector<int>{idx(8, 2), idx(10, 2), idx(12, 2), idx(13, 3), idx(14, 4), idx(13, 5),
                                     idx(12, 6), idx(10, 6), idx(8, 6), idx(7, 5), idx(6, 4), idx(7, 3)}));
    // Zero and negative rounds give an empty list, not the cell itself.
    EXPECT_TRUE(Ring(10, 4, 0).empty());
    EXPECT_TRUE(Ring(10, 4, -2).empty());
    EXPECT_EQ(Ring(10, 4, 3).size(), 18u);
}

TEST_F(BoardTest, CellsSitOnTheHoneycombAndFollowTheContainer) {
    Load({Cell(0, 0)});
    Vec3 a = board.GetLocalPosition(0, 0);
    // Columns are half a unit apart and centred on the container: 21 of them run from -5 to 5. The
    // top row lies one radius, 0.5, below the container's origin.
    EXPECT_FLOAT_EQ(a.x, -5.0f);
    EXPECT_FLOAT_EQ(a.y, -0.5f);
    Vec3 b = board.GetLocalPosition(1, 1);
    EXPECT_FLOAT_EQ(b.x, -4.5f);
    // Rows are sqrt(3) / 2 apart, the height at which bubbles of diameter 1 touch when shifted by
    // half a bubble.
    EXPECT_NEAR(b.y, -0.5f - 0.8660254f, 1e-6);
    EXPECT_NEAR(Board::ROW_HEIGHT, 0.8660254f, 1e-6);
    // Moved after loading, so the world position has to be worked out from where the container is
    // now: x is -4.5 + 1 = -3.5.
    containerObject.transform().SetPosition({1, 3, 0});
    Vec3 w = board.GetWorldPosition(1 + 1 * 21);
    EXPECT_NEAR(w.x, -3.5f, 1e-5);
    EXPECT_NEAR(w.y, 3 - 0.5f - 0.8660254f, 1e-5);
}

TEST_F(BoardTest, LoadingPlacesAnEntityAndAColliderPerCellOverOneFramePerFiveCells) {
    std::vector<BoardData_Bubble> cells;
    // The colours cycle through the first three enumerators, so the list expected at the end has
    // these in order of appearance, then the red of the second row.
    for (int x = 0; x < 21; x += 2) cells.push_back(Cell(x, 0, static_cast<BubbleColor>(x / 2 % 3)));
    cells.push_back(Cell(1, 1, BubbleColor::Red));  // 12 cells: waits after cells 0, 5 and 10
    // Away from the origin, so that mixing up local and world heights would show.
    containerObject.transform().SetPosition({0, 4, 0});
    // The wait follows every cell whose number is a multiple of five, the first included, so 12
    // cells take three frames and not two.
    EXPECT_EQ(Load(cells), 3);
    EXPECT_EQ(board.pLeftBubbleAmount(), 12);
    // Only rows 0 and 1 hold cells; the third is what the level data declares.
    EXPECT_EQ(board.pCurrentBoardRows(), 3) << "the level's rows until something recounts";
    for (auto [index, cell] : board.pCurrentBoardDict()) {
        Testing::TestBubble* bubble = spawner.Bubble(cell.bubbleId);
        Testing::TestCollider* collider = spawner.Collider(cell.colliderId);
        ASSERT_NE(bubble, nullptr);
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(bubble->pIndexInBoard(), index);
        EXPECT_EQ(collider->pIndexInBoard(), index);
        EXPECT_EQ(bubble->sortingOrder, 50);
        EXPECT_TRUE(bubble->colliderOn);
        EXPECT_TRUE(collider->on);
        EXPECT_EQ(bubble->object.transform().pParent(), &containerObject.transform());
        Vec3 expected = board.GetWorldPosition(index);
        EXPECT_NEAR(bubble->object.transform().GetPosition().y, expected.y, 1e-5);
        EXPECT_NEAR(collider->object.transform().GetPosition().x, expected.x, 1e-5);
    }
    EXPECT_EQ(board.pColorsInBoard(),
              (std::vector<BubbleColor>{BubbleColor::Blue, BubbleColor::DarkBlue, BubbleColor::Green, BubbleColor::Red}));
}

TEST_F(BoardTest, RowCountsFollowAddedShotsAndRecounts) {
    Load({Cell(0, 0), Cell(2, 0)}, 1);
    // 230 = 20 + 10 * 21, so the cell is in row 10 and the count, being one more than the last
    // row, becomes 11.
    board.AddBubbleData(230, BubbleInBoard(BubbleType::Color, BubbleColor::Red, HalfColorType::None, ShieldType::None));
    EXPECT_EQ(board.pCurrentBoardRows(), 11) << "index 230 with 21 columns is row 10";
    // 22 = 1 + 1 * 21 is in row 1 and would need only two rows.
    board.AddBubbleData(22, BubbleInBoard(BubbleType::Color, BubbleColor::Red, HalfColorType::None, ShieldType::None));
    EXPECT_EQ(board.pCurrentBoardRows(), 11) << "a shot never lowers the count";
    board.RemoveBubble(230);
    // The recount is what lets the number fall. With 230 gone, cell 22 is the lowest, which leaves
    // two rows; an empty board gives 0.
    board.RecalculateBoardSize();
    EXPECT_EQ(board.pCurrentBoardRows(), 2);
    board.Reset();
    board.RecalculateBoardSize();
    EXPECT_EQ(board.pCurrentBoardRows(), 0);
}

TEST_F(BoardTest, ColourListsCountBubbleAndHalfColoursButNeverSpecialBubbles) {
    // These bubbles carry BubbleColor::None, which must not turn up as a colour either.
    Load({Cell(0, 0, BubbleColor::None, BubbleType::Metal), Cell(2, 0, BubbleColor::None, BubbleType::Diamond),
          Cell(4, 0, BubbleColor::None, BubbleType::BlackHole)});
    EXPECT_TRUE(board.pColorsInBoard().empty());
    board.Reset();
    // The first cell gives two entries, its own colour and then its half colour. The second green
    // adds nothing, as each colour is listed once, in order of first appearance.
    Load({Cell(0, 0, BubbleColor::Green, BubbleType::Color, ShieldType::None, HalfColorType::Red),
          Cell(2, 0, BubbleColor::Green), Cell(1, 1, BubbleColor::Yellow)});
    EXPECT_EQ(board.pColorsInBoard(),
              (std::vector<BubbleColor>{BubbleColor::Green, BubbleColor::Red, BubbleColor::Yellow}));
}

TEST_F(BoardTest, TheColourListFollowsTheMapsSlotReuse) {
    Load({Cell(0, 0, BubbleColor::Blue), Cell(2, 0, BubbleColor::Green), Cell(4, 0, BubbleColor::Red)});
    // A shot evaluated on the checking board: the green cell pops, a violet one lands elsewhere.
    board.pCheckingBoardDict().Remove(2);
    // Removing cell 2 frees the middle slot, and the next added cell takes it. Iteration goes by
    // slot, so a key added last can come out in the middle.
    board.pCheckingBoardDict().Add(22, BubbleInBoard(BubbleType::Color, BubbleColor::Violet, HalfColorType::None,
                                                     ShieldType::None));
    // The result replaces the list that loading filled: pColorsInBoard now describes the checking
    // board.
    board.CalculateUniqueColorsInCheckingBoard();
    EXPECT_EQ(board.pColorsInBoard(),
              (std::vector<BubbleColor>{BubbleColor::Blue, BubbleColor::Violet, BubbleColor::Red}))
        << "the new cell took the freed slot, so violet is listed before red";
}

TEST_F(BoardTest, TheCheckingBoardIsACopyThatComesBackToTheCurrentBoard) {
    Load({Cell(0, 0, BubbleColor::Blue), Cell(2, 0, BubbleColor::Green)}, 1);
    // Changed through the pointer into the map, so the edit would show in the current board if the
    // two shared their records.
    board.pCheckingBoardDict().TryGet(0)->shieldType = ShieldType::Ice;
    board.pCheckingBoardDict().Add(6, BubbleInBoard(BubbleType::Color, BubbleColor::Red, HalfColorType::None,
                                                    ShieldType::None));
    EXPECT_EQ(board.pCurrentBoardDict().TryGet(0)->shieldType, ShieldType::None) << "separate records";
    board.AddBubbleData(4, BubbleInBoard(BubbleType::Color, BubbleColor::Red, HalfColorType::None, ShieldType::None));
    // The copy has three differences to settle: a changed record (0), a cell only on the checking
    // board (6) and a cell only on the current board (4).
    board.CopyCurrentDataToCheckingData();
    EXPECT_EQ(board.pCheckingBoardDict().TryGet(0)->shieldType, ShieldType::None);
    EXPECT_FALSE(board.pCheckingBoardDict().Contains(6)) << "only on the checking board: removed";
    EXPECT_TRUE(board.pCheckingBoardDict().Contains(4)) << "added to the current board: copied over";
    EXPECT_EQ(board.pCheckingBoardRows(), board.pCurrentBoardRows());
}

TEST_F(BoardTest, MissingCellsAreBrokenInvariantsWithFixedMessages) {
    Load({Cell(0, 0)});
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // Index 42 is (0, 2), a proper place on the grid but an empty one. Each message names the
    // operation that failed, so the texts are compared in full.
    const std::vector<Case> cases = {
        {[&] { board.RemoveBubble(42); },
         "Trouble when removing bubble at 42, bubble index is not available in @_currentBoardDict"},
        {[&] { (void)board.GetBubbleId(42); },
         "Trouble when getting bubble id at 42, bubble index is not available in @_currentBoardDict"},
        {[&] { board.BreakBubbleShield(42); },
         "Trouble when breaking bubble shield at 42, bubble index is not available in @_currentBoardDict"},
        {[&] { (void)board.GetColliderId(42); },
         "Trouble when getting collider id at 42, bubble index is not available in @_currentBoardDict"},
        {[&] { (void)board.GetBubble(42); },
         "Trouble when getting bubble at 42, bubble index is not available in @_currentBoardDict"},
        {[&] { (void)board.GetCollider(42); },
         "Trouble when getting collider at 42, bubble index is not available in @_currentBoardDict"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Reached only if the call returned normally. It records the failure without ending
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const BoardError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(BoardTest, CellsWithoutTheirEntityAreBrokenInvariantsWithFixedMessages) {
    // A water source next to a bare bubble (so spreading reaches cell 2); then the spawner loses the
    // entity (bubble or collider) of one cell behind the board's back.
    struct Case {
        int cell;
        bool collider;  // the cell collider goes, else the bubble
        std::function<void()> call;
        const char* what;
    };
    // Each operation has to report the missing entity itself. The cells differ by case because the
    // message must name the cell at which it was noticed.
    const std::vector<Case> cases = {
        {2, false, [&] { board.CheckAndSpread(); }, "spreading shield"},
        {2, false, [&] { board.EnableBubbleCollidersInBoard(false); }, "switching colliders"},
        {0, true, [&] { board.EnableBubbleCollidersInBoard(true); }, "switching colliders"},
        {2, false, [&] { board.DropAllBubbles(); }, "dropping all bubbles"},
        {0, true, [&] { board.DropAllBubbles(); }, "dropping all bubbles"},
        {2, false, [&] { (void)board.GetBubble(2); }, "getting bubble"},
        {0, true, [&] { (void)board.GetCollider(0); }, "getting collider"},
    };
    for (const Case& c : cases) {
        // Loaded anew for each case, because the one before left a cell without its entity. Water
        // on cell 0 has the bare cell 2 as its neighbour, so spreading has to touch that bubble.
        Load({Cell(0, 0, BubbleColor::Blue, BubbleType::Color, ShieldType::Water), Cell(2, 0)}, 1);
        // Read while the entity still exists. The board's record keeps this id after the despawn,
        // and the message is expected to contain it.
        const int64_t id = c.collider ? board.GetColliderId(c.cell) : board.GetBubbleId(c.cell);
        ASSERT_TRUE(c.collider ? spawner.TryDespawnCollider(id) : spawner.TryDespawnBubble(id));
        const std::string message = std::string("Trouble when ") + c.what + " at " + std::to_string(c.cell) + ", " +
                                    (c.collider ? "collider" : "bubble") + " id " + std::to_string(id) +
                                    " is not available in the spawner";
        try {
            c.call();
            ADD_FAILURE() << "no error for: " << message;
        } catch (const BoardError& e) {
            // One side is a std::string, so this compares the text and not the pointers.
            EXPECT_EQ(e.what(), message);
        }
    }
}

TEST_F(BoardTest, ShieldsBreakDoubleChainsFirstToChains) {
    Load({Cell(0, 0, BubbleColor::Blue, BubbleType::Color, ShieldType::DoubleChains),
          Cell(2, 0, BubbleColor::Blue, BubbleType::Color, ShieldType::Slime)});
    // Double chains take two breaks, to single chains and then to none; slime is gone after one.
    board.BreakBubbleShield(0);
    EXPECT_EQ(board.pCurrentBoardDict().TryGet(0)->shieldType, ShieldType::Chains);
    board.BreakBubbleShield(0);
    EXPECT_EQ(board.pCurrentBoardDict().TryGet(0)->shieldType, ShieldType::None);
    board.BreakBubbleShield(2);
    EXPECT_EQ(board.pCurrentBoardDict().TryGet(2)->shieldType, ShieldType::None);
}

TEST_F(BoardTest, WaterAndIceCellsAreSpreadSources) {
    // The flag follows from the shield when the level is built: water and ice set it, and a bare
    // bubble stays without it.
    Load({Cell(0, 0, BubbleColor::Blue, BubbleType::Color, ShieldType::Water),
          Cell(2, 0, BubbleColor::Blue, BubbleType::Color, ShieldType::Ice), Cell(4, 0)});
    EXPECT_TRUE(board.pCurrentBoardDict().TryGet(0)->canSpread);
    EXPECT_TRUE(board.pCurrentBoardDict().TryGet(2)->canSpread);
    EXPECT_FALSE(board.pCurrentBoardDict().TryGet(4)->canSpread);
}

TEST_F(BoardTest, CollidersSwitchDropsAndResetsGoThroughTheSpawner) {
    Load({Cell(0, 0), Cell(2, 0), Cell(1, 1)});
    board.EnableBubbleCollidersInBoard(false);
    for (auto [index, cell] : board.pCurrentBoardDict()) {
        EXPECT_FALSE(spawner.Bubble(cell.bubbleId)->colliderOn);
        EXPECT_FALSE(spawner.Collider(cell.colliderId)->on);
    }
    // Collected beforehand, because the drop empties the map and with it the ids. The pointers
    // stay valid afterwards, as the falling bubbles remain in the spawner.
    std::vector<Testing::TestBubble*> bubbles;
    for (auto [index, cell] : board.pCurrentBoardDict()) bubbles.push_back(spawner.Bubble(cell.bubbleId));
    board.DropAllBubbles();
    EXPECT_EQ(board.pLeftBubbleAmount(), 0);
    for (auto* b : bubbles) EXPECT_EQ(b->drops, 1);
    EXPECT_EQ(spawner.pColliderCount(), 0u) << "the cell colliders go at once";
    EXPECT_EQ(spawner.pBubbleCount(), 3u) << "falling bubbles despawn themselves when they land";

    board.Reset();
    Load({Cell(0, 0), Cell(2, 0)});
    board.Reset();
    EXPECT_EQ(spawner.pColliderCount(), 0u);
    // A reset empties both maps, not only the one in play.
    EXPECT_EQ(board.pCheckingBoardDict().Count(), 0u);
}

TEST_F(BoardTest, NearestRowColoursReadTheLastRowsOfTheCheckingBoard) {
    Load({Cell(0, 0, BubbleColor::Blue), Cell(1, 1, BubbleColor::Green), Cell(0, 2, BubbleColor::Red),
          Cell(2, 2, BubbleColor::Green)},
         3);
    // Only row 2 counts: red at (0, 2), then green at (2, 2).
    EXPECT_EQ(board.CalculateUniqueColorsOnNearestRowsOfCheckingBoard(1),
              (std::vector<BubbleColor>{BubbleColor::Red, BubbleColor::Green}));
    // With row 1 included, its green comes first in the map, so the order turns round although the
    // colours are the same.
    EXPECT_EQ(board.CalculateUniqueColorsOnNearestRowsOfCheckingBoard(2),
              (std::vector<BubbleColor>{BubbleColor::Green, BubbleColor::Red}));
    // Asking for more rows than there are takes the whole board: blue, green and red.
    EXPECT_EQ(board.CalculateUniqueColorsOnNearestRowsOfCheckingBoard(10).size(), 3u);
}

TEST_F(BoardTest, PositionsOfAColourAreListedInMapOrder) {
    // Two reds with a blue between them, so both the filter and the order can be checked by x
    // alone.
    Load({Cell(0, 0, BubbleColor::Red), Cell(2, 0, BubbleColor::Blue), Cell(4, 0, BubbleColor::Red)});
    auto positions = board.GetAllBubblePositionsWithColor(BubbleColor::Red);
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_FLOAT_EQ(positions[0].x, board.GetWorldPosition(0).x);
    EXPECT_FLOAT_EQ(positions[1].x, board.GetWorldPosition(4).x);
}

// The largest and the narrowest boards the loader allows: every scan and window of the board
// reaches their last row and column, and the sanitizer build watches the index arithmetic.
class BoardAtTheBoundsTest : public Testing::BoardFixture {};

TEST_F(BoardAtTheBoundsTest, ShotsBoostersAndSpreadingReachTheLowestRowOfTheLargestBoard) {
    constexpr int C = BoardData::MAX_COLUMNS, R = BoardData::MAX_ROWS;
    constexpr BubbleColor RED = BubbleColor::Red, BLUE = BubbleColor::Blue;
    // Fills the grid, with the number of bubbles alternating by row. The totals below match 41
    // columns and 200 rows: 100 rows of 21 and 100 of 20 make 4100.
    std::vector<BoardData_Bubble> cells = Testing::Filled(R, RED, C);
    for (BoardData_Bubble& cell : cells)
        if (cell.y == R - 1) cell.bubbleColor = BLUE;
    // The lowest row: blue from (1, R-1) to (C-2, R-1), an ice source at its left end, water at its right.
    cells = Testing::With(cells, {Testing::Cell(1, R - 1, BLUE, ShieldType::Ice),
                                  Testing::Cell(C - 2, R - 1, BLUE, ShieldType::Water)});
    Load(cells, C);
    ASSERT_EQ(board.pCurrentBoardDict().Count(), 4100u);
    ASSERT_EQ(board.pCurrentBoardRows(), R);

    // The row under the last one, so the shot's own index lies beyond every loaded cell while its
    // two upper neighbours are in the lowest row.
    const int below = Testing::Idx(2, R, C);  // a shot under the board, against (1, R-1) and (3, R-1)
    board.CalculatePoppingBubblesAfterShooting(-1, -1, BubbleType::Color, BLUE, below);
    // Must follow the popping step, since what hangs loose depends on what has popped.
    board.CalculateDroppableBubblesAfterShooting();
    // The shot, 18 bare blues, the water broken; the ice joins the group without an action.
    EXPECT_EQ(board.pMatchingActions().size(), 20u);
    EXPECT_EQ(board.pCheckingBoardRows(), R) << "the ice and the washed cell still hang in the lowest row";
    EXPECT_EQ(board.CalculateUniqueColorsOnNearestRowsOfCheckingBoard(1), std::vector<BubbleColor>{BLUE});

    // No copy is made in between, yet the 18 blues are found again: the evaluation starts from the
    // current board and not from what the first shot left.
    board.CalculatePoppingBubblesAfterShootingRainbow(-1, -1, below);
    EXPECT_EQ(board.pMatchingActions().size(), 20u) << "the rainbow, 18 blues, the water broken; never the ice";

    // Clears away the evaluated shots, so that spreading meets the board as it was loaded.
    board.CopyCurrentDataToCheckingData();
    EXPECT_TRUE(board.CheckAndSpread());
    std::vector<int> changed;
    for (const ShieldChange& change : board.pSpreadChanges()) changed.push_back(change.cell);
    // The changes come by source and not by index: with 41 columns, the ice's cell is 3 + 199 * 41
    // = 8162 and the water's is 38 + 198 * 41 = 8156.
    EXPECT_EQ(changed, (std::vector<int>{Testing::Idx(3, R - 1, C), Testing::Idx(C - 3, R - 2, C)}))
        << "the ice freezes its right neighbour, the water wets the red above it";
}

TEST_F(BoardAtTheBoundsTest, TheNarrowestBoardMatchesAndSpreadsOverItsThreeBubbles) {
    constexpr int C = BoardData::MIN_COLUMNS;
    constexpr BubbleColor RED = BubbleColor::Red;
    Load({Testing::Cell(0, 0, RED), Testing::Cell(2, 0, RED), Testing::Cell(4, 0, BubbleColor::Blue, ShieldType::Water)},
         C);
    // The shot at (1, 1) touches (0, 0) and (2, 0): with itself that makes three actions. The blue
    // water bubble is not part of the red group.
    board.CalculatePoppingBubblesAfterShooting(-1, -1, BubbleType::Color, RED, Testing::Idx(1, 1, C));
    EXPECT_EQ(board.pMatchingActions().size(), 3u);
    board.CopyCurrentDataToCheckingData();
    EXPECT_TRUE(board.CheckAndSpread());
    // Water at column 4 has a single bubble beside it, at column 2, so exactly one change is
    // possible.
    ASSERT_EQ(board.pSpreadChanges().size(), 1u);
    EXPECT_EQ(board.pSpreadChanges()[0].cell, 2);
}

}  // namespace
}  // namespace Tolva::Glimmer
