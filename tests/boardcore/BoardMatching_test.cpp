/*
 * Pins down how a colour shot works from hit to aftermath: which cell it lands in, which group it
 * pops, what then falls, and how the neighbours are nudged. The steps build on each other in that
 * order, and they write their results to a checking board and an action list while the current
 * board stays as loaded. The last test covers the count of matches for a shot not yet fired, which
 * reads the same checking board from many threads. Expected values are mostly cell indices, column
 * plus row times the number of columns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "boardcore/support/CoreFixture.h"
#include "platform/parallel/ParallelFor.h"

namespace Tolva::Glimmer {
namespace {

using Tolva::Platform::Vec3;
using T = MatchingActionType;

using Testing::Cell;
using Testing::COLUMNS;
using Testing::Idx;
using Testing::Step;

BoardData_Bubble Metal(int x, int y) { return Testing::Special(x, y, BubbleType::Metal); }

// Shoot gives the complete list for one colour shot. Tests that look at the match alone, or at the
// board between the two passes, call the board directly.
class BoardMatchingTest : public Testing::CoreFixture {
protected:
    // What the game runs when a colour shot lands: the match, then the drops.
    std::vector<Step> Shoot(BubbleColor color, int cell) {
        board.CalculatePoppingBubblesAfterShooting(1000, 2000, BubbleType::Color, color, cell);
        // Follows the match because it looks at what the match left on the checking board.
        board.CalculateDroppableBubblesAfterShooting();
        return Steps();
    }
};

// ---- landing cell ------------------------------------------------------------------------------

TEST_F(BoardMatchingTest, EachAngleSectorTakesTheFirstFreeCellOfItsOrderWithInclusiveAndExclusiveBounds) {
    const int hit = Idx(10, 4);
    // The hit bubble is 94 on 21 columns. Neighbours in its row are two away, 96 and 92; those
    // above are 74 and 72, those below 116 and 114.
    const int R = Idx(12, 4), L = Idx(8, 4), TR = Idx(11, 3), TL = Idx(9, 3), BR = Idx(11, 5), BL = Idx(9, 5);
    struct Case {
        float angle;
        std::vector<int> blocked;  // neighbours of the hit bubble that are taken
        std::optional<int> expected;  // nullopt: the placement fails
    };
    const std::vector<Case> cases = {
        // right: up to 30 and from 330 on, R, BR, TR
        {0, {}, R}, {30, {}, R}, {330, {}, R}, {359.9f, {}, R},
        {10, {R}, BR}, {10, {R, BR}, TR}, {350, {R, BR, TR}, std::nullopt},
        // over 30, under 90: TR, R
        {30.01f, {}, TR}, {89.99f, {}, TR}, {60, {TR}, R}, {60, {TR, R}, std::nullopt},
        // 90 up to under 150: TL, L
        {90, {}, TL}, {149.99f, {}, TL}, {120, {TL}, L}, {120, {TL, L}, std::nullopt},
        // 150 to 210 both included: L, BL, TL
        {150, {}, L}, {210, {}, L}, {180, {L}, BL}, {180, {L, BL}, TL}, {180, {L, BL, TL}, std::nullopt},
        // over 210, under 255: BL, L, BR
        {210.01f, {}, BL}, {254.99f, {BL}, L}, {230, {BL, L}, BR}, {230, {BL, L, BR}, std::nullopt},
        // 255 to 285: straight down, the side the hit leans to first
        {255, {BL}, BR}, {269.99f, {}, BL}, {270, {}, BR}, {285, {BR}, BL}, {260, {BL, BR}, std::nullopt},
        // over 285, under 330: BR, R, BL
        {285.01f, {BR}, R}, {329.99f, {}, BR}, {300, {BR, R}, BL}, {300, {BR, R, BL}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<BoardData_Bubble> cells{Cell(10, 4, BubbleColor::Red)};
        // Turns an index back into column and row: 116 gives 116 % 21 = 11 and 116 / 21 = 5.
        for (int b : c.blocked) cells.push_back(Cell(b % COLUMNS, b / COLUMNS, BubbleColor::Blue));
        Load(cells);
        const std::string what = "angle " + std::to_string(c.angle) + " with " + std::to_string(c.blocked.size()) +
                                 " taken";
        if (c.expected) {
            EXPECT_EQ(board.GetIndexForHitAngle(hit, c.angle, board.pCurrentBoardDict()), *c.expected) << what;
        } else {
            try {
                (void)board.GetIndexForHitAngle(hit, c.angle, board.pCurrentBoardDict());
                ADD_FAILURE() << "no error for " << what;
            } catch (const BoardError& e) {
                // The sector from 255 to 285 reports a failure with wording of its own, so the
                // expected text depends on the angle.
                const bool bottom = c.angle >= 255 && c.angle <= 285;
                // A search limited to position 0 tests how the message starts; the rest of it
                // varies with the case.
                EXPECT_EQ(std::string(e.what()).rfind(bottom ? "Error when hitting ball at bottom: hittedBubbleIndex: 94 |"
                                                             : "Error when hit bubble: hittedBubbleIndex: 94 |",
                                                      0),
                          0u)
                    << e.what();
            }
        }
    }
}

// In the sector from below, a taken first cell passes the shot to the other side, but an off-grid
// first cell is a failure at once. For (0,2) at 269 the first choice would be (-1,3), so the shot
// fails although (1,3) is free. At (10,2) the same angle, with (9,3) taken, moves on to (11,3).
TEST_F(BoardMatchingTest, StraightDownFallsBackOnlyPastABubbleNeverPastTheEdgeOfTheGrid) {
    struct Case {
        const char* name;
        int hit;
        float angle;
        std::vector<int> blocked;
        int expected;  // −1: fails
    };
    const std::vector<Case> cases = {
        {"left edge, leaning left: bottom-left is off the grid", Idx(0, 2), 269, {}, -1},
        {"left edge, leaning right", Idx(0, 2), 271, {}, Idx(1, 3)},
        {"left edge, leaning right, bottom-right taken", Idx(0, 2), 271, {Idx(1, 3)}, -1},
        {"right edge, leaning right: bottom-right is off the grid", Idx(20, 2), 270, {}, -1},
        {"right edge, leaning left", Idx(20, 2), 260, {}, Idx(19, 3)},
        {"interior, leaning left past a bubble", Idx(10, 2), 269, {Idx(9, 3)}, Idx(11, 3)},
        // The side sectors skip off-grid cells and go on down their order.
        {"left edge, hit from the left: every left cell is off the grid", Idx(0, 2), 180, {}, -1},
        {"top row, hit from the upper right: the row above is not the board", Idx(10, 0), 60, {}, Idx(12, 0)},
        {"right edge, hit from the right: right is off the grid, bottom-right next", Idx(19, 1), 10, {}, Idx(20, 2)},
    };
    for (const Case& c : cases) {
        std::vector<BoardData_Bubble> cells{Cell(c.hit % COLUMNS, c.hit / COLUMNS, BubbleColor::Red)};
        for (int b : c.blocked) cells.push_back(Cell(b % COLUMNS, b / COLUMNS, BubbleColor::Blue));
        Load(cells);
        // Keeps -1 when the board throws its error, so failures and landings compare against one
        // expected value. An exception of another type is not caught and fails the test.
        int got = -1;
        try {
            got = board.GetIndexForHitAngle(c.hit, c.angle, board.pCurrentBoardDict());
        } catch (const BoardError&) {
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// Roof colliders have negative numbers, and collider -n sits above the cells n - 1 and n + 1 of
// row 0: -1 serves 0 and 2, -19 serves 18 and 20. An angle below 270 tries the left cell first,
// 270 and above the right one, and the other cell is the fallback.
TEST_F(BoardMatchingTest, RoofHitsLandInRowZeroUnderTheRoofColumn) {
    struct Case {
        int roof;
        float angle;
        std::vector<int> blocked;
        int expected;  // −1: fails
    };
    const std::vector<Case> cases = {
        {-1, 270, {}, 2},          // from straight below: the right-hand cell
        {-1, 269, {}, 0},          // leaning left
        {-1, 269, {0}, 2},         // left taken by a bubble
        {-1, 270, {2}, 0},         // right taken by a bubble
        {-1, 270, {0, 2}, -1},     // both taken
        {-19, 300, {}, 20},        // the last roof collider
        {-19, 200, {18}, 20},
    };
    for (const Case& c : cases) {
        // A bubble well away from the tested roof cells, so the board is not empty but nothing is
        // in the way.
        std::vector<BoardData_Bubble> cells{Cell(10, 2, BubbleColor::Green)};
        for (int b : c.blocked) cells.push_back(Cell(b, 0, BubbleColor::Blue));
        Load(cells);
        if (c.expected >= 0) {
            EXPECT_EQ(board.GetIndexForHitAngle(c.roof, c.angle, board.pCurrentBoardDict()), c.expected)
                << "roof " << c.roof << " at " << c.angle;
            continue;
        }
        // The one failing case is roof -1 at 270, which is why the message below can be compared
        // as a whole. The hit point is passed here because the message prints it, with two
        // decimals.
        try {
            (void)board.GetIndexForHitAngle(c.roof, c.angle, board.pCurrentBoardDict(), {1.5f, 2, 0});
            ADD_FAILURE() << "no error";
        } catch (const BoardError& e) {
            EXPECT_STREQ(e.what(),
                         "Error when hitting row at the roof: hittedBubbleIndex: -1 | hittedPoint: (1.50, 2.00, 0.00) | "
                         "angle: 270");
        }
    }
}

TEST_F(BoardMatchingTest, HitPointsGiveAnglesCounterClockwiseFromRightAndEachBoardIsJudgedOnItsOwn) {
    Load({Cell(10, 4, BubbleColor::Red)});
    board.SetWorldOffset({2, 5, 0});  // the board scrolled: positions are world positions
    const int hit = Idx(10, 4);
    // Read after the offset is set, so the hit points built from it are world positions on the
    // shifted board.
    const Vec3 centre = board.GetWorldPosition(hit);
    EXPECT_EQ(board.GetIndexAfterShooting(hit, centre + Vec3{0, -0.5f, 0}, centre), Idx(11, 5)) << "270: below";
    // An offset of (-0.2, -0.5) is an angle of about 248, inside the sector over 210 and under
    // 255, so bottom-left comes first.
    EXPECT_EQ(board.GetIndexAfterShooting(hit, centre + Vec3{-0.2f, -0.5f, 0}, centre), Idx(9, 5));
    EXPECT_EQ(board.GetIndexAfterShooting(hit, centre + Vec3{-0.5f, 0, 0}, centre), Idx(8, 4)) << "180: left";
    EXPECT_EQ(board.GetIndexAfterShooting(hit, centre + Vec3{0.3f, 0.4f, 0}, centre), Idx(11, 3)) << "53: upper right";
    EXPECT_NEAR(BoardCore::HitAngle({0, 0, 0}, {0, -1, 0}), 270.0f, 1e-4);
    // Just under the horizontal the angle wraps to nearly 360 and does not turn negative, which
    // keeps it in the sector for hits from the right.
    EXPECT_NEAR(BoardCore::HitAngle({0, 0, 0}, {1, -0.0001f, 0}), 359.99f, 1e-2);

    // Fills bottom-right on the checking board alone, so from here on the two boards disagree
    // about that cell. One lookup judges by the checking board, the other by the current one, and
    // the same hit gives two answers.
    board.pCheckingBoardDict().Add(Idx(11, 5), BubbleInBoard{});
    EXPECT_EQ(board.GetIndexIfShootedTo(hit, centre + Vec3{0, -0.5f, 0}, centre), Idx(9, 5))
        << "the checking board has the bottom-right cell taken";
    EXPECT_EQ(board.GetIndexAfterShooting(hit, centre + Vec3{0, -0.5f, 0}, centre), Idx(11, 5))
        << "the current board does not";
}

// ---- colour matching ---------------------------------------------------------------------------

TEST_F(BoardMatchingTest, GroupsNeedThreeActionsCountingTheShotAndShieldBreaks) {
    const BubbleColor R = BubbleColor::Red;
    const int shot = Idx(1, 1);
    struct Case {
        const char* name;
        std::vector<BoardData_Bubble> cells;
        std::vector<Step> expected;
    };
    // For the ice case, the iced red at 2 links 0 to 4 and 6 but adds no action, so four remain
    // with the shot. In the metal case the group stops at 0, and the shot plus one bubble is too
    // few.
    const std::vector<Case> cases = {
        {"the shot and one bubble: no pop", {Cell(0, 0, R), Cell(2, 0, BubbleColor::Blue)}, {}},
        {"the shot and two bubbles pop, in ring order", {Cell(0, 0, R), Cell(2, 0, R)},
         {{T::PopColorBubble, shot}, {T::PopColorBubble, 0}, {T::PopColorBubble, 2}}},
        {"a chained bubble counts as the third", {Cell(0, 0, R), Cell(2, 0, R, ShieldType::Chains)},
         {{T::PopColorBubble, shot}, {T::PopColorBubble, 0}, {T::BreakShield, 2}}},
        {"water and double chains break", {Cell(0, 0, R, ShieldType::Water), Cell(2, 0, R, ShieldType::DoubleChains)},
         {{T::PopColorBubble, shot}, {T::BreakShield, 0}, {T::BreakShield, 2}}},
        {"a half colour of the shot's colour pops",
         {Cell(0, 0, BubbleColor::Green, ShieldType::None, HalfColorType::Red), Cell(2, 0, R)},
         {{T::PopColorBubble, shot}, {T::PopColorBubble, 0}, {T::PopColorBubble, 2}}},
        {"another half colour does not",
         {Cell(0, 0, BubbleColor::Green, ShieldType::None, HalfColorType::Blue), Cell(2, 0, R)}, {}},
        {"ice joins two groups but is neither popped nor broken",
         {Cell(0, 0, R), Cell(2, 0, R, ShieldType::Ice), Cell(4, 0, R), Cell(6, 0, R)},
         {{T::PopColorBubble, shot}, {T::PopColorBubble, 0}, {T::PopColorBubble, 4}, {T::PopColorBubble, 6}}},
        {"slime breaks when the shot touches a bare bubble of its colour",
         {Cell(0, 0, R), Cell(2, 0, R, ShieldType::Chains), Cell(4, 0, R, ShieldType::Slime)},
         {{T::PopColorBubble, shot}, {T::PopColorBubble, 0}, {T::BreakShield, 2}, {T::BreakShield, 4}}},
        {"slime holds when the shot touches only shielded bubbles",
         {Cell(0, 0, R, ShieldType::Chains), Cell(2, 0, R, ShieldType::Chains), Cell(4, 0, R, ShieldType::Slime)},
         {{T::PopColorBubble, shot}, {T::BreakShield, 0}, {T::BreakShield, 2}}},
        {"a metal bubble does not carry the group on (a red in its place would pop five)",
         {Cell(0, 0, R), Metal(2, 0), Cell(4, 0, R), Cell(6, 0, R)}, {}},
    };
    for (const Case& c : cases) {
        Load(c.cells);
        board.CalculatePoppingBubblesAfterShooting(1000, 2000, BubbleType::Color, R, shot);
        EXPECT_EQ(Steps(), c.expected) << c.name;
        // The evaluation above has already taken its pops out of the checking board, which the
        // count reads. Without this copy the count would run on the board after the shot.
        board.CopyCurrentDataToCheckingData();
        // Gives the number of actions the shot would produce, including the shot itself, and 0
        // when it would pop nothing.
        EXPECT_EQ(board.CalculateMatchableBubblesCountIfShootedTo(1000, BubbleType::Color, R, shot),
                  static_cast<int>(c.expected.size()))
            << c.name << ": the count on the board as it stood";
    }
}

TEST_F(BoardMatchingTest, TheMatchIsAppliedToTheCheckingBoardOnlyAndCarriesTheIds) {
    const BubbleColor R = BubbleColor::Red;
    Load({Cell(0, 0, R), Cell(2, 0, R, ShieldType::DoubleChains), Cell(4, 0, BubbleColor::Blue),
          Cell(3, 1, BubbleColor::Blue)});
    // Copies taken before the shot, for comparing the ids in the actions.
    const BubbleInBoard first = *board.pCurrentBoardDict().TryGet(0);
    const BubbleInBoard chained = *board.pCurrentBoardDict().TryGet(2);
    board.CalculatePoppingBubblesAfterShooting(77, 88, BubbleType::Color, R, Idx(1, 1));
    const auto& actions = board.pMatchingActions();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0], (MatchingAction{T::PopColorBubble, R, 77, 88, Idx(1, 1)}));
    EXPECT_EQ(actions[1], (MatchingAction{T::PopColorBubble, R, first.bubbleId, first.colliderId, 0}));
    // A shield break names the bubble but carries colour 0 and collider -1, because the bubble and
    // its collider remain.
    EXPECT_EQ(actions[2], (MatchingAction{T::BreakShield, static_cast<BubbleColor>(0), chained.bubbleId, -1, 2}));

    EXPECT_FALSE(board.pCheckingBoardDict().Contains(0));
    EXPECT_EQ(board.pCheckingBoardDict().TryGet(2)->shieldType, ShieldType::Chains) << "one layer of two";
    EXPECT_EQ(board.pCurrentBoardDict().Count(), 4u) << "nothing on screen changes";
    EXPECT_EQ(board.pCurrentBoardDict().TryGet(2)->shieldType, ShieldType::DoubleChains);

    board.CleanTemporaryMatchingData();
    EXPECT_TRUE(board.pMatchingActions().empty());
    // The next evaluation starts from the current board again.
    board.CalculatePoppingBubblesAfterShooting(77, -1, BubbleType::Color, R, Idx(1, 1));
    EXPECT_EQ(board.pMatchingActions().size(), 3u);
    EXPECT_EQ(board.pCheckingBoardDict().TryGet(2)->shieldType, ShieldType::Chains);
}

// ---- connectivity and dropping -----------------------------------------------------------------

TEST_F(BoardMatchingTest, CellsThatNoLongerHangFromRowZeroDropButIceStillHolds) {
    const BubbleColor R = BubbleColor::Red, G = BubbleColor::Green;
    // (0,2) hangs only through the red (1,1); (3,1) hangs through the popped (2,0) and the ice at (4,0).
    Load({Cell(0, 0, R), Cell(2, 0, R), Cell(4, 0, BubbleColor::Blue, ShieldType::Ice), Cell(1, 1, R), Cell(3, 1, G),
          Cell(0, 2, G)});
    const BubbleInBoard hanging = *board.pCurrentBoardDict().TryGet(Idx(0, 2));
    const int shot = Idx(2, 2);
    EXPECT_EQ(Shoot(R, shot), (std::vector<Step>{{T::PopColorBubble, shot},
                                                 {T::PopColorBubble, Idx(1, 1)},
                                                 {T::PopColorBubble, 0},
                                                 {T::PopColorBubble, 2},
                                                 {T::Drop, Idx(0, 2)}}));
    EXPECT_EQ(board.pMatchingActions().back(),
              (MatchingAction{T::Drop, static_cast<BubbleColor>(0), hanging.bubbleId, hanging.colliderId, Idx(0, 2)}));
    // The keys that remain are 4 and 24, so the highest occupied row is 1 and the row count falls
    // from three to two.
    EXPECT_EQ(board.pCheckingBoardDict().Keys(), (std::vector<int>{4, Idx(3, 1)}));
    EXPECT_EQ(board.pCheckingBoardRows(), 2);
}

// A group that hangs from one cell of row 0 only, at the left edge, in the middle and at the right
// edge, on boards with an odd and an even number of top cells. Each group is searched both ways: on
// a level whose cells all hang (only around the cells that went) and on one with a loose cell (the
// whole board flooded from row 0). A shot far away or one that pops the group's other neighbour in
// row 0 leaves it hanging; popping its top cell lets it fall.
TEST_F(BoardMatchingTest, AGroupHangingFromOneTopCellStaysWhereverThatCellIsAndFallsWithIt) {
    const BubbleColor R = BubbleColor::Red, G = BubbleColor::Green;
    enum class Shot { FarAway, NextToTheGroup, AtTheTopCell };
    const std::pair<Shot, const char*> shots[] = {{Shot::FarAway, "a shot far away"},
                                                  {Shot::NextToTheGroup, "the group's other top neighbour popped"},
                                                  {Shot::AtTheTopCell, "its top cell popped"}};
    for (const int columns : {21, 19}) {  // 11 and 10 cells in row 0
        // Clears the lowest bit because row 0 uses even columns: 21 columns give 10, and 19 give
        // 9, which becomes 8.
        const int middle = ((columns - 1) / 2) & ~1;
        for (const auto& [where, top] : {std::pair{"left", 0}, {"middle", middle}, {"right", columns - 1}}) {
            // Points from the top cell towards the inside of the board, so one set of formulas
            // serves both edges. At the right edge of 21 columns the group is (20,0), (19,1),
            // (20,2).
            const int inward = top == columns - 1 ? -1 : 1;
            // The group: its top cell, one below it on the inner side and one under that.
            const std::vector<int> group = {Idx(top, 0, columns), Idx(top + inward, 1, columns), Idx(top, 2, columns)};
            // Nothing lies around (6,6), so it hangs from nothing and drops with any shot that
            // pops.
            const int loose = Idx(6, 6, columns);
            for (const auto& [shot, shotName] : shots) {
                for (const bool withLoose : {false, true}) {
                    SCOPED_TRACE(std::to_string(columns) + " columns, " + where + " top cell " + std::to_string(top) +
                                 ", " + shotName + (withLoose ? ", a loose cell on the board" : ""));
                    const bool falls = shot == Shot::AtTheTopCell;
                    // The top cell is red just when the shot is meant to pop it; otherwise blue
                    // keeps it out of the match.
                    std::vector<BoardData_Bubble> cells = {Cell(top, 0, falls ? R : BubbleColor::Blue),
                                                           Cell(top + inward, 1, G), Cell(top, 2, G)};
                    int landing = -1;
                    if (shot == Shot::FarAway) {
                        // Two reds hanging from a top cell far from the group, popped by a shot under them.
                        const int far = top == 0 ? columns - 5 : (top == middle ? 0 : 2);
                        cells.push_back(Cell(far, 0, R));
                        cells.push_back(Cell(far + 1, 1, R));
                        landing = Idx(far + 2, 2, columns);
                    } else if (shot == Shot::NextToTheGroup) {
                        // Row 0 beside the group's top cell goes: the group keeps only that cell.
                        cells.push_back(Cell(top + 2 * inward, 0, R));
                        cells.push_back(Cell(top + 4 * inward, 0, R));
                        landing = Idx(top + 6 * inward, 0, columns);
                    } else {
                        // The shot lands beside the top cell and pops it with one more of row 0.
                        cells.push_back(Cell(top + 4 * inward, 0, R));
                        landing = Idx(top + 2 * inward, 0, columns);
                    }
                    if (withLoose) cells.push_back(Cell(6, 6, BubbleColor::Yellow));
                    // The width is passed to the load as well as to Idx above; with different
                    // widths the indices would name other cells.
                    Load(cells, columns);
                    Shoot(R, landing);

                    std::vector<int> dropped, expected;
                    int popped = 0;
                    for (const MatchingAction& a : board.pMatchingActions()) {
                        if (a.type == T::Drop) dropped.push_back(a.bubbleIndexInBoard);
                        if (a.type == T::PopColorBubble) ++popped;
                    }
                    EXPECT_EQ(popped, 3) << "the shot and the two reds it meets";
                    // The top cell is popped and not dropped, so just the two cells below it are
                    // expected to fall.
                    if (falls) expected = {group[1], group[2]};
                    if (withLoose) expected.push_back(loose);
                    // Sorted on both sides because the test is about which cells fall, not the
                    // order they are listed in.
                    std::sort(dropped.begin(), dropped.end());
                    std::sort(expected.begin(), expected.end());
                    EXPECT_EQ(dropped, expected);
                    // Starts at 1 when the group falls, as its first cell left by popping.
                    for (size_t k = falls ? 1 : 0; k < group.size(); ++k)
                        EXPECT_EQ(board.pCheckingBoardDict().Contains(group[k]), !falls) << "cell " << group[k];
                }
            }
        }
    }
}

// A snapshot has to bring back three things together: the cells in their order, the row count and
// the action list. The test disturbs all of them with another shot in between.
TEST_F(BoardMatchingTest, ASavedCheckingBoardComesBackWithItsRowsAndActionsAfterOtherEvaluations) {
    const BubbleColor R = BubbleColor::Red, G = BubbleColor::Green;
    Load({Cell(0, 0, R), Cell(2, 0, R), Cell(4, 0, BubbleColor::Blue), Cell(1, 1, R), Cell(3, 1, G), Cell(0, 2, G)});
    Shoot(R, Idx(2, 2));  // the drop leaves the checking board two rows high, the current board three
    ASSERT_EQ(board.pCheckingBoardRows(), 2);
    const std::vector<int> keys = board.pCheckingBoardDict().Keys();
    const std::vector<MatchingAction> actions = board.pMatchingActions();

    const BoardCore::CheckingSnapshot saved = board.SaveCheckingBoard();
    // Working out other shots restores the checking board from the current one first.
    board.CalculatePoppingBubblesAfterShooting(5, -1, BubbleType::Color, G, Idx(4, 2));
    board.CalculateDroppableBubblesAfterShooting();
    ASSERT_EQ(board.pCheckingBoardRows(), 3) << "the evaluation moved the rows, as the game's own does";
    board.RestoreCheckingBoard(saved);
    EXPECT_EQ(board.pCheckingBoardRows(), 2);
    EXPECT_EQ(board.pCheckingBoardDict().Keys(), keys) << "same cells in the same order";
    EXPECT_EQ(board.pMatchingActions(), actions);
}

// The shot lands in row 0 itself, at cell 6, and the match runs left through 4, 2 and 0. With no
// bubble left in row 0 the other three have nothing to hang from and drop, the upper row first.
TEST_F(BoardMatchingTest, PoppingAllOfRowZeroDropsEverythingAndEmptiesTheBoard) {
    const BubbleColor R = BubbleColor::Red, B = BubbleColor::Blue;
    Load({Cell(0, 0, R), Cell(2, 0, R), Cell(4, 0, R), Cell(1, 1, B), Cell(3, 1, B), Cell(2, 2, B)});
    EXPECT_EQ(Shoot(R, 6), (std::vector<Step>{{T::PopColorBubble, 6},
                                             {T::PopColorBubble, 4},
                                             {T::PopColorBubble, 2},
                                             {T::PopColorBubble, 0},
                                             {T::Drop, Idx(1, 1)},
                                             {T::Drop, Idx(3, 1)},
                                             {T::Drop, Idx(2, 2)}}));
    EXPECT_TRUE(board.pCheckingBoardDict().Empty());
    EXPECT_EQ(board.pCheckingBoardRows(), 0);
    // The colours are worked out on request, so this call has to come after the drops for the list
    // to describe the emptied board.
    board.CalculateUniqueColorsInCheckingBoard();
    EXPECT_TRUE(board.pColorsInBoard().empty()) << "the win test";
}

// Drops depend on a pop: the green shot matches nothing, so the action list stays empty and even a
// loose cell keeps its place.
TEST_F(BoardMatchingTest, AMissDropsNothingEvenWhenCellsHangLoose) {
    Load({Cell(0, 0, BubbleColor::Red), Cell(10, 4, BubbleColor::Blue)});  // (10,4) hangs from nothing
    EXPECT_TRUE(Shoot(BubbleColor::Green, Idx(1, 1)).empty());
    EXPECT_TRUE(board.pCheckingBoardDict().Contains(Idx(10, 4)));
}

// A nudge is the sum of the vectors from each source to the neighbour, where the sources are the
// landing cell and the popped cells. The landing cell of a shot that pops is therefore counted
// twice.
TEST_F(BoardMatchingTest, NeighboursArePushedAwayFromTheLandingCellAndFromEveryPoppedCell) {
    const BubbleColor R = BubbleColor::Red, G = BubbleColor::Green;
    Load({Cell(0, 0, R), Cell(2, 0, R), Cell(4, 0, G), Cell(3, 1, G)});
    board.SetWorldOffset({1, 2, 0});
    const int shot = Idx(1, 1), right = Idx(3, 1);
    Shoot(R, shot);
    board.CalculateWavingBubbles(shot);
    auto p = [&](int i) { return board.GetWorldPosition(i); };
    const auto& waves = board.pWavingBubbleDictionary();
    // The popped cells 0 and 2 are neighbours of sources as well but have left the checking board,
    // so they get no nudge.
    EXPECT_EQ(waves.Keys(), (std::vector<int>{right, 4})) << "only cells still on the checking board";
    auto expectNear = [](Vec3 got, Vec3 want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 1e-4) << what;
        EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    };
    // (3,1) touches the landing cell (once as the landing, once as the shot's pop) and the popped (2,0).
    const Vec3 fromShot = p(right) - p(shot);
    expectNear(waves.TryGet(right)->velocity, fromShot + fromShot + (p(right) - p(2)), "two pops add up");
    // Cell 4 touches the popped 2 but not the shot at (1,1), so a single vector is left.
    expectNear(waves.TryGet(4)->velocity, p(4) - p(2), "one pop");
    EXPECT_EQ(waves.TryGet(4)->actionTime, 0.0f);

    // Without a landing cell the shot counts once, through its own pop, so one of the two equal
    // vectors disappears.
    board.CalculateWavingBubbles(-1);
    expectNear(board.pWavingBubbleDictionary().TryGet(right)->velocity, fromShot + (p(right) - p(2)),
               "no landing cell: the pops only");
}

// ---- the cannon's fit search -------------------------------------------------------------------

TEST_F(BoardMatchingTest, MatchCountsFromManyThreadsEqualASerialPassAndTheFullCalculation) {
    // A dense, irregular board of three colours with a few shields, eight rows deep.
    std::vector<BoardData_Bubble> cells;
    // Five of the eight entries are bare, so most bubbles can match while chains, ice and slime
    // still turn up all over the board.
    const ShieldType shields[] = {ShieldType::None, ShieldType::None, ShieldType::None, ShieldType::Chains,
                                  ShieldType::None, ShieldType::Ice,  ShieldType::None, ShieldType::Slime};
    for (int y = 0; y < 8; ++y)
        for (int x = y % 2; x < COLUMNS; x += 2)
            if ((x * 7 + y * 3) % 11 != 0)
                cells.push_back(Cell(x, y, static_cast<BubbleColor>((x * 5 + y * 7) / 4 % 3), shields[(x + y * 3) % 8]));
    Load(cells);
    // The counts read the checking board, so it is brought in line with the current one before any
    // of them runs.
    board.CopyCurrentDataToCheckingData();
    // Every free cell next to the board, with each colour.
    struct Candidate {
        int cell;
        BubbleColor color;
    };
    std::vector<Candidate> candidates;
    // Goes one row past the eight that are filled, to include the cells just below the board.
    for (int y = 0; y < 9; ++y)
        for (int x = y % 2; x < COLUMNS; x += 2) {
            const int i = Idx(x, y);
            if (board.pCheckingBoardDict().Contains(i)) continue;
            bool touches = false;
            // The neighbour list can hold negative entries for cells off the grid, which are
            // skipped before the lookup.
            for (int n : board.GetNeighborIndices(i)) touches |= n >= 0 && board.pCheckingBoardDict().Contains(n);
            if (!touches) continue;
            for (int c = 0; c < 3; ++c) candidates.push_back({i, static_cast<BubbleColor>(c)});
        }
    // Keeps the comparisons below from passing on a list that is almost empty.
    ASSERT_GT(candidates.size(), 30u);

    // Called from several threads at once on the one board, so the count must leave the shared
    // checking board and action list unchanged.
    auto count = [&](size_t k) {
        return board.CalculateMatchableBubblesCountIfShootedTo(5, BubbleType::Color, candidates[k].color,
                                                               candidates[k].cell);
    };
    // The last argument switches the threads off, which gives the reference for the parallel runs.
    const std::vector<int> serial = Tolva::Platform::ParallelMap<int>(candidates.size(), count, false);
    int matches = 0;
    for (int n : serial) matches += n > 0;
    EXPECT_GT(matches, 5) << "the board must offer real matches for this to mean anything";
    // Repeated because a clash between threads need not show up in a single run.
    for (int round = 0; round < 20; ++round)
        ASSERT_EQ(Tolva::Platform::ParallelMap<int>(candidates.size(), count, true), serial) << "round " << round;

    // Runs after the counts because the full evaluation changes the checking board. It goes
    // through the candidates one at a time, and starts each from the current board, so earlier
    // candidates leave no trace in later ones.
    for (size_t k = 0; k < candidates.size(); ++k) {
        board.CalculatePoppingBubblesAfterShooting(5, -1, BubbleType::Color, candidates[k].color, candidates[k].cell);
        ASSERT_EQ(static_cast<int>(board.pMatchingActions().size()), serial[k]) << "candidate " << k;
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
