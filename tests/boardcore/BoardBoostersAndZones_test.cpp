/*
 * Checks what bombs, lightning, rainbows, fireballs and zone cells do to a board, by comparing the
 * ordered list of actions they produce. A test loads cells, evaluates one shot, and reads the
 * actions together with two boards: the checking board, which takes the effects at once, and the
 * current board, which stays as it is until the actions are played. Drops and nudges are separate
 * passes that build on the pops, so they have to be calculated after them. Shields, diamonds and
 * ice get cases of their own because boosters treat them differently from bare bubbles.
 */
#include <gtest/gtest.h>

#include <string>

#include "boardcore/support/CoreFixture.h"

namespace Tolva::Glimmer {
namespace {

using namespace Testing;
using Tolva::Platform::Vec3;
using T = MatchingActionType;
using S = ShieldType;
constexpr BubbleColor R = BubbleColor::Red, G = BubbleColor::Green, B = BubbleColor::Blue, Y = BubbleColor::Yellow;

// The three helpers evaluate a booster and then the drops, so their lists end with whatever the
// booster cut loose. The arguments 1000 and 2000 are the shot's own bubble id and collider id,
// which reappear in its first action. Tests that care about the pops alone call the board directly
// instead.
class BoardBoostersAndZonesTest : public CoreFixture {
protected:
    std::vector<Step> Bomb(int cell) {
        board.CalculatePoppingBubblesAfterShootingBomb(1000, 2000, cell);
        // Has to follow the pops: a cell is loose or held depending on what they left on the
        // checking board.
        board.CalculateDroppableBubblesAfterShooting();
        return Steps();
    }
    std::vector<Step> Lightning(int cell) {
        board.CalculatePoppingBubblesAfterShootingLightning(1000, 2000, cell);
        board.CalculateDroppableBubblesAfterShooting();
        return Steps();
    }
    std::vector<Step> Rainbow(int cell) {
        board.CalculatePoppingBubblesAfterShootingRainbow(1000, 2000, cell);
        board.CalculateDroppableBubblesAfterShooting();
        return Steps();
    }
};

// Builds the run of steps that share one type, in the order of the given cells, since the
// comparisons are sensitive to order.
std::vector<Step> Pops(T type, const std::vector<int>& cells) {
    std::vector<Step> out;
    for (int c : cells) out.push_back({type, c});
    return out;
}
// Takes the first list by value so it can be extended in place, leaving the caller's list alone.
std::vector<Step> Then(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- bomb --------------------------------------------------------------------------------------

TEST_F(BoardBoostersAndZonesTest, ABombTakesTwoRingsInRingOrderAndOnlyTheCellsOnTheGrid) {
    // One landing cell and the cells the bomb should take from there. The order is the inner ring
    // first, then the outer ring, both clockwise from the upper left. Cells in one row lie two
    // columns apart and neighbouring rows are shifted by one, so (10,2) has the inner ring (9,1),
    // (11,1), (12,2), (11,3), (9,3), (8,2).
    struct Case {
        const char* name;
        int shot;  // emptied out of a full five-row board
        std::vector<int> expected;
    };
    // Off-grid cells are left out without disturbing the order of the rest. At (0,2) the inner
    // ring shrinks to (1,1), (2,2), (1,3) and the outer one to seven cells, which gives ten hits
    // instead of the eighteen in the interior.
    const std::vector<Case> cases = {
        {"left edge", Idx(0, 2),
         {Idx(1, 1), Idx(2, 2), Idx(1, 3), Idx(0, 0), Idx(2, 0), Idx(3, 1), Idx(4, 2), Idx(3, 3), Idx(2, 4), Idx(0, 4)}},
        {"top row", Idx(10, 0),
         {Idx(12, 0), Idx(11, 1), Idx(9, 1), Idx(8, 0), Idx(14, 0), Idx(13, 1), Idx(12, 2), Idx(10, 2), Idx(8, 2),
          Idx(7, 1), Idx(6, 0)}},
        {"right edge", Idx(20, 2),
         {Idx(19, 1), Idx(19, 3), Idx(18, 2), Idx(18, 0), Idx(20, 0), Idx(20, 4), Idx(18, 4), Idx(17, 3), Idx(16, 2),
          Idx(17, 1)}},
        {"interior: all 18", Idx(10, 2),
         {Idx(9, 1), Idx(11, 1), Idx(12, 2), Idx(11, 3), Idx(9, 3), Idx(8, 2), Idx(8, 0), Idx(10, 0), Idx(12, 0),
          Idx(13, 1), Idx(14, 2), Idx(13, 3), Idx(12, 4), Idx(10, 4), Idx(8, 4), Idx(7, 3), Idx(6, 2), Idx(7, 1)}},
    };
    for (const Case& c : cases) {
        // The landing cell is taken out first, because a bomb comes to rest in a free cell.
        Load(Without(Filled(5, R), {c.shot}));
        board.CalculatePoppingBubblesAfterShootingBomb(1000, 2000, c.shot);
        // The bomb's own action leads the list, ahead of the bubbles it takes.
        EXPECT_EQ(Steps(), Then({{T::PopBomb, c.shot}}, Pops(T::PopByBomb, c.expected))) << c.name;
        for (int i : c.expected) EXPECT_FALSE(board.pCheckingBoardDict().Contains(i)) << c.name << " " << i;
        // Evaluation works on the checking board, so the current board still holds the full board
        // less the landing cell.
        EXPECT_EQ(board.pCurrentBoardDict().Count(), Filled(5, R).size() - 1) << "the screen does not change";
    }
}

// The inner ring holds four shields, a diamond and ice; the outer one starts with a metal bubble,
// a black hole and a sniper. The list therefore has the bomb, four shield breaks and twelve pops,
// seventeen actions for eighteen cells in reach, with (9,3) and (8,2) absent. Special bubbles
// other than the diamond go like coloured ones.
TEST_F(BoardBoostersAndZonesTest, ShieldsInsideABombsReachLoseOneLayerWhileDiamondsAndIceStand) {
    const int shot = Idx(10, 2);
    Load(With(Without(Filled(5, R), {shot}),
              {Cell(9, 1, R, S::Chains), Cell(11, 1, G, S::DoubleChains), Cell(12, 2, B, S::Slime),
               Cell(11, 3, Y, S::Water), Special(9, 3, BubbleType::Diamond), Cell(8, 2, R, S::Ice),
               Special(8, 0, BubbleType::Metal), Special(10, 0, BubbleType::BlackHole),
               Special(12, 0, BubbleType::Sniper_Red)}));
    board.CalculatePoppingBubblesAfterShootingBomb(1000, 2000, shot);
    const std::vector<Step> expected = Then({{T::PopBomb, shot},
                                             {T::BreakShield, Idx(9, 1)},
                                             {T::BreakShield, Idx(11, 1)},
                                             {T::BreakShield, Idx(12, 2)},
                                             {T::BreakShield, Idx(11, 3)},
                                             {T::PopByBomb, Idx(8, 0)},
                                             {T::PopByBomb, Idx(10, 0)},
                                             {T::PopByBomb, Idx(12, 0)}},
                                            Pops(T::PopByBomb, {Idx(13, 1), Idx(14, 2), Idx(13, 3), Idx(12, 4),
                                                                Idx(10, 4), Idx(8, 4), Idx(7, 3), Idx(6, 2), Idx(7, 1)}));
    EXPECT_EQ(Steps(), expected);
    const auto& actions = board.pMatchingActions();
    EXPECT_EQ(actions[1].colliderId, -1) << "a shield break despawns no collider";
    EXPECT_EQ(actions[1].matchingBubbleColor, static_cast<BubbleColor>(0));
    // Action 5 is the first pop: the bomb is 0 and the four shield breaks are 1 to 4. A pop
    // carries the collider id of the bubble it removes, read here from the current board, which
    // still has it.
    EXPECT_EQ(actions[5].colliderId, board.pCurrentBoardDict().TryGet(Idx(8, 0))->colliderId);
    // The bomb's action keeps both ids of the shot but records colour 0.
    EXPECT_EQ(actions[0], (MatchingAction{T::PopBomb, static_cast<BubbleColor>(0), 1000, 2000, shot, 0, 0, 0}));

    EXPECT_EQ(CheckingShield(Idx(9, 1)), S::None);
    // Double chains lose one layer per bomb and so become plain chains, while the single shields
    // above and below go straight to none.
    EXPECT_EQ(CheckingShield(Idx(11, 1)), S::Chains) << "one layer of two";
    EXPECT_EQ(CheckingShield(Idx(12, 2)), S::None);
    EXPECT_EQ(CheckingShield(Idx(11, 3)), S::None);
    EXPECT_TRUE(board.pCheckingBoardDict().Contains(Idx(9, 3))) << "the diamond stays";
    EXPECT_EQ(CheckingShield(Idx(8, 2)), S::Ice) << "ice is neither popped nor broken";
}

// Two hits strip the two layers and the third takes the bubble, so the shield state has to survive
// from turn to turn. That works only if the actions are played after each evaluation, because the
// next one starts from the current board.
TEST_F(BoardBoostersAndZonesTest, DoubleChainsTakeThreeHitsWhetherByMatchesOrByBombs) {
    // By colour matches: the red under double chains next to a fresh bare red each turn.
    Load({Cell(0, 0, R, S::DoubleChains), Cell(2, 0, R), Cell(4, 0, B)});
    const int shot = Idx(1, 1);
    // The shot at (1,1) touches cells 0 and 2. Three actions are the least that pops, so the red
    // at 2 is needed in every turn and the shield break counts as the third.
    const std::vector<std::vector<Step>> turns = {
        {{T::PopColorBubble, shot}, {T::BreakShield, 0}, {T::PopColorBubble, 2}},
        {{T::PopColorBubble, shot}, {T::BreakShield, 0}, {T::PopColorBubble, 2}},
        {{T::PopColorBubble, shot}, {T::PopColorBubble, 0}, {T::PopColorBubble, 2}},
    };
    // Two entries for three turns: after the last one the bubble is gone and has no shield to
    // read.
    const std::vector<S> after = {S::Chains, S::None};
    for (size_t turn = 0; turn < turns.size(); ++turn) {
        board.CalculatePoppingBubblesAfterShooting(1000, 2000, BubbleType::Color, R, shot);
        ASSERT_EQ(Steps(), turns[turn]) << "turn " << turn;
        // Carries the actions over to the current board; without it the next turn would meet
        // double chains again.
        Play();
        if (turn < after.size()) {
            EXPECT_EQ(CurrentShield(0), after[turn]) << "turn " << turn;
            BubbleInBoard red(BubbleType::Color, R, HalfColorType::None, S::None);
            // Cell 2 was popped in this turn, so without a new red the next shot would find just
            // one partner and pop nothing.
            board.AddBubbleData(2, red);  // the next bare red
        }
    }
    EXPECT_FALSE(board.pCurrentBoardDict().Contains(0));

    // By bombs landing next to it.
    Load({Cell(0, 0, G, S::DoubleChains), Cell(2, 0, B)});
    const std::vector<T> bombHits = {T::BreakShield, T::BreakShield, T::PopByBomb};
    for (size_t hit = 0; hit < bombHits.size(); ++hit) {
        board.CalculatePoppingBubblesAfterShootingBomb(1000, 2000, Idx(1, 1));
        ASSERT_EQ(board.pMatchingActions().size(), 3u);
        // Index 1 is cell 0: the ring starts at the upper left, and from (1,1) that is (0,0),
        // ahead of (2,0).
        EXPECT_EQ(board.pMatchingActions()[1].type, bombHits[hit]) << "hit " << hit;
        Play();
        // Keeps the list at three actions for the next bomb, since the blue at 2 has no shield and
        // pops on every hit.
        board.AddBubbleData(2, BubbleInBoard(BubbleType::Color, B, HalfColorType::None, S::None));
    }
}

// The bomb at (7,1) has (8,0) in its inner ring and (10,0) and (11,1) in its outer one. (12,2) is
// out of reach, so it and (13,3) under it appear as drops, listed after the pops.
TEST_F(BoardBoostersAndZonesTest, WhatABoosterCutsOffDropsAfterItsPops) {
    // (12,2) and (13,3) hang only through (10,0) and (11,1), which the bomb at (7,1) reaches.
    Load({Cell(8, 0, R), Cell(10, 0, R), Cell(0, 0, B), Cell(11, 1, R), Cell(12, 2, G), Cell(13, 3, Y)});
    EXPECT_EQ(Bomb(Idx(7, 1)), (std::vector<Step>{{T::PopBomb, Idx(7, 1)},
                                                  {T::PopByBomb, Idx(8, 0)},
                                                  {T::PopByBomb, Idx(10, 0)},
                                                  {T::PopByBomb, Idx(11, 1)},
                                                  {T::Drop, Idx(12, 2)},
                                                  {T::Drop, Idx(13, 3)}}));
    // Pops and drops both leave the checking board, so just the blue at (0,0) remains.
    EXPECT_EQ(board.pCheckingBoardDict().Keys(), (std::vector<int>{0}));
    // Needs the drops to be done first: the nudges go to neighbours that are still on the checking
    // board, and (12,2) beside the popped (11,1) is not.
    board.CalculateWavingBubbles(Idx(7, 1));
    EXPECT_FALSE(board.pWavingBubbleDictionary().Contains(Idx(12, 2))) << "dropped cells are not nudged";
}

// ---- lightning ---------------------------------------------------------------------------------

TEST_F(BoardBoostersAndZonesTest, LightningClearsItsWholeRowToBothEdgesButDiamondsAndIce) {
    // The same row is struck from both ends and from the middle. The expected order is left to
    // right by column wherever the lightning lands, so the three cases differ just in the cell
    // that the shot occupies.
    struct Case {
        const char* name;
        int shotColumn;
    };
    for (const Case& c : std::vector<Case>{{"left edge", 0}, {"right edge", 20}, {"middle", 10}}) {
        // Row 2: the shot's cell empty, all kinds across the rest; row 0 and 1 full to hold it.
        std::vector<BoardData_Bubble> cells = Filled(2, B);
        const std::vector<BoardData_Bubble> row = {
            Cell(0, 2, R),   Special(2, 2, BubbleType::Metal), Cell(4, 2, G, S::Chains),
            Special(6, 2, BubbleType::BlackHole), Special(8, 2, BubbleType::Diamond), Cell(10, 2, R),
            Special(12, 2, BubbleType::Sniper_Green), Cell(14, 2, Y, S::Ice), Cell(16, 2, R),
            Cell(18, 2, G, S::DoubleChains), Cell(20, 2, R)};
        // Leaves out the bubble in the landing column so that the shot has a free cell.
        for (const auto& cell : row)
            if (cell.x != c.shotColumn) cells.push_back(cell);
        // (1,3) has (0,2) and (2,2) above it. Neither survives in any of the three cases, so it
        // drops, whereas the chained, iced and diamond cells stay up by hanging from the full row
        // 1.
        cells.push_back(Cell(1, 3, G));  // below the row: hangs only from it, then drops
        Load(cells);
        const int shot = Idx(c.shotColumn, 2);
        std::vector<Step> expected{{T::PopLightning, shot}};
        // Columns 8 and 14 are missing on purpose: the diamond and the ice produce no action.
        // Chains and double chains lose a layer, and the other cells of the row pop.
        const std::vector<std::pair<int, T>> hits = {
            {0, T::PopByLightning},  {2, T::PopByLightning},  {4, T::BreakShield},    {6, T::PopByLightning},
            {10, T::PopByLightning}, {12, T::PopByLightning}, {16, T::PopByLightning}, {18, T::BreakShield},
            {20, T::PopByLightning}};
        for (auto [column, type] : hits)
            if (column != c.shotColumn) expected.push_back({type, Idx(column, 2)});
        expected.push_back({T::Drop, Idx(1, 3)});  // (0,2) and (2,2) are gone either way
        EXPECT_EQ(Lightning(shot), expected) << c.name;
        EXPECT_TRUE(board.pCheckingBoardDict().Contains(Idx(8, 2))) << c.name;
        EXPECT_TRUE(board.pCheckingBoardDict().Contains(Idx(14, 2))) << c.name;
        EXPECT_TRUE(board.pCheckingBoardDict().Contains(Idx(1, 1))) << c.name << ": other rows untouched";
    }
}

// ---- rainbow -----------------------------------------------------------------------------------

TEST_F(BoardBoostersAndZonesTest, ARainbowTakesTheColoursItTouchesInTheRowsOnScreen) {
    // Six rows; with three on screen the rainbow reaches rows 3 … 5 only.
    board.SetRowSettings({8, 3});
    // The colours come from the cells around the landing cell, and then bubbles of those colours
    // are struck in the visible rows. The touching cell in row 5 makes the board six rows high, so
    // with three rows visible the first one reached is 6 - 3 = 3.
    struct Case {
        const char* name;
        std::vector<BoardData_Bubble> touching;  // the cells around the landing cell (10,6)
        std::vector<Step> expected;
    };
    // Rows 0 … 2 are red all over (off screen); rows 3 … 5 hold this pattern.
    auto rows = [] {
        // Red above the visible rows is the trap: in the first case a search that started too high
        // would list these cells as well.
        std::vector<BoardData_Bubble> cells = Filled(3, R);
        // No case touches blue, so row 3 stays whole and goes on holding up row 4.
        for (int x = 1; x < COLUMNS; x += 2) cells.push_back(Cell(x, 3, B));
        cells.push_back(Cell(0, 4, R));
        cells.push_back(Cell(2, 4, G, S::None, HalfColorType::Red));
        cells.push_back(Cell(4, 4, Y, S::None, HalfColorType::Blue));
        cells.push_back(Cell(6, 4, R, S::Chains));
        cells.push_back(Cell(8, 4, R, S::Ice));
        cells.push_back(Special(10, 4, BubbleType::Metal));
        cells.push_back(Cell(12, 4, G));
        cells.push_back(Cell(14, 4, Y));
        return cells;
    }();
    const int shot = Idx(10, 6);
    // The hits come in cell order, row 4 from left to right and then row 5. In the second case
    // yellow with a green half selects both colours: (2,4) and (12,4) for green, (4,4) and (14,4)
    // for yellow. The iced red at (8,4) is not struck even when red is selected.
    const std::vector<Case> cases = {
        {"only red: every red and red half colour on screen, none above",
         {Cell(9, 5, R)},
         {{T::PopRainbow, shot}, {T::PopByRainbow, Idx(0, 4)}, {T::PopByRainbow, Idx(2, 4)},
          {T::BreakShield, Idx(6, 4)}, {T::PopByRainbow, Idx(9, 5)}}},
        {"a half colour brings both its colours",
         {Cell(9, 5, Y, S::None, HalfColorType::Green)},
         {{T::PopRainbow, shot}, {T::PopByRainbow, Idx(2, 4)}, {T::PopByRainbow, Idx(4, 4)},
          {T::PopByRainbow, Idx(12, 4)}, {T::PopByRainbow, Idx(14, 4)}, {T::PopByRainbow, Idx(9, 5)}}},
        {"a shielded neighbour still gives its colour",
         {Cell(11, 5, G, S::Chains)},
         {{T::PopRainbow, shot}, {T::PopByRainbow, Idx(2, 4)}, {T::PopByRainbow, Idx(12, 4)},
          {T::BreakShield, Idx(11, 5)}}},
        {"touching only a metal bubble: it pops itself alone", {Special(11, 5, BubbleType::Metal)},
         {{T::PopRainbow, shot}}},
    };
    for (const Case& c : cases) {
        std::vector<BoardData_Bubble> cells = rows;
        cells.insert(cells.end(), c.touching.begin(), c.touching.end());
        Load(cells);  // the touching cell hangs from the metal at (10,4) or the ice at (8,4)
        board.CalculatePoppingBubblesAfterShootingRainbow(1000, 2000, shot);
        EXPECT_EQ(Steps(), c.expected) << c.name;
        for (const MatchingAction& a : board.pMatchingActions()) {
            // The rainbow's own action names the landing cell, which is empty on the current
            // board, so the lookup below would find nothing to compare.
            if (a.type == T::PopRainbow) continue;
            // Looked up on the current board because popped cells have left the checking board.
            // For the green bubble with a red half at (2,4) the action says green, even when red
            // was what selected it. A shield break carries the colour here too, unlike the one
            // made by a bomb.
            EXPECT_EQ(a.matchingBubbleColor, board.pCurrentBoardDict().TryGet(a.bubbleIndexInBoard)->bubbleColor)
                << c.name << ": the bubble's own colour at " << a.bubbleIndexInBoard;
        }
    }
}

// ---- fireball ----------------------------------------------------------------------------------

TEST_F(BoardBoostersAndZonesTest, TheFireballHitsEachCellOfItsBandOnceAtTheTimeItGetsThere) {
    Load({Cell(0, 0, R), Cell(2, 0, B, S::Chains), Special(4, 0, BubbleType::Diamond), Cell(6, 0, G, S::Ice),
          Cell(8, 0, R), Cell(9, 1, Y), Cell(10, 2, G), Special(20, 0, BubbleType::Metal)});
    // A shifted board makes sure that the times are measured from world positions and not from the
    // unshifted grid.
    board.SetWorldOffset({1, 3, 0});
    const Vec3 cannon{0, -10, 0};
    const float speed = 20;
    // Met out of distance order, with a repeat, an empty cell, an off-grid entry, a diamond and ice.
    const std::vector<int> band = {Idx(9, 1), 0, 2, Idx(9, 1), 4, 6, Idx(5, 1), -1, Idx(20, 0), Idx(8, 0)};
    board.CalculatePoppingBubblesAfterShootingFireball(band, cannon, speed);
    // The expected time is the straight distance from the cannon to the cell, divided by the
    // speed.
    auto time = [&](int i) { return (board.GetWorldPosition(i) - cannon).Length() / speed; };

    std::vector<int> hit = {Idx(9, 1), 0, 2, Idx(20, 0), Idx(8, 0)};
    // The board's list is expected in order of arrival, so the expectation is sorted by the same
    // time.
    std::sort(hit.begin(), hit.end(), [&](int a, int b) { return time(a) < time(b); });
    const auto& actions = board.pMatchingActions();
    ASSERT_EQ(actions.size(), hit.size());
    for (size_t k = 0; k < hit.size(); ++k) {
        EXPECT_EQ(actions[k].bubbleIndexInBoard, hit[k]) << k;
        EXPECT_FLOAT_EQ(actions[k].actionTime, time(hit[k])) << k;
        // Cell 2 is the chained blue: the fireball takes its shield and leaves the bubble.
        EXPECT_EQ(actions[k].type, hit[k] == 2 ? T::BreakShield : T::PopByFireball) << k;
        if (k > 0) {
            EXPECT_LE(actions[k - 1].actionTime, actions[k].actionTime);
        }
    }
    EXPECT_EQ(CheckingShield(2), S::None) << "the chain breaks, the bubble stays";
    EXPECT_FALSE(board.pCheckingBoardDict().Contains(Idx(9, 1)));
    EXPECT_TRUE(board.pCheckingBoardDict().Contains(4));
    EXPECT_TRUE(board.pCheckingBoardDict().Contains(6));

    // With (8,0) and (9,1) gone, (10,2) falls; the nudges carry the hits' times.
    board.CalculateDroppableBubblesAfterShooting();
    // Drops are appended behind the timed hits, so the fallen cell is the last entry.
    EXPECT_EQ(Steps().back(), (Step{T::Drop, Idx(10, 2)}));
    // -1 stands for no landing cell, since the fireball does not come to rest; the nudges then
    // come from the hits alone.
    board.CalculateWavingBubbles(-1);
    // Of the struck cells (8,0) is the only neighbour of (6,0), so the nudge can have just that
    // one time.
    const WavingBubbleAction* wave = board.pWavingBubbleDictionary().TryGet(Idx(6, 0));
    ASSERT_NE(wave, nullptr);
    EXPECT_FLOAT_EQ(wave->actionTime, time(Idx(8, 0))) << "the ice next to (8,0) is nudged when (8,0) is hit";
}

// ---- black holes and snipers -------------------------------------------------------------------

TEST_F(BoardBoostersAndZonesTest, ZonesSwallowTheShotsTheyTakeAndLeaveTheBoardAlone) {
    Load({Special(0, 0, BubbleType::BlackHole), Special(4, 0, BubbleType::Sniper_Red), Cell(2, 0, R),
          Cell(6, 0, B), Cell(7, 1, G), Cell(8, 2, Y)});
    // Cell 0 is a black hole and takes either colour, cell 4 is a sniper and takes its own colour,
    // and both let boosters through. Cell 2 holds an ordinary bubble and cell 8 is empty, so
    // neither is a zone.
    struct Case {
        int zone;
        BubbleType shotType;
        BubbleColor color;
        bool takes;
    };
    const std::vector<Case> cases = {
        {0, BubbleType::Color, R, true},      {0, BubbleType::Color, Y, true},
        {0, BubbleType::Bomb, BubbleColor::None, false}, {4, BubbleType::Color, R, true},
        {4, BubbleType::Color, B, false},     {4, BubbleType::Fireball, BubbleColor::None, false},
        {2, BubbleType::Color, R, false},     {8, BubbleType::Color, R, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(board.ZoneTakesShot(c.zone, c.shotType, c.color), c.takes)
            << "zone " << c.zone << " " << ToText(c.shotType) << " " << ToText(c.color);

    board.CalculatePoppingBubblesByCollidingWithBlackHole(77, Y, 0);
    ASSERT_EQ(board.pMatchingActions().size(), 1u);
    // Just the shot's bubble id is filled in: it has no landing cell, and its colour is recorded
    // as 0.
    EXPECT_EQ(board.pMatchingActions()[0],
              (MatchingAction{T::PopByBlackHole, static_cast<BubbleColor>(0), 77, 0, 0, 0, 0, 0}));
    board.CalculateDroppableBubblesAfterShooting();
    EXPECT_EQ(board.pMatchingActions().size(), 1u) << "nothing new drops";

    board.CalculatePoppingBubblesByCollidingWithSniper(78, R, 4);
    ASSERT_EQ(board.pMatchingActions().size(), 1u);
    // The sniper's cell, 4, has a field of its own near the end, while the landing index stays 0.
    EXPECT_EQ(board.pMatchingActions()[0],
              (MatchingAction{T::PopBySniper, static_cast<BubbleColor>(0), 78, 0, 0, 0, 4, 0}));
    board.CalculateDroppableBubblesAfterShooting();
    board.CalculateWavingBubbles(-1);
    EXPECT_EQ(board.pMatchingActions().size(), 1u);
    EXPECT_TRUE(board.pWavingBubbleDictionary().Empty()) << "no landing, no pop: nothing nudges";
    EXPECT_EQ(board.pCheckingBoardDict().Count(), 6u);

    // Cell 0 holds a black hole. Asking for the wrong kind of zone is an error and not a silent
    // miss.
    EXPECT_THROW(board.CalculatePoppingBubblesByCollidingWithSniper(1, R, 0), BoardError);
    try {
        board.CalculatePoppingBubblesByCollidingWithBlackHole(1, R, 4);
        ADD_FAILURE() << "a sniper is no black hole";
    } catch (const BoardError& e) {
        EXPECT_STREQ(e.what(), "Calculate popping bubbles by colliding with BlackHole, but we got BlackHole null. Cell: 4");
    }
}

// ---- slime -------------------------------------------------------------------------------------

TEST_F(BoardBoostersAndZonesTest, SlimeReachedThroughAChainBreaksOnlyWhenTheShotTouchesABareBubbleOfItsColour) {
    // The shot at (1,1) touches (0,0) and (2,0); the group runs on along row 0 to the slime at (8,0).
    struct Case {
        const char* name;
        S first;  // the shield of (0,0), the shot's other neighbour (2,0) is chained
        bool slimeBreaks;
    };
    for (const Case& c : std::vector<Case>{{"a bare neighbour", S::None, true}, {"only chained neighbours", S::Chains, false}}) {
        Load({Cell(0, 0, R, c.first), Cell(2, 0, R, S::Chains), Cell(4, 0, R), Cell(6, 0, R), Cell(8, 0, R, S::Slime)});
        board.CalculatePoppingBubblesAfterShooting(1000, 2000, BubbleType::Color, R, Idx(1, 1));
        const auto steps = Steps();
        // Searches the list for the step, because this test is about whether the slime breaks and
        // not about the order.
        const bool broke = std::find(steps.begin(), steps.end(), Step{T::BreakShield, 8}) != steps.end();
        EXPECT_EQ(broke, c.slimeBreaks) << c.name;
        EXPECT_EQ(CheckingShield(8), c.slimeBreaks ? S::None : S::Slime) << c.name;
        // Cell 6 lies beyond the chained (2,0), so its pop shows that the group was followed right
        // up to the slime in both cases.
        EXPECT_TRUE(std::find(steps.begin(), steps.end(), Step{T::PopColorBubble, 6}) != steps.end())
            << c.name << ": the chain of reds pops either way";
    }
    // Boosters break slime whatever touches it.
    Load({Cell(0, 0, R, S::Slime), Cell(2, 0, B)});
    // A red slime next to a blue bubble, with no bare red in touch, would hold against a colour
    // shot; the bomb breaks it all the same.
    board.CalculatePoppingBubblesAfterShootingBomb(1, 2, Idx(1, 1));
    EXPECT_EQ(Steps(), (std::vector<Step>{{T::PopBomb, Idx(1, 1)}, {T::BreakShield, 0}, {T::PopByBomb, 2}}));
}

}  // namespace
}  // namespace Tolva::Glimmer
