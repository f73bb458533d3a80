/*
 * Loads small hand-written boards, plays shield turns on them with CheckAndSpread and compares
 * what each turn changed with a written-out list. The board keeps its state between turns, so the
 * turns of a case build on one another, and every case starts with its own Load. pSpreadChanges is
 * read straight after a call because it holds that call's changes alone. Neighbours in a row are
 * two apart in x, and those in the rows above and below sit at x-1 and x+1; in row 0 the cell
 * index equals x, so an expected list can write plain 4 for (4,0). The last test spreads nothing
 * and asks the board which ice can never come down.
 */
#include <gtest/gtest.h>

#include <string>

#include "boardcore/support/CoreFixture.h"

namespace Tolva::Glimmer {
namespace {

using namespace Testing;
using S = ShieldType;
constexpr BubbleColor R = BubbleColor::Red, G = BubbleColor::Green, B = BubbleColor::Blue;

class BoardShieldsTest : public CoreFixture {
protected:
    // The cells each call froze or wetted, call by call.
    std::vector<std::vector<int>> Turns(int count) {
        std::vector<std::vector<int>> out;
        for (int k = 0; k < count; ++k) {
            // The return value is dropped here: a turn that changed nothing shows up as an empty
            // list, whether or not a source was awake.
            board.CheckAndSpread();
            std::vector<int> cells;
            for (const ShieldChange& change : board.pSpreadChanges()) cells.push_back(change.cell);
            out.push_back(cells);
        }
        return out;
    }
};

TEST_F(BoardShieldsTest, IceGrowsOneBubbleATurnFromItsNewestIceSidewaysThenDownThenUp) {
    struct Case {
        const char* name;
        std::vector<BoardData_Bubble> cells;
        std::vector<std::vector<int>> turns;
    };
    // In the first case the source at 6 freezes 4, growth moves on from 4 to 2, and since 2 has no
    // bare neighbour left it falls back to the source, which freezes 8. In the second, both side
    // neighbours of (6,1) are barred, so the row below is taken before the row above.
    const std::vector<Case> cases = {
        {"left first, then on from the new ice",
         {Cell(6, 0, R, S::Ice), Cell(4, 0, G), Cell(8, 0, G), Cell(2, 0, G)},
         {{4}, {2}, {8}, {}}},
        {"shielded, special and empty cells are passed over; down before up",
         {Cell(6, 1, R, S::Ice), Cell(4, 1, G, S::Chains), Special(8, 1, BubbleType::Metal), Cell(5, 2, B),
          Cell(7, 2, B), Cell(5, 0, B), Cell(7, 0, B)},
         {{Idx(5, 2)}, {Idx(7, 2)}, {Idx(5, 0)}, {Idx(7, 0)}, {}}},
    };
    for (const Case& c : cases) {
        Load(c.cells);
        // The length of the expected list decides how many turns are played, so the empty turn at
        // the end of a case proves that growth has stopped.
        EXPECT_EQ(Turns(static_cast<int>(c.turns.size())), c.turns) << c.name;
        for (const auto& turn : c.turns)
            for (int cell : turn) EXPECT_EQ(CurrentShield(cell), S::Ice) << c.name << " " << cell;
        EXPECT_FALSE(board.pCurrentBoardDict().TryGet(c.turns[0][0])->canSpread)
            << "spread ice is no source of its own";
    }
    // (2,0) freezes first; it has no free cell around it, so the next turn grows from the source.
    Load({Cell(4, 0, R, S::Ice), Cell(2, 0, G), Cell(0, 0, B, S::Chains), Cell(1, 1, B, S::Chains),
          Cell(3, 1, G, S::Chains), Cell(5, 1, G)});
    EXPECT_EQ(Turns(3), (std::vector<std::vector<int>>{{2}, {Idx(5, 1)}, {}}));
    // The list is kept under the source's own cell, 4, and not under the cell that froze last.
    EXPECT_EQ(board.pSpreadIceIndices().TryGet(4)->size(), 3u) << "the source and the two it froze";
}

TEST_F(BoardShieldsTest, WaterWetsTheNearestBareBubbleWithinTheBoardsRings) {
    // A narrow board: five columns, so water looks two rings out.
    constexpr int C = 5;
    struct Case {
        const char* name;
        std::vector<BoardData_Bubble> cells;
        std::vector<std::vector<int>> turns;
    };
    // Rings count steps between neighbours: from (2,0), both (4,0) and (1,1) are one step away and
    // (0,2) is two, through (1,1). In the second case the chained cells fill the first two rings,
    // and (1,3) lies three steps from (0,0).
    const std::vector<Case> cases = {
        {"ring one before ring two, ring order within a ring",
         {Cell(2, 0, R, S::Water), Cell(4, 0, G), Cell(1, 1, B), Cell(0, 2, G)},
         {{Idx(4, 0, C)}, {Idx(1, 1, C)}, {Idx(0, 2, C)}, {}}},
        {"nothing bare within two rings: nothing, the cell three rings out stays dry",
         {Cell(0, 0, R, S::Water), Cell(1, 1, G, S::Chains), Cell(0, 2, G, S::Chains), Cell(1, 3, B)},
         {{}, {}}},
    };
    for (const Case& c : cases) {
        Load(c.cells, C);
        for (size_t k = 0; k < c.turns.size(); ++k) {
            EXPECT_TRUE(board.CheckAndSpread()) << c.name << ": a source was awake (the pause follows)";
            std::vector<int> cells;
            for (const ShieldChange& change : board.pSpreadChanges()) {
                cells.push_back(change.cell);
                // The old shield has to be None, since water settles on bare bubbles and replaces
                // no other shield.
                EXPECT_EQ(change, (ShieldChange{change.cell, S::None, S::Water}));
            }
            EXPECT_EQ(cells, c.turns[k]) << c.name << " turn " << k;
        }
    }
}

TEST_F(BoardShieldsTest, OnlyTheLowestRowsSpreadAndASourceThatLeftThemStartsAgainFromItself) {
    // Ice at (6,0) with bare greens on both sides; a column hangs below it down to row 3.
    const std::vector<BoardData_Bubble> cells = {Cell(6, 0, R, S::Ice), Cell(4, 0, G), Cell(2, 0, G), Cell(8, 0, G),
                                                 Cell(7, 1, B, S::Chains), Cell(6, 2, B, S::Chains),
                                                 Cell(7, 3, B, S::Chains)};
    struct Case {
        const char* name;
        std::vector<int> minRowsPerTurn;  // the lowest rows awake, turn by turn (the board scrolling)
        std::vector<std::vector<int>> turns;
        std::vector<bool> awake;
    };
    // The cells fill rows 0 to 3, so a minimum of 4 rows reaches up to the ice in row 0, while 3
    // stops at row 1 and leaves it asleep. The last case shows the forgetting: ice that remembered
    // 4 as its newest would go on to 2, as in the first case, but starting from itself it finds 4
    // already frozen and takes 8.
    const std::vector<Case> cases = {
        {"awake throughout: grows on from its newest ice", {4, 4, 4}, {{4}, {2}, {8}}, {true, true, true}},
        {"never awake above the lowest rows", {3, 1, 2}, {{}, {}, {}}, {false, false, false}},
        {"asleep for a turn: it forgets and grows from itself", {4, 3, 4}, {{4}, {}, {8}}, {true, false, true}},
    };
    for (const Case& c : cases) {
        Load(cells);
        for (size_t k = 0; k < c.turns.size(); ++k) {
            // This has to come before CheckAndSpread, because the row settings decide which
            // sources that call finds awake.
            board.SetRowSettings({c.minRowsPerTurn[k], 12});
            EXPECT_EQ(board.CheckAndSpread(), c.awake[k]) << c.name << " turn " << k;
            std::vector<int> changed;
            for (const ShieldChange& change : board.pSpreadChanges()) changed.push_back(change.cell);
            EXPECT_EQ(changed, c.turns[k]) << c.name << " turn " << k;
        }
    }
}

TEST_F(BoardShieldsTest, OnlyCellsThatHadWaterOrIceInTheLevelSpreadAndTheCheckingBoardWaits) {
    // The chains on (6,0) leave (2,0) as the one bare cell in ring one. On the second turn (0,0)
    // and (8,0) are both bare in ring two, and (8,0) comes first in ring order.
    Load({Cell(4, 0, R, S::Water), Cell(2, 0, G), Cell(0, 0, G), Cell(6, 0, B, S::Chains), Cell(8, 0, G)});
    // Were the wetted (2,0) a source too, the second turn would also wet its neighbour (0,0).
    EXPECT_EQ(Turns(2), (std::vector<std::vector<int>>{{2}, {8}})) << "only the source wets, ring two in ring order";
    EXPECT_EQ(board.pCheckingBoardDict().TryGet(2)->shieldType, S::None) << "the checking board waits for the next shot";
    // Spreading writes to the current board alone; this copy is what carries the new shield over
    // to the checking board.
    board.CopyCurrentDataToCheckingData();
    EXPECT_EQ(board.pCheckingBoardDict().TryGet(2)->shieldType, S::Water);

    Load({Cell(4, 0, R), Cell(2, 0, G)});
    EXPECT_FALSE(board.CheckAndSpread()) << "no source on the board: no pause";
    EXPECT_TRUE(board.pSpreadChanges().empty());
}

// Changes its own by-value copy and returns it, so it can wrap a Special right inside a case's
// list.
BoardData_Bubble WithShield(BoardData_Bubble cell, ShieldType shield) {
    cell.shieldType = shield;
    return cell;
}

TEST_F(BoardShieldsTest, IceThatHangsFromRowZeroThroughIceAndDiamondsAloneCanNeverFall) {
    struct Case {
        const char* name;
        std::vector<BoardData_Bubble> cells;
        std::vector<int> dead;
    };
    // Ice is listed when an unbroken path of ice and diamonds leads from it to row 0. Touching
    // other ice is not enough: (3,1) and (5,1) are neighbours in the chains and metal case, yet
    // neither has such a path. A diamond helps only if it has a path itself, so the one at (3,1)
    // under a red bubble holds nothing for good.
    const std::vector<Case> cases = {
        {"ice in row 0", {Cell(2, 0, R, S::Ice), Cell(4, 0, G)}, {2}},
        {"ice held through a diamond", {Special(2, 0, BubbleType::Diamond), Cell(3, 1, R, S::Ice), Cell(4, 0, G)},
         {Idx(3, 1)}},
        {"ice under ice", {Cell(2, 0, R, S::Ice), Cell(3, 1, G, S::Ice), Cell(5, 1, G)}, {2, Idx(3, 1)}},
        {"ice held through a colour bubble: pop it and the ice falls", {Cell(2, 0, R), Cell(3, 1, G, S::Ice)}, {}},
        {"through a chained bubble or metal: both can go", {Cell(2, 0, R, S::Chains), Special(6, 0, BubbleType::Metal),
                                                           Cell(3, 1, G, S::Ice), Cell(5, 1, G, S::Ice)}, {}},
        {"also through a diamond that itself hangs from a colour bubble",
         {Cell(2, 0, R), Special(3, 1, BubbleType::Diamond), Cell(4, 2, G, S::Ice)}, {}},
        {"no ice", {Special(2, 0, BubbleType::Diamond)}, {}},
        // Levels cannot put a shield on these, but a board built by hand can: they hold ice up
        // like any ice, yet no colour of theirs keeps the level from being won.
        {"ice on a diamond or metal bubble is never what cannot be won",
         {WithShield(Special(2, 0, BubbleType::Diamond), S::Ice), WithShield(Special(4, 0, BubbleType::Metal), S::Ice),
          Cell(3, 1, R, S::Ice)},
         {Idx(3, 1)}},
    };
    for (const Case& c : cases) {
        Load(c.cells);
        // Vectors are compared element by element, so the order of the reported cells counts too:
        // 2 comes before (3,1).
        EXPECT_EQ(board.FindIceThatCannotFall(), c.dead) << c.name;
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
