// A turn decided on the core alone: the calculation a shot takes, the outcome of the calculated
// shot, the decision after it, and the whole turn played at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "boardcore/TurnOutcome.h"

namespace Tolva::Glimmer {
namespace {

using T = MatchingActionType;
constexpr int COLUMNS = 21;

BoardData_Bubble Cell(int x, int y, int color, ShieldType shield = ShieldType::None) {
    BoardData_Bubble b;
    b.x = x;
    b.y = y;
    b.bubbleType = BubbleType::Color;
    b.bubbleColor = static_cast<BubbleColor>(color);
    b.shieldType = shield;
    return b;
}

BoardData Level(std::vector<BoardData_Bubble> cells) {
    BoardData data;
    data.columns = COLUMNS;
    for (const auto& c : cells) data.rows = std::max(data.rows, c.y + 1);
    data.bubbles = std::move(cells);
    return data;
}

// What the shooting state does with a shot that lands: the calculation, the shot on the board,
// and the colours for the decision.
void Land(BoardCore& core, BubbleType type, int color, int cell) {
    CalculateShotLanding(core, 900, 901, type, static_cast<BubbleColor>(color), cell);
    BubbleInBoard record(type, static_cast<BubbleColor>(color), HalfColorType::None, ShieldType::None);
    record.bubbleId = 900;
    record.colliderId = 901;
    core.AddBubbleData(cell, record);
    core.CalculateUniqueColorsInCheckingBoard();
}

TEST(TurnOutcomeTest, TheOutcomeCountsPointsAndDecidesByColoursLeftAndShotsLeft) {
    struct Case {
        const char* name;
        std::vector<BoardData_Bubble> cells;
        int shotCell;
        int points, popped, dropped;
        bool cleared, spreads;
        TurnDecision withShots, withoutShots;
    };
    const int under = 1 + COLUMNS;  // (1,1): under (0,0) and (2,0)
    const std::vector<Case> cases = {
        {"clears the board", {Cell(0, 0, 1), Cell(2, 0, 1)}, under, 90, 3, 0, true, false, TurnDecision::Win,
         TurnDecision::Win},
        {"pops three and drops one", {Cell(0, 0, 1), Cell(2, 0, 1), Cell(3, 1, 2), Cell(8, 0, 4)}, under, 190, 3, 1, false, false,
         TurnDecision::NextTurn, TurnDecision::OutOfMoves},
        {"misses", {Cell(0, 0, 2), Cell(2, 0, 3)}, under, 0, 0, 0, false, true, TurnDecision::NextTurn,
         TurnDecision::OutOfMoves},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardCore core;
        core.LoadLevelCells(Level(c.cells));
        Land(core, BubbleType::Color, 1, c.shotCell);
        const TurnOutcome outcome = OutcomeOfShot(core);
        EXPECT_EQ(outcome.points, c.points);
        EXPECT_EQ(outcome.popped, c.popped);
        EXPECT_EQ(outcome.dropped, c.dropped);
        EXPECT_EQ(outcome.cleared(), c.cleared);
        EXPECT_EQ(outcome.spreads(), c.spreads);
        EXPECT_EQ(outcome.reportsCounts(), !c.cleared && !c.spreads);
        EXPECT_EQ(Decide(outcome, 1), c.withShots);
        EXPECT_EQ(Decide(outcome, 0), c.withoutShots);
    }
}

TEST(TurnOutcomeTest, AnAreaBoosterTakesItsOwnCalculationAndAnyOtherShotTheColourMatch) {
    // A row of five blue: a bomb pops them whatever their colour, a red shot does nothing.
    std::vector<BoardData_Bubble> row;
    for (int x = 0; x < 10; x += 2) row.push_back(Cell(x, 0, 1));
    struct Case {
        BubbleType type;
        int color;
        T first;  // the first action (none for a miss)
        bool any;
    };
    for (const Case& c : {Case{BubbleType::Bomb, -1, T::PopBomb, true}, Case{BubbleType::Lightning, -1, T::PopLightning, true},
                          Case{BubbleType::Color, 4, T::PopColorBubble, false}}) {
        BoardCore core;
        core.LoadLevelCells(Level(row));
        CalculateShotLanding(core, 900, 901, c.type, static_cast<BubbleColor>(c.color), 3 + COLUMNS);
        ASSERT_EQ(!core.pMatchingActions().empty(), c.any) << ToText(c.type);
        if (c.any) {
            EXPECT_EQ(core.pMatchingActions().front().type, c.first);
        }
    }
}

TEST(TurnOutcomeTest, PlayingATurnAppliesEveryActionAndSpreadsOnlyAfterAQuietTurn) {
    // Water at (0,0) spreads to the nearest bare colour bubble after a miss, not after a match.
    const std::vector<BoardData_Bubble> cells = {Cell(0, 0, 1, ShieldType::Water), Cell(2, 0, 2), Cell(4, 0, 2),
                                                 Cell(8, 0, 3)};
    {
        BoardCore core;
        core.LoadLevelCells(Level(cells));
        Land(core, BubbleType::Color, 3, 7 + COLUMNS);  // a miss under (8,0)
        const TurnOutcome outcome = PlayTurn(core);
        EXPECT_TRUE(outcome.spreads());
        EXPECT_EQ(core.pCurrentBoardDict().TryGet(2)->shieldType, ShieldType::Water);
        EXPECT_EQ(core.pLeftBubbleAmount(), 5);
    }
    {
        BoardCore core;
        core.LoadLevelCells(Level(cells));
        Land(core, BubbleType::Color, 2, 3 + COLUMNS);  // pops (2,0), (4,0) and the shot
        const TurnOutcome outcome = PlayTurn(core);
        EXPECT_FALSE(outcome.spreads());
        EXPECT_EQ(core.pLeftBubbleAmount(), 2);  // the water and (8,0), both in row 0
        EXPECT_EQ(core.pCurrentBoardDict().TryGet(8)->shieldType, ShieldType::None);
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
